// A rigid body: puts its GameObject under the physics simulation. The shape of
// the body is the sum of the enabled colliders on its object and on child
// objects that have no Rigidbody of their own.
//
// Each fixed step (after FixedUpdate): a kinematic body moves to its
// transform's pose (so it rides with its parent) or to a MovePosition /
// MoveRotation target, pushing dynamic bodies on the way; a dynamic body that
// was moved by hand (its transform or a parent) jumps there; then the world
// steps and every dynamic body writes its pose back to its transform.
//
// Velocities are in units/second and radians/second, mass in kilograms, drag
// in 1/seconds. A NaN or out-of-range value throws std::invalid_argument
// naming the property, and the old value stays (CONTRIBUTING.md: a broken
// contract of the caller).
//
// Main thread only.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidbodyConstraints.h"
#include "engine/reflect/SerializedFields.h"

class Rigidbody final : public Component {
 public:
  Rigidbody();
  // A clone copies the settings and velocities; it gets its own Bullet body.
  Rigidbody(const Rigidbody& other);
  Rigidbody& operator=(const Rigidbody&) = delete;
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float kilograms);  // > 0
  float drag() const { return drag_; }
  void SetDrag(float drag);  // >= 0
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float angularDrag);  // >= 0
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool value);
  // Kinematic: moved by its transform and by MovePosition, never by forces or contacts.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool value);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints value);

  Vector3 velocity() const;
  void SetVelocity(const Vector3& value);
  Vector3 angularVelocity() const;  // radians/second
  void SetAngularVelocity(const Vector3& value);

  // The body's pose as the simulation holds it.
  Vector3 position() const;
  Quaternion rotation() const;
  // Teleports body and transform at once.
  void SetPosition(const Vector3& value);
  void SetRotation(const Quaternion& value);
  // A move carried out by the physics step: the body reaches the target in the
  // next step (a kinematic body sweeps there and pushes what is in the way).
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  // Dynamic bodies only; kinematic ones ignore forces.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddForce(float x, float y, float z, ForceMode mode = ForceMode::Force) { AddForce({x, y, z}, mode); }
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void WakeUp();

  void Awake() override;
  void OnDestroy() override;

  // Internal: the Bullet body (invalid while the object is inactive or before Awake).
  PhysicsBodyId bodyId() const { return body_; }

 private:
  friend class PhysicsSystem;

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  // Held while there is no Bullet body, handed over when it is made.
  Vector3 velocity_;
  Vector3 angularVelocity_;

  PhysicsBodyId body_;
  std::optional<Vector3> movePosition_;
  std::optional<Quaternion> moveRotation_;
  // The transform pose the body last wrote or read; a different one next step means a hand move.
  Vector3 syncedPosition_;
  Quaternion syncedRotation_;
  std::vector<PhysicsShapeDef> appliedShapes_;
  std::vector<PhysicsShapeDef> pendingShapes_;  // scratch of the shape sync
  bool registered_ = false;

  SCINDRA_FIELDS(Rigidbody, mass_, drag_, angularDrag_, useGravity_, isKinematic_, constraints_)
};
