/*
 * Works out which part of a filled image is drawn.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

Rect Image::FilledFraction() const {
  if (type != Type::Filled) return Rect(0.0f, 0.0f, 1.0f, 1.0f);
  const float amount = std::clamp(std::isnan(fillAmount) ? 0.0f : fillAmount, 0.0f, 1.0f);
  const bool fromFar = fillOrigin == 1;
  // With amount 0.25 from the far side this gives x 0.75 and width 0.25.
  if (fillMethod == FillMethod::Horizontal) return Rect(fromFar ? 1.0f - amount : 0.0f, 0.0f, amount, 1.0f);
  return Rect(0.0f, fromFar ? 1.0f - amount : 0.0f, 1.0f, amount);
}
