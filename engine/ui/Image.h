// A graphic that shows a sprite (or a plain rectangle of its colour when it
// has none), stretched over its rectangle. Filled images show only the part
// fillAmount of it, from the left (Horizontal) or the bottom (Vertical), or
// from the other side with fillOrigin 1; the whole rectangle still takes the
// pointer. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

class Image final : public Graphic {
 public:
  enum class Type { Simple, Filled };
  SCINDRA_NESTED_ENUM_NAMES(Type, Simple, Filled)
  enum class FillMethod { Horizontal, Vertical };
  SCINDRA_NESTED_ENUM_NAMES(FillMethod, Horizontal, Vertical)

  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int32_t fillOrigin = 0;   // 0: left / bottom, 1: right / top
  float fillAmount = 1.0f;  // 0 ... 1 (clamped where used; NaN shows nothing)

  // The drawn part of `rect` as fractions of it (x, y, width, height); the
  // unit rectangle unless Filled.
  Rect FilledFraction() const;

  SCINDRA_FIELDS_DERIVED(Image, Graphic, sprite, type, fillMethod, fillOrigin, fillAmount)
};
