/*
 * Measures angles between 2D vectors in degrees; the signed form reuses the unsigned one and adds
 * a direction.
 */
#include "engine/math/Vector2.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kRad2Deg = 57.29578f;
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
  const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  const float c = std::clamp(Dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
  const float unsignedAngle = Angle(from, to);
  // 2D cross product: (1, 0) to (0, 1) gives +1, so +90.
  const float sign = (from.x * to.y - from.y * to.x) >= 0.0f ? 1.0f : -1.0f;
  return unsignedAngle * sign;
}
