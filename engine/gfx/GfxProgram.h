// What the `scindra` program needs from the graphics module: its command-line
// options, the windowed run and the screenshot recorder.
//
//   --viewer            build the viewer scene (ViewerScene) instead of loading one
//   --screenshot DIR    write frames as PNG files into DIR (headless runs too)
//   --every N           with --screenshot: every N-th frame (default 1)
//   --resolution WxH    screen size of a headless run in pixels (default 1080x1920)
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ScreenshotRecorder;

struct GfxRunOptions {
  bool viewer = false;
  std::string screenshotDir;
  int32_t screenshotEvery = 1;
  bool everyGiven = false;
  int32_t width = 0, height = 0;  // --resolution; 0: the default
};

// When args[i] is one of the options above, reads it (and its value, moving
// i past it) into `options` and returns true. A missing or bad value throws
// std::invalid_argument saying which.
bool TakeGfxArgument(const std::vector<std::string>& args, std::size_t& i, GfxRunOptions& options);
// Checks the options together ("--every needs --screenshot"): std::invalid_argument.
void CheckGfxOptions(const GfxRunOptions& options);
// The usage lines of these options.
std::string GfxUsage();

// Sets the screen size asked for (a window sets its own later) and makes the
// screenshot recorder the options ask for (nullptr when none). Throws
// std::runtime_error when the recorder cannot be made (the folder, no GL).
std::unique_ptr<ScreenshotRecorder> BeginGfxRun(const GfxRunOptions& options);

class GameWindow;

// Opens the game window (which sets Screen to its size) and marks the run as
// not headless. nullptr with the reason in `error` when there is no display.
std::unique_ptr<GameWindow> OpenGameWindow(std::string& error);
// Runs the real-time loop (RealtimeLoop) until the window closes,
// Application::Quit is called or, when frames > 0, that many frames have run.
// Draws every frame at the Render point and presents it.
void RunWindowLoop(GameWindow& window, int32_t frames);
