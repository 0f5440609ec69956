// Side test and ray distance of the cut plane.
#include "cutting/core/CutterPlane.h"

#include <cmath>

namespace Scindra {

CutterPlane::CutterPlane(const Vector3& position, const Vector3& normal)
    : _position(position), _normal(Vector3::Normalize(normal)) {}

bool CutterPlane::GetSide(const Vector3& point) const {
  // Normalising first makes every point within 0.00001 of _position count as
  // "on the plane" (false side), whatever its direction.
  const Vector3 u = Vector3::Normalize(point - _position);
  return Vector3::Dot(_normal, u) > 0.0f;
}

bool CutterPlane::Raycast(const Ray& ray, float& distance) const {
  const Vector3& o = ray.origin();
  const Vector3& d = ray.direction();
  const float t = (Vector3::Dot(_normal, _position) - Vector3::Dot(_normal, o)) / Vector3::Dot(_normal, d);
  const Vector3 hit = o + d * t;
  distance = (hit - o).magnitude();
  return t >= 0.0f && std::isfinite(distance);
}

}  // namespace Scindra
