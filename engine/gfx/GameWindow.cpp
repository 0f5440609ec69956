#include "engine/gfx/GameWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/gfx/GlApi.h"
#include "engine/gfx/GlFrameBuffer.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/log/Debug.h"

namespace {

SDL_Window* AsWindow(void* w) { return static_cast<SDL_Window*>(w); }

}  // namespace

KeyCode KeyCodeFromSdl(int32_t key) {
  if (key >= SDLK_a && key <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) {
    return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Alpha0) + (key - SDLK_0));
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::F1) + (key - SDLK_F1));
  }
  switch (key) {
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    default:
      return KeyCode::None;
  }
}

std::unique_ptr<GameWindow> GameWindow::Open(const std::string& title, std::string& error, int32_t samples) {
  // Touches are handled as touches; SDL's mouse events made from them would double them.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // On X11, SDL asks GLX for a DirectColor visual (for gamma ramps, which the
  // game never sets). Such a window shows its pixels through its own colour
  // map, and that map is only in effect while a window manager installs it:
  // without one (Xvfb, a bare X server, a kiosk), or through tools that read
  // the screen with the default map, the window shows black or false colours.
  // A TrueColor visual shows the pixels as drawn everywhere. (An environment
  // that sets the variable itself keeps its choice.)
  SDL_setenv("SDL_VIDEO_X11_NODIRECTCOLOR", "1", /*overwrite=*/0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display for a window: ") + SDL_GetError();
    return nullptr;
  }
  // With no display SDL falls back to drivers that show nothing; a run
  // there is a headless run, unless SDL_VIDEODRIVER asked for one on purpose.
  const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && (requested == nullptr || *requested == '\0')) {
    error = "no display for a window (SDL found only its " + driver + " video driver)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // A multisampled frame is drawn into a framebuffer object with its own
  // depth buffer, then resolved into the window's: that one needs colour
  // only. Without multisampling the frame is drawn into the window's own.
  const bool intoWindow = samples <= 1;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, intoWindow ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, intoWindow ? 8 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

  // The reference portrait size, scaled to 90 % of the usable display height
  // (and width), never above 1:1.
  int32_t width = kReferenceWidth, height = kReferenceHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    const double scale = std::min({1.0, 0.9 * usable.h / kReferenceHeight, 0.9 * usable.w / kReferenceWidth});
    width = std::max(1, static_cast<int32_t>(std::lround(kReferenceWidth * scale)));
    height = std::max(1, static_cast<int32_t>(std::lround(kReferenceHeight * scale)));
  }
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (window == nullptr) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    error = std::string("no OpenGL 3.3 core context for the window: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  std::unique_ptr<GameWindow> result(new GameWindow());
  result->window_ = window;
  result->context_ = context;
  result->samples_ = samples <= 1 ? 0 : samples;
  try {
    result->renderer_ = std::make_unique<GlRenderer>();
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  result->UpdateSize();
  result->ApplyVSync();
  return result;
}

GameWindow::~GameWindow() {
  if (context_ != nullptr) SDL_GL_MakeCurrent(AsWindow(window_), context_);
  target_.reset();
  renderer_.reset();
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(AsWindow(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GameWindow::UpdateSize() {
  SDL_GetWindowSize(AsWindow(window_), &windowWidth_, &windowHeight_);
  SDL_GL_GetDrawableSize(AsWindow(window_), &drawableWidth_, &drawableHeight_);
  windowWidth_ = std::max(windowWidth_, 1);
  windowHeight_ = std::max(windowHeight_, 1);
  drawableWidth_ = std::max(drawableWidth_, 1);
  drawableHeight_ = std::max(drawableHeight_, 1);
  Screen::SetResolution(drawableWidth_, drawableHeight_);
}

void GameWindow::SetSize(int32_t width, int32_t height) {
  SDL_SetWindowSize(AsWindow(window_), std::max(width, 1), std::max(height, 1));
  UpdateSize();
}

void GameWindow::ApplyVSync() {
  const int32_t wanted = QualitySettings::vSyncCount();
  if (wanted == appliedVSync_) return;
  appliedVSync_ = wanted;
  if (SDL_GL_SetSwapInterval(wanted) != 0 && wanted > 1 && SDL_GL_SetSwapInterval(1) != 0) {
    Debug::LogWarning(std::string("The display does not take vertical sync ") + std::to_string(wanted) +
                      ": " + SDL_GetError());
  }
}

bool GameWindow::PumpEvents() {
  // Window units to drawable pixels, y flipped to the bottom-left origin.
  const auto toPixels = [this](float x, float y) {
    const float sx = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
    return Vector2(x * sx, static_cast<float>(drawableHeight_) - y * sy);
  };
  const auto fingerToPixels = [this](float nx, float ny) {
    return Vector2(nx * static_cast<float>(drawableWidth_),
                   (1.0f - ny) * static_cast<float>(drawableHeight_));
  };
  const auto queue = [](InputEvent::Type type, int32_t button, Vector2 position) {
    InputEvent e;
    e.type = type;
    e.button = button;
    e.position = position;
    Input::QueueEvent(e);
  };
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
          UpdateSize();
        // Minimising is what going to the background is on a phone; a mere
        // focus change is not (the game reports every resume).
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) Application::SetPaused(true);
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) Application::SetPaused(false);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const int32_t button = e.button.button == SDL_BUTTON_LEFT     ? 0
                               : e.button.button == SDL_BUTTON_RIGHT  ? 1
                               : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                      : -1;
        if (button < 0) break;
        queue(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp,
              button, toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        queue(InputEvent::Type::PointerMove, 0,
              toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_FINGERDOWN:
        if (activeFinger_ >= 0) break;  // only the first finger points
        activeFinger_ = static_cast<int64_t>(e.tfinger.fingerId);
        queue(InputEvent::Type::PointerDown, 0, fingerToPixels(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERMOTION:
        if (static_cast<int64_t>(e.tfinger.fingerId) != activeFinger_) break;
        queue(InputEvent::Type::PointerMove, 0, fingerToPixels(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        if (static_cast<int64_t>(e.tfinger.fingerId) != activeFinger_) break;
        activeFinger_ = -1;
        queue(InputEvent::Type::PointerUp, 0, fingerToPixels(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat != 0) break;  // held keys are GetKey, not repeated downs
        const KeyCode key = KeyCodeFromSdl(e.key.keysym.sym);
        if (key == KeyCode::None) break;
        InputEvent k;
        k.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
        k.key = key;
        Input::QueueEvent(k);
        break;
      }
      default:
        break;
    }
  }
  return open;
}

void GameWindow::Render() {
  SDL_GL_MakeCurrent(AsWindow(window_), context_);
  // Read the drawable's size at every frame: a resize may not have reached
  // the event queue yet, and a stale size would draw a stretched picture.
  UpdateSize();
  if (samples_ == 0) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer_->RenderFrame(drawableWidth_, drawableHeight_);
    return;
  }
  if (!target_ || target_->width() != drawableWidth_ || target_->height() != drawableHeight_) {
    target_.reset();
    target_ = std::make_unique<GlFrameBuffer>(drawableWidth_, drawableHeight_, samples_);
  }
  target_->Bind();
  renderer_->RenderFrame(drawableWidth_, drawableHeight_);
  target_->BlitToDefault();
}

void GameWindow::Present() {
  ApplyVSync();
  SDL_GL_SwapWindow(AsWindow(window_));
}

void GameWindow::Finish() {
  SDL_GL_MakeCurrent(AsWindow(window_), context_);
  glFinish();
}
