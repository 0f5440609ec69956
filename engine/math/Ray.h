// A half-line: an origin and a direction normalised when the ray is made.
#pragma once

#include "engine/math/Vector3.h"

struct Ray {
  Ray() = default;
  Ray(const Vector3& origin, const Vector3& direction)
      : origin_(origin), direction_(Vector3::Normalize(direction)) {}

  const Vector3& origin() const { return origin_; }
  const Vector3& direction() const { return direction_; }
  Vector3 GetPoint(float distance) const { return origin_ + direction_ * distance; }

 private:
  Vector3 origin_;
  Vector3 direction_;
};
