/*
 * Computes the pixels per canvas unit from the screen size and the scaler's mode.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace {
bool Usable(float v) { return std::isfinite(v) && v > 0.0f; }
}  // namespace

float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return Usable(scaleFactor) ? scaleFactor : 1.0f;
  // Tested before the divisions and logarithms below, which need positive, finite sizes.
  if (!Usable(screenWidth) || !Usable(screenHeight) || !Usable(referenceResolution.x) ||
      !Usable(referenceResolution.y)) {
    return 1.0f;
  }
  const float widthRatio = screenWidth / referenceResolution.x;
  const float heightRatio = screenHeight / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(widthRatio, heightRatio);
    case ScreenMatchMode::Shrink:
      return std::max(widthRatio, heightRatio);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
      // NaN is replaced first because std::clamp would pass it through.
      const float match = std::clamp(std::isnan(matchWidthOrHeight) ? 0.0f : matchWidthOrHeight, 0.0f, 1.0f);
      // Blend in log space: a screen twice as wide and half as high scales
      // by 1 at match 0.5.
      const float logWidth = std::log2(widthRatio);
      const float logHeight = std::log2(heightRatio);
      // A 2484 x 1104 screen against 1242 x 2208 has logs 1 and -1; match 0.25 gives 2^0.5, about
      // 1.41.
      return std::exp2(logWidth + (logHeight - logWidth) * match);
    }
  }
}
