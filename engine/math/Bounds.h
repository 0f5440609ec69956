// Axis-aligned box in world units, stored as centre and extents (half size).
// Pure value type, thread-safe.
#pragma once

#include "engine/math/Vector3.h"

struct Bounds {
  Vector3 center;
  // Half the size on each axis; not negative for a well-formed box.
  Vector3 extents;

  constexpr Bounds() = default;
  // Box at `center` with full `size` (as the engine makes bounds).
  constexpr Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

  constexpr Vector3 size() const { return extents * 2.0f; }
  constexpr void SetSize(const Vector3& size) { extents = size * 0.5f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  constexpr void SetMinMax(const Vector3& min, const Vector3& max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
  }
  // Grows the box to take in a point.
  constexpr void Encapsulate(const Vector3& point) {
    SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
  }
  constexpr void Encapsulate(const Bounds& b) {
    Encapsulate(b.center - b.extents);
    Encapsulate(b.center + b.extents);
  }
  // Grows the full size by `amount` on every axis.
  constexpr void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
  // Inclusive: points on the faces are inside.
  constexpr bool Contains(const Vector3& p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  // Inclusive overlap test (touching boxes intersect).
  constexpr bool Intersects(const Bounds& b) const {
    const Vector3 lo = min(), hi = max(), blo = b.min(), bhi = b.max();
    return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z && hi.z >= blo.z;
  }
  // The point of the box nearest to p (p itself when inside).
  constexpr Vector3 ClosestPoint(const Vector3& p) const {
    return Vector3::Min(Vector3::Max(p, min()), max());
  }
  constexpr bool operator==(const Bounds& b) const { return center == b.center && extents == b.extents; }
  constexpr bool operator!=(const Bounds& b) const { return !(*this == b); }
};
