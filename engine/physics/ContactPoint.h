// One point of a collision: where the two colliders touch, the normal pointing
// away from the other collider (towards this one), and how far apart they are
// (negative when they overlap), in world units.
#pragma once

#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"

class Collider;

class ContactPoint {
 public:
  ContactPoint() = default;
  ContactPoint(const Vector3& point, const Vector3& normal, float separation, Handle<Collider> thisCollider,
               Handle<Collider> otherCollider)
      : point_(point),
        normal_(normal),
        separation_(separation),
        thisCollider_(thisCollider),
        otherCollider_(otherCollider) {}

  Vector3 point() const { return point_; }
  Vector3 normal() const { return normal_; }
  float separation() const { return separation_; }
  Handle<Collider> thisCollider() const { return thisCollider_; }
  Handle<Collider> otherCollider() const { return otherCollider_; }

 private:
  Vector3 point_;
  Vector3 normal_;
  float separation_ = 0.0f;
  Handle<Collider> thisCollider_;
  Handle<Collider> otherCollider_;
};
