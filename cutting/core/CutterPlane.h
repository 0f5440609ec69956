// The cut plane: a point on the plane and its unit normal, in whatever frame the
// caller works in (for a cut, the snapshot's mesh space). Plain value type,
// immutable once made, safe to share between threads.
#pragma once

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace Scindra {

class CutterPlane {
 public:
  // The degenerate plane through the origin with a zero normal: GetSide is false
  // for every point. Exists so that jobs and containers can hold a plane by value.
  CutterPlane() = default;
  // `normal` may have any length; it is normalised here (a normal of length
  // 0.00001 or less becomes the zero vector).
  CutterPlane(const Vector3& position, const Vector3& normal);

  const Vector3& Position() const { return _position; }
  const Vector3& Normal() const { return _normal; }

  // True when `point` lies strictly on the side the normal points into (the
  // "left" side of a cut). Points on the plane, and points closer than 0.00001
  // to Position() whatever their direction, are on the false side.
  bool GetSide(const Vector3& point) const;

  // Writes into `distance` the (never negative) distance from the ray's origin
  // to where the ray's line meets the plane. Returns true when the plane lies
  // ahead of the origin (or the origin is on it) and the distance is finite;
  // `distance` is written in every case (infinite or NaN for a parallel ray).
  bool Raycast(const Ray& ray, float& distance) const;

 private:
  Vector3 _position;
  Vector3 _normal;
};

}  // namespace Scindra
