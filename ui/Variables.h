// Process-wide game state. Main thread only: writers simply assign, the screens
// watch the value once per frame.
#pragma once

#include "ui/ScreenState.h"

class Variables {
 public:
  Variables() = delete;
  // The current screen; Game at process start.
  inline static ScreenState screenState = ScreenState::Game;
};
