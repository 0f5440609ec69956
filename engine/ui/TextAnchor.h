// Where text sits in its rectangle.
#pragma once

#include "engine/reflect/SerializedFields.h"

// Lists the nine positions row by row from the top; the macro below repeats the names, so a new
// one goes into both.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
SCINDRA_ENUM_NAMES(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                   LowerLeft, LowerCenter, LowerRight)
