// The size of the game's screen in pixels (the window's drawable size, or the
// headless resolution, 1080 x 1920 by default). Main thread only.
#pragma once

#include <cstdint>

class Screen {
 public:
  static int32_t width();
  static int32_t height();
  // The window (or a headless run) reports its size; both must be > 0
  // (std::invalid_argument otherwise).
  static void SetResolution(int32_t widthPixels, int32_t heightPixels);
};
