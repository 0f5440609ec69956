/*
 * Turns the parsed display options into a running display. BeginGfxRun comes first, while the run
 * still counts as headless, then OpenGameWindow, and RunWindowLoop drives the frames of an opened
 * window.
 */
#include "app/scindra/GfxRun.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/RealtimeLoop.h"
#include "engine/core/Screen.h"
#include "engine/core/Trace.h"
#include "engine/gfx/GameWindow.h"
#include "engine/gfx/ScreenshotRecorder.h"

std::unique_ptr<ScreenshotRecorder> BeginGfxRun(const GfxRunOptions& options) {
  if (options.width > 0 && Application::isHeadless()) Screen::SetResolution(options.width, options.height);
  if (options.screenshotDir.empty()) return nullptr;
  return std::make_unique<ScreenshotRecorder>(options.screenshotDir, options.screenshotEvery);
}

std::unique_ptr<GameWindow> OpenGameWindow(std::string& error) {
  std::unique_ptr<GameWindow> window = GameWindow::Open("Scindra", error);
  // Left headless on failure, so the caller can carry on without a window.
  if (window) Application::SetHeadless(false);
  return window;
}

void RunWindowLoop(GameWindow& window, int32_t frames) {
  Application::SetHeadless(false);  // a headless runner made for scripted input may have set it
  // Drawn before the screenshot recorder's hook (order 1000).
  ScopedHook draw(
      FramePhase::Render, "window",
      [&window] {
        window.Render();
        window.Present();
        Trace::Flush();  // readable while the game runs
      },
      0);
  int32_t run = 0;
  RealtimeLoop::Run([&] {
    // With frames = 2 the first two calls return PumpEvents' answer and the third returns false;
    // with 0 the count never ends the loop.
    if (frames > 0 && run >= frames) return false;
    ++run;
    return window.PumpEvents();
  });
}
