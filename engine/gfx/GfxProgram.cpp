/*
 * Turns command-line words into a GfxRunOptions and carries out the run they describe.
 * TakeGfxArgument consumes one option per call, CheckGfxOptions judges the finished set, and
 * BeginGfxRun then acts on it. For a windowed run, OpenGameWindow supplies the window that
 * RunWindowLoop pumps for input and draws from a Render hook. Both of these clear the headless
 * flag, which BeginGfxRun reads to decide whether a requested resolution applies.
 */
#include "engine/gfx/GfxProgram.h"

#include <charconv>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/RealtimeLoop.h"
#include "engine/core/Screen.h"
#include "engine/core/Trace.h"
#include "engine/gfx/GameWindow.h"
#include "engine/gfx/ScreenshotRecorder.h"

bool TakeGfxArgument(const std::vector<std::string>& args, std::size_t& i, GfxRunOptions& options) {
  const std::string& a = args[i];
  // Steps i onto the value, so the caller's own increment then lands on the next option. The
  // reference a was bound before i moved, so the message still names the option.
  auto value = [&]() -> const std::string& {
    if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
    return args[++i];
  };
  if (a == "--viewer") {
    options.viewer = true;
  } else if (a == "--screenshot") {
    options.screenshotDir = value();
    if (options.screenshotDir.empty()) throw std::invalid_argument("--screenshot needs a folder");
  } else if (a == "--every") {
    const std::string& text = value();
    int32_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Text must be used up to its last character: "3x" stops early, and a number too large for
    // int32_t sets ec.
    if (ec != std::errc() || end != text.data() + text.size() || n < 1) {
      throw std::invalid_argument("--every needs a whole number of at least 1, got \"" + text + "\"");
    }
    options.screenshotEvery = n;
    options.everyGiven = true;
  } else if (a == "--resolution") {
    const std::string& text = value();
    const std::size_t x = text.find('x');
    int32_t w = 0, h = 0;
    const char* end = text.data() + text.size();
    // Only ptr is compared, because w and h stay 0 when nothing parses or the number overflows,
    // and the range test rejects that: "x720" leaves w at 0.
    const bool ok = x != std::string::npos &&
                    std::from_chars(text.data(), text.data() + x, w).ptr == text.data() + x &&
                    std::from_chars(text.data() + x + 1, end, h).ptr == end && w >= 1 && h >= 1 &&
                    w <= 16384 && h <= 16384;
    if (!ok)
      throw std::invalid_argument("--resolution needs WIDTHxHEIGHT in pixels (1 ... 16384), got \"" + text +
                                  "\"");
    options.width = w;
    options.height = h;
  } else {
    return false;
  }
  return true;
}

void CheckGfxOptions(const GfxRunOptions& options) {
  // everyGiven is needed because screenshotEvery is already 1 by default, so an explicit "--every
  // 1" would otherwise go unnoticed.
  if (options.everyGiven && options.screenshotDir.empty())
    throw std::invalid_argument("--every needs --screenshot DIR");
}

std::string GfxUsage() {
  return "               [--viewer] [--screenshot DIR [--every N]] [--resolution WxH]\n";
}

std::unique_ptr<ScreenshotRecorder> BeginGfxRun(const GfxRunOptions& options) {
  if (options.width > 0 && Application::isHeadless()) Screen::SetResolution(options.width, options.height);
  if (options.screenshotDir.empty()) return nullptr;
  return std::make_unique<ScreenshotRecorder>(options.screenshotDir, options.screenshotEvery);
}

std::unique_ptr<GameWindow> OpenGameWindow(std::string& error) {
  std::unique_ptr<GameWindow> window = GameWindow::Open("Scindra", error);
  // Cleared only on success, so a failed open leaves the headless state as it was.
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
    // Tested before counting and pumping: with frames = 3, three calls pump events and the fourth
    // returns false. Zero or less means no limit.
    if (frames > 0 && run >= frames) return false;
    ++run;
    return window.PumpEvents();
  });
}
