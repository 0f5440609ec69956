// One hit of a ray or sphere cast: the collider, the world point and surface
// normal (facing the cast), and the distance along the cast in world units.
#pragma once

#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"

class Collider;
class Rigidbody;
class Transform;

class RaycastHit {
 public:
  RaycastHit() = default;
  RaycastHit(Handle<Collider> collider, const Vector3& point, const Vector3& normal, float distance)
      : collider_(collider), point_(point), normal_(normal), distance_(distance) {}

  Handle<Collider> collider() const { return collider_; }
  Vector3 point() const { return point_; }
  Vector3 normal() const { return normal_; }
  float distance() const { return distance_; }
  // The collider's attached rigid body, its transform; empty when absent.
  Handle<Rigidbody> rigidbody() const;
  Handle<Transform> transform() const;

 private:
  Handle<Collider> collider_;
  Vector3 point_;
  Vector3 normal_;
  float distance_ = 0.0f;
};
