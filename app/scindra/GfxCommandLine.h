// The `scindra` program's display options: what it shows and how it is
// drawn and recorded (the run they ask for is app/scindra/GfxRun.h):
//
//   --viewer            load the viewer scene (Scenes/Viewer.scene.json of the assets) first
//   --screenshot DIR    write frames as PNG files into DIR (headless runs too)
//   --every N           with --screenshot: every N-th frame (default 1)
//   --resolution WxH    screen size of a headless run in pixels (default 1080x1920)
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
