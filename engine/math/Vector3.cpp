/*
 * Angle, projection and length-limiting operations on 3D vectors. They work from dot products and
 * squared lengths, and test for tiny or zero lengths before dividing where the input could cause
 * it.
 */
#include "engine/math/Vector3.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

float Vector3::Angle(const Vector3& from, const Vector3& to) {
  // Below this squared-length product the direction of either vector is noise.
  const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  const float c = std::clamp(Dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  const float unsignedAngle = Angle(from, to);
  // The length of axis does not matter, just its side; a zero product keeps the angle positive.
  const float s = Dot(axis, Cross(from, to));
  return s < 0.0f ? -unsignedAngle : unsignedAngle;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
  const float sqr = onNormal.sqrMagnitude();
  if (sqr < 1e-30f) return zero();
  // Dividing by the squared length means onNormal need not be unit length.
  return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
  const float sqr = planeNormal.sqrMagnitude();
  if (sqr < 1e-30f) return v;
  return v - planeNormal * (Dot(v, planeNormal) / sqr);
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
  const Vector3 d = target - current;
  const float sqr = d.sqrMagnitude();
  // Returning target itself avoids overshoot and a division by zero. From (0, 0, 0) to (3, 4, 0)
  // with a step of 2, 25 > 4, so the factor is 2 / 5 and the result (1.2, 1.6, 0).
  if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta)) return target;
  return current + d * (maxDistanceDelta / std::sqrt(sqr));
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
  const float sqr = v.sqrMagnitude();
  if (sqr <= maxLength * maxLength) return v;
  return v * (maxLength / std::sqrt(sqr));
}
