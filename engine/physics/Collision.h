// What OnCollisionEnter receives: the other collider, its object and body, the
// contact points, and the relative velocity at the moment of impact (the other
// body's velocity minus this one's, before the step resolved the contact, in
// units/second).
//
// Main thread only; valid during the callback (keep handles, not the object).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ContactPoint.h"

class Collider;
class GameObject;
class Rigidbody;
class Transform;

class Collision {
 public:
  Collision() = default;
  Collision(Handle<Collider> other, Vector3 relativeVelocity, std::vector<ContactPoint> contacts)
      : collider_(other), relativeVelocity_(relativeVelocity), contacts_(std::move(contacts)) {}

  // The other collider (empty if it was destroyed meanwhile).
  Handle<Collider> collider() const { return collider_; }
  Handle<GameObject> gameObject() const;
  Handle<Transform> transform() const;
  // The other collider's attached rigid body; empty for a static collider.
  Handle<Rigidbody> rigidbody() const;
  Vector3 relativeVelocity() const { return relativeVelocity_; }
  int32_t contactCount() const { return static_cast<int32_t>(contacts_.size()); }
  const std::vector<ContactPoint>& contacts() const { return contacts_; }
  // Throws std::out_of_range for an index outside 0 ... contactCount - 1.
  const ContactPoint& GetContact(int32_t index) const;

 private:
  Handle<Collider> collider_;
  Vector3 relativeVelocity_;
  std::vector<ContactPoint> contacts_;
};
