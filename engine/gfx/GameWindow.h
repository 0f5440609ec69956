// The game's window: SDL2 with an OpenGL 3.3 core context, portrait, the
// reference resolution 1242 x 2208 scaled down to fit the display, resizable.
//
// PumpEvents turns SDL's events into engine input: mouse buttons and touches
// (first finger = pointer 0) become pointer events in drawable pixels with
// the origin at the bottom left, keys become KeyDown / KeyUp, a resize
// updates Screen, and minimising / restoring pauses and resumes the
// application (Application::SetPaused). Present swaps, holding the vertical-sync setting of
// QualitySettings::vSyncCount (changes are applied at the next Present).
//
// With multisampling (the default, 4 samples, as the offscreen renderer's)
// the frame is drawn into a multisampled framebuffer object of the drawable's
// size, the same target the offscreen renderer draws into, and resolved into
// the window's own single-sampled framebuffer before the swap: the window
// shows exactly what a screenshot shows, and does not depend on the window
// system offering multisampled visuals. Without (samples 0) it is drawn
// straight into the window's framebuffer.
//
// Main thread only (SDL's video functions are).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Input.h"

class GlFrameBuffer;
class GlRenderer;

class GameWindow {
 public:
  static constexpr int32_t kReferenceWidth = 1242;
  static constexpr int32_t kReferenceHeight = 2208;
  // Multisampling of the frame (as the offscreen renderer's).
  static constexpr int32_t kSamples = 4;

  // Opens the window and makes its context current. nullptr with the reason
  // in `error` when there is no display or no 3.3 core context.
  static std::unique_ptr<GameWindow> Open(const std::string& title, std::string& error,
                                          int32_t samples = kSamples);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Queues this frame's input; false once the window was closed.
  bool PumpEvents();
  // Draws the frame (GlRenderer::RenderFrame at the drawable size).
  void Render();
  void Present();
  // Waits until the GL has finished the frames asked of it (benchmarks).
  void Finish();

  // Asks for a window of width x height window units (the window system may
  // give another size; drawableWidth/Height tell what it gave).
  void SetSize(int32_t width, int32_t height);

  int32_t drawableWidth() const { return drawableWidth_; }
  int32_t drawableHeight() const { return drawableHeight_; }
  GlRenderer& renderer() { return *renderer_; }

 private:
  GameWindow() = default;
  void UpdateSize();
  void ApplyVSync();

  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<GlFrameBuffer> target_;           // drawn into, then copied to the window
  int32_t windowWidth_ = 1, windowHeight_ = 1;      // SDL window units (points)
  int32_t drawableWidth_ = 1, drawableHeight_ = 1;  // pixels
  int32_t appliedVSync_ = -1;
  int32_t samples_ = kSamples;
  int64_t activeFinger_ = -1;  // SDL finger id that is pointer 0, -1 none
};

// The engine key for an SDL keycode (SDL_Keycode), or KeyCode::None.
KeyCode KeyCodeFromSdl(int32_t sdlKey);
