// Small operations on vectors.
#pragma once

#include "engine/math/Vector3.h"

class Vector3Extensions {
 public:
  Vector3Extensions() = delete;

  // Distance of the point from the origin (0, 0, 0).
  static float DistanceFromZero(const Vector3& point) { return Vector3::Distance(point, Vector3::zero()); }
};
