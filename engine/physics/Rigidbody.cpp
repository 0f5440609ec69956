/*
 * Keeps a rigid body's settings and mirrors them into the physics world while a body exists there.
 * Setters store the value in the component first and forward it only if body_ is valid, so a
 * setting made without a body is not lost. Pose and velocity go the other way: the getters prefer
 * the world's live value and fall back to the transform or the stored velocity. Awake registers
 * with PhysicsSystem and asks for the body, and OnDestroy or the destructor unregisters.
 * MovePosition and MoveRotation only leave a target for the physics step.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Checks.h"
#include "engine/math/Finite.h"
#include "engine/physics/PhysicsSystem.h"

namespace {

PhysicsForceMode ToWorld(ForceMode mode) {
  switch (mode) {
    case ForceMode::Force:
      return PhysicsForceMode::Force;
    case ForceMode::Impulse:
      return PhysicsForceMode::Impulse;
    case ForceMode::VelocityChange:
      return PhysicsForceMode::VelocityChange;
    case ForceMode::Acceleration:
      return PhysicsForceMode::Acceleration;
  }
  // Reached only by a value outside the four enumerators, which then counts as a plain force.
  return PhysicsForceMode::Force;
}

}  // namespace

Rigidbody::Rigidbody() = default;

// Velocities come from the getters, not the fields, because the simulation changes them without
// writing velocity_ back: a falling body may still hold a stored zero. The body id, registration
// flag, move targets and synced pose keep their defaults, so the clone never shares the source's
// body.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      constraints_(other.constraints_),
      velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()) {}

Rigidbody::~Rigidbody() {
  // Alive() is tested before Get() because the component can outlive the physics system at
  // shutdown.
  if (registered_ && PhysicsSystem::Alive()) PhysicsSystem::Get().Unregister(*this);
}

void Rigidbody::Awake() {
  PhysicsSystem& system = PhysicsSystem::Get();
  system.Register(*this);
  system.EnsureBody(*this);
}

void Rigidbody::OnDestroy() {
  if (PhysicsSystem::Alive()) PhysicsSystem::Get().Unregister(*this);
}

void Rigidbody::SetMass(float kilograms) {
  // The check precedes the assignment, so a rejected value leaves the old mass in place. Zero is
  // refused too, since Bullet treats a zero mass as a static body.
  Check::Argument(std::isfinite(kilograms) && kilograms > 0, "Rigidbody.mass must be a finite number above 0",
                  kilograms);
  mass_ = kilograms;
  if (PhysicsSystem::Get().world().IsValid(body_)) PhysicsSystem::Get().world().SetMass(body_, mass_);
}

void Rigidbody::SetDrag(float drag) {
  Check::Argument(std::isfinite(drag) && drag >= 0, "Rigidbody.drag must be a finite number not below 0",
                  drag);
  drag_ = drag;
  // The world takes both dampings in one call, so the unchanged one is passed along from its
  // field. SetAngularDrag does the same.
  if (PhysicsSystem::Get().world().IsValid(body_))
    PhysicsSystem::Get().world().SetDamping(body_, drag_, angularDrag_);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
  Check::Argument(std::isfinite(angularDrag) && angularDrag >= 0,
                  "Rigidbody.angularDrag must be a finite number not below 0", angularDrag);
  angularDrag_ = angularDrag;
  if (PhysicsSystem::Get().world().IsValid(body_))
    PhysicsSystem::Get().world().SetDamping(body_, drag_, angularDrag_);
}

void Rigidbody::SetUseGravity(bool value) {
  useGravity_ = value;
  if (PhysicsSystem::Get().world().IsValid(body_)) PhysicsSystem::Get().world().SetUseGravity(body_, value);
}

void Rigidbody::SetIsKinematic(bool value) {
  // Setting the current value again must not reach the lines below, which would stop a moving
  // body.
  if (isKinematic_ == value) return;
  isKinematic_ = value;
  PhysicsWorld& world = PhysicsSystem::Get().world();
  // Cleared before the validity test, so that a body made later also starts from rest.
  velocity_ = Vector3::zero();
  angularVelocity_ = Vector3::zero();
  if (!world.IsValid(body_)) return;
  world.SetBodyType(body_, value ? PhysicsBodyType::Kinematic : PhysicsBodyType::Dynamic);
  if (!value) {
    // Leaving kinematic starts from rest where the transform is now.
    const Transform& t = gameObjectRef().transformRef();
    world.SetPose(body_, t.position(), t.rotation());
    world.SetVelocity(body_, Vector3::zero());
    world.SetAngularVelocity(body_, Vector3::zero());
    // Recording the pose just applied keeps the next step from taking it for a move by hand.
    syncedPosition_ = t.position();
    syncedRotation_ = t.rotation();
  }
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
  // Drops bits that are not freeze flags: 5 & 126 gives 4, FreezePositionY alone.
  constraints_ = value & RigidbodyConstraints::FreezeAll;
  PhysicsWorld& world = PhysicsSystem::Get().world();
  if (!world.IsValid(body_)) return;
  // Turns a flag into a world factor, 0 for frozen and 1 for free. FreezePositionY |
  // FreezeRotationX gives linear {1, 0, 1} and angular {0, 1, 1}.
  auto axis = [&](RigidbodyConstraints flag) { return HasConstraint(constraints_, flag) ? 0.0f : 1.0f; };
  world.SetFactors(body_,
                   {axis(RigidbodyConstraints::FreezePositionX), axis(RigidbodyConstraints::FreezePositionY),
                    axis(RigidbodyConstraints::FreezePositionZ)},
                   {axis(RigidbodyConstraints::FreezeRotationX), axis(RigidbodyConstraints::FreezeRotationY),
                    axis(RigidbodyConstraints::FreezeRotationZ)});
}

Vector3 Rigidbody::velocity() const {
  if (PhysicsSystem::Alive() && PhysicsSystem::Get().world().IsValid(body_))
    return PhysicsSystem::Get().world().Velocity(body_);
  return velocity_;
}

void Rigidbody::SetVelocity(const Vector3& value) {
  Check::Argument(Finite(value), "Rigidbody.velocity must be finite");
  // Stored even when a body exists, but velocity() returns the world's value as long as that body
  // is valid.
  velocity_ = value;
  if (PhysicsSystem::Get().world().IsValid(body_)) PhysicsSystem::Get().world().SetVelocity(body_, value);
}

Vector3 Rigidbody::angularVelocity() const {
  if (PhysicsSystem::Alive() && PhysicsSystem::Get().world().IsValid(body_)) {
    return PhysicsSystem::Get().world().AngularVelocity(body_);
  }
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
  Check::Argument(Finite(value), "Rigidbody.angularVelocity must be finite");
  angularVelocity_ = value;
  if (PhysicsSystem::Get().world().IsValid(body_))
    PhysicsSystem::Get().world().SetAngularVelocity(body_, value);
}

Vector3 Rigidbody::position() const {
  PhysicsWorld& world = PhysicsSystem::Get().world();
  return world.IsValid(body_) ? world.Position(body_) : gameObjectRef().transformRef().position();
}

Quaternion Rigidbody::rotation() const {
  PhysicsWorld& world = PhysicsSystem::Get().world();
  return world.IsValid(body_) ? world.Rotation(body_) : gameObjectRef().transformRef().rotation();
}

void Rigidbody::SetPosition(const Vector3& value) {
  Check::Argument(Finite(value), "Rigidbody.position must be finite");
  Transform& t = gameObjectRef().transformRef();
  t.SetPosition(value);
  PhysicsWorld& world = PhysicsSystem::Get().world();
  // The pose is read back from the transform rather than taken from `value`, so body, transform
  // and synced pose agree even if a parent's conversion rounds it.
  if (world.IsValid(body_)) world.SetPose(body_, t.position(), t.rotation());
  syncedPosition_ = t.position();
  syncedRotation_ = t.rotation();
}

void Rigidbody::SetRotation(const Quaternion& value) {
  Check::Argument(Finite(value), "Rigidbody.rotation must be finite");
  Transform& t = gameObjectRef().transformRef();
  // Callers may pass any non-zero length: a quaternion with only w = 2 becomes w = 1.
  t.SetRotation(value.normalized());
  PhysicsWorld& world = PhysicsSystem::Get().world();
  if (world.IsValid(body_)) world.SetPose(body_, t.position(), t.rotation());
  syncedPosition_ = t.position();
  syncedRotation_ = t.rotation();
}

void Rigidbody::MovePosition(const Vector3& position) {
  Check::Argument(Finite(position), "Rigidbody.MovePosition needs a finite position");
  // Overwrites an earlier target not yet consumed, so the last call before a step wins. Position
  // and rotation are separate optionals, and setting one leaves the other as it was.
  movePosition_ = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
  Check::Argument(Finite(rotation), "Rigidbody.MoveRotation needs a finite rotation");
  moveRotation_ = rotation.normalized();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  Check::Argument(Finite(force), "Rigidbody.AddForce needs a finite force");
  PhysicsWorld& world = PhysicsSystem::Get().world();
  // Without a body the force is dropped, not saved for later as a velocity would be. AddTorque
  // behaves alike.
  if (world.IsValid(body_)) world.AddForce(body_, force, ToWorld(mode));
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  Check::Argument(Finite(torque), "Rigidbody.AddTorque needs a finite torque");
  PhysicsWorld& world = PhysicsSystem::Get().world();
  if (world.IsValid(body_)) world.AddTorque(body_, torque, ToWorld(mode));
}

bool Rigidbody::IsSleeping() const {
  PhysicsWorld& world = PhysicsSystem::Get().world();
  // No body reads as not sleeping, and the short circuit keeps an invalid id from being queried.
  return world.IsValid(body_) && world.IsSleeping(body_);
}

void Rigidbody::WakeUp() {
  PhysicsWorld& world = PhysicsSystem::Get().world();
  if (world.IsValid(body_)) world.WakeUp(body_);
}
