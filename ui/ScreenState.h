// The screen the game shows; one process-wide value in Variables::screenState.
#pragma once

#include <cstdint>

#include "engine/reflect/SerializedFields.h"

enum class ScreenState : int32_t {
  Game = 0,    // a stage is being played
  Clear = 1,   // the stage was cleared
  Failed = 2,  // the stage was failed
  Splash = 4,  // the start-up splash (there is no 3)
};
// Scene files name the state by member ("initializeScreen": "Game").
SCINDRA_ENUM_NAMES(ScreenState, Game, Clear, Failed, Splash)
