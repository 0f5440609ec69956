/*
 * Holds joint settings and tells PhysicsSystem when the constraint built from them is out of date.
 * Setters store the value and go through MarkChanged, which asks for a rebuild once the joint is
 * registered; before that the settings just wait for the first build. CharacterJoint adds its
 * limits through FillLimits.
 */
#include "engine/physics/Joint.h"

#include <cmath>

#include "engine/core/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/log/Checks.h"
#include "engine/math/Finite.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace {

// Overloads the vector check, so ChangeFinite can take limits as well as vectors.
bool Finite(const SoftJointLimit& l) {
  return std::isfinite(l.limit) && std::isfinite(l.bounciness) && std::isfinite(l.contactDistance);
}

}  // namespace

// --- Joint --------------------------------------------------------------------

Joint::Joint() = default;

// Copies settings only. The constraint and body ids, dirty_ and registered_ keep their defaults,
// so the copy never refers to the original's constraint.
Joint::Joint(const Joint& other)
    : Component(other),
      connectedBody_(other.connectedBody_),
      anchor_(other.anchor_),
      connectedAnchor_(other.connectedAnchor_),
      autoConfigureConnectedAnchor_(other.autoConfigureConnectedAnchor_),
      axis_(other.axis_),
      enableCollision_(other.enableCollision_) {}

Joint::~Joint() {
  if (registered_ && PhysicsSystem::Alive()) PhysicsSystem::Get().Unregister(*this);
}

void Joint::Awake() {
  PhysicsSystem& system = PhysicsSystem::Get();
  system.Register(*this);
  dirty_ = true;  // built at the next step, once every body of a loaded tree exists
}

void Joint::OnDestroy() {
  if (PhysicsSystem::Alive()) PhysicsSystem::Get().Unregister(*this);
}

// Points a copied joint at the matching body of its own tree, where the remap has one.
void Joint::RemapHandles(const HandleRemap& remap) { remap.Apply(connectedBody_); }

bool Joint::isBuilt() const { return PhysicsSystem::Alive() && PhysicsSystem::Get().world().IsValid(joint_); }

template <class T>
void Joint::ChangeFinite(T& setting, const T& value, const char* what) {
  // Tested before the assignment, so a NaN or infinite value leaves both the setting and the
  // existing constraint alone.
  if (!Finite(value)) [[unlikely]]
    Check::FailArgument(std::string(what) + " must be finite");
  Change(setting, value);
}

void Joint::MarkChanged() {
  // The flag is set even when unregistered, so that a change made before Awake is not lost.
  dirty_ = true;
  if (registered_) PhysicsSystem::Get().RebuildJoint(*this);
}

// There is no comparison with the old value: setting the same body again also asks for a rebuild.
void Joint::SetConnectedBody(Handle<Rigidbody> body) { Change(connectedBody_, body); }

void Joint::SetAnchor(const Vector3& value) { ChangeFinite(anchor_, value, "Joint.anchor"); }

void Joint::SetConnectedAnchor(const Vector3& value) {
  ChangeFinite(connectedAnchor_, value, "Joint.connectedAnchor");
}

void Joint::SetAutoConfigureConnectedAnchor(bool value) { Change(autoConfigureConnectedAnchor_, value); }

void Joint::SetAxis(const Vector3& value) { ChangeFinite(axis_, value, "Joint.axis"); }

void Joint::SetEnableCollision(bool value) { Change(enableCollision_, value); }

// --- CharacterJoint -------------------------------------------------------------

CharacterJoint::CharacterJoint() = default;

void CharacterJoint::SetSwingAxis(const Vector3& value) {
  ChangeFinite(swingAxis_, value, "CharacterJoint.swingAxis");
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& value) {
  // Each limit setter asks for its own rebuild, so changing all four on a registered joint asks
  // four times.
  ChangeFinite(lowTwistLimit_, value, "CharacterJoint.lowTwistLimit");
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& value) {
  ChangeFinite(highTwistLimit_, value, "CharacterJoint.highTwistLimit");
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& value) {
  ChangeFinite(swing1Limit_, value, "CharacterJoint.swing1Limit");
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& value) {
  ChangeFinite(swing2Limit_, value, "CharacterJoint.swing2Limit");
}

void CharacterJoint::FillLimits(PhysicsJointDef& def) const {
  def.swingAxis = swingAxis_;
  def.lowTwistLimit = lowTwistLimit_.limit;
  def.highTwistLimit = highTwistLimit_.limit;
  def.swing1Limit = swing1Limit_.limit;
  def.swing2Limit = swing2Limit_.limit;
}
