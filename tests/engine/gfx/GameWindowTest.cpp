// The window's input translation, through SDL's offscreen video driver (a
// real SDL window and GL context with nothing on screen), so no display
// server is needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/gfx/GameWindow.h"
#include "engine/gfx/GlRenderer.h"

namespace {

// Gives each test its own window on a freshly reset engine. Tests push SDL events, call
// PumpEvents() to translate them, then run Engine::Frame() before reading Input.
class GameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    // SDL picks its driver from this variable when video starts, so it is needed only around
    // Open().
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    window = GameWindow::Open("test", error);
    unsetenv("SDL_VIDEODRIVER");
    if (!window) GTEST_SKIP() << "no SDL window can be made here: " << error;
  }
  void TearDown() override {
    // The window goes before the engine is reset. This also runs after a skipped SetUp, where
    // window is null and reset() does nothing.
    window.reset();
    Engine::Reset();
  }

  // A mouse or finger event as SDL would deliver it.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // SDL_Event is a union, so the type decides which member carries the position: motion for moves,
  // button for presses and releases.
  static SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    return e;
  }
  // SDL gives finger positions as fractions of the window from 0 to 1, with y down from the top,
  // not in pixels.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
  }

  std::unique_ptr<GameWindow> window;
};

TEST_F(GameWindowTest, MouseAndFingersBecomePointerZeroInPixelsFromTheBottomLeft) {
  EXPECT_EQ(Screen::width(), window->drawableWidth());
  EXPECT_EQ(Screen::height(), window->drawableHeight());
  const float w = static_cast<float>(window->drawableWidth()),
              h = static_cast<float>(window->drawableHeight());
  int ww = 0, wh = 0;
  SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &ww, &wh);
  // Pixels per window unit, which is 1 unless the drawable is larger than the window. At a scale
  // of 2, a click at (10, 20) would be expected at (20, h - 40).
  const float sx = w / static_cast<float>(ww), sy = h / static_cast<float>(wh);

  Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));  // window units, y down from the top
  ASSERT_TRUE(window->PumpEvents());
  Engine::Frame(1 / 60.f);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 10 * sx);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, h - 20 * sy);

  Push(Mouse(SDL_MOUSEBUTTONUP, 10, 20));
  ASSERT_TRUE(window->PumpEvents());
  Engine::Frame(1 / 60.f);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  // The first finger points; a second one meanwhile is ignored.
  Push(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f));
  // Finger 8 goes down and moves after finger 7 in the same pump, so if it were followed the
  // position would end at 0.8 and not 0.25.
  Push(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
  Push(Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f));
  ASSERT_TRUE(window->PumpEvents());
  Engine::Frame(1 / 60.f);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 0.25f * w);
  // A quarter down from the top is three quarters up from the bottom.
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 0.75f * h);
  Push(Finger(SDL_FINGERUP, 8, 0.8f, 0.8f));
  ASSERT_TRUE(window->PumpEvents());
  Engine::Frame(1 / 60.f);
  EXPECT_TRUE(Input::GetMouseButton(0)) << "the second finger's release let go of the first";
  // The release carries a new position, and the pointer must take it: y goes from 0.75 to 0.5 of
  // the height.
  Push(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
  ASSERT_TRUE(window->PumpEvents());
  Engine::Frame(1 / 60.f);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 0.5f * h);
}

TEST_F(GameWindowTest, KeysArriveOnceAndClosingEndsThePump) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_SPACE;
  Push(key);
  key.key.repeat = 1;  // auto-repeat while held is not a new press
  Push(key);
  ASSERT_TRUE(window->PumpEvents());
  Engine::Frame(1 / 60.f);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  // A second frame with no new events ends the "down" state, while the key stays held because no
  // key-up was sent.
  Engine::Frame(1 / 60.f);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));

  // Drawing and presenting with either vertical-sync setting works.
  for (int32_t vsync : {0, 1}) {
    QualitySettings::SetVSyncCount(vsync);
    window->Render();
    window->Present();
  }

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_FALSE(window->PumpEvents());
}

// Letters and digits are checked at both ends of their ranges. Caps Lock stands for a key with no
// mapping, which must give None.
TEST(KeyCodeFromSdl, MapsLettersDigitsAndTheNamedKeys) {
  struct Case {
    SDL_Keycode sdl;
    KeyCode key;
  };
  for (const Case c :
       {Case{SDLK_a, KeyCode::A}, Case{SDLK_z, KeyCode::Z}, Case{SDLK_0, KeyCode::Alpha0},
        Case{SDLK_9, KeyCode::Alpha9}, Case{SDLK_F12, KeyCode::F12}, Case{SDLK_LEFT, KeyCode::LeftArrow},
        Case{SDLK_UP, KeyCode::UpArrow}, Case{SDLK_ESCAPE, KeyCode::Escape},
        Case{SDLK_LSHIFT, KeyCode::LeftShift}, Case{SDLK_CAPSLOCK, KeyCode::None}}) {
    EXPECT_EQ(KeyCodeFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
  }
}

}  // namespace
