// Scales a canvas with the screen: with ScaleWithScreenSize a layout made for
// referenceResolution (1242 x 2208 pixels, a portrait phone) keeps its
// proportions on other screens. MatchWidthOrHeight blends the width ratio
// (matchWidthOrHeight = 0) and the height ratio (= 1) logarithmically, so
// that doubling one side and halving the other gives 1 at 0.5; Expand takes
// the smaller ratio (everything stays on screen), Shrink the larger one.
// ConstantPixelSize uses scaleFactor. Sits on the Canvas's object; main
// thread only.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/SerializedFields.h"

class CanvasScaler final : public Behaviour {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  SCINDRA_NESTED_ENUM_NAMES(ScaleMode, ConstantPixelSize, ScaleWithScreenSize)
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
  SCINDRA_NESTED_ENUM_NAMES(ScreenMatchMode, MatchWidthOrHeight, Expand, Shrink)

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1242.0f, 2208.0f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;  // 0 = width, 1 = height (clamped)
  float scaleFactor = 1.0f;         // ConstantPixelSize

  // Pixels per canvas unit for a screen of this size. Values that cannot
  // scale (a reference or screen size <= 0 or not finite, a factor <= 0)
  // give 1 rather than an unusable layout.
  float ComputeScaleFactor(float screenWidth, float screenHeight) const;

  SCINDRA_FIELDS(CanvasScaler, uiScaleMode, referenceResolution, screenMatchMode, matchWidthOrHeight,
                 scaleFactor)
};
