// The run the display options ask for (app/scindra/GfxCommandLine.h): the
// screen size, the screenshot recorder and the windowed real-time loop of the
// `scindra` program, on the renderer's window and recorder (engine/gfx).
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/scindra/GfxCommandLine.h"

class ScreenshotRecorder;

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
