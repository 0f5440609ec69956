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

bool FiniteLimit(const SoftJointLimit& l) {
  return std::isfinite(l.limit) && std::isfinite(l.bounciness) && std::isfinite(l.contactDistance);
}

}  // namespace

// --- Joint --------------------------------------------------------------------

Joint::Joint() = default;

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

void Joint::RemapHandles(const HandleRemap& remap) { remap.Apply(connectedBody_); }

bool Joint::isBuilt() const { return PhysicsSystem::Alive() && PhysicsSystem::Get().world().IsValid(joint_); }

void Joint::MarkChanged() {
  dirty_ = true;
  if (registered_) PhysicsSystem::Get().RebuildJoint(*this);
}

void Joint::SetConnectedBody(Handle<Rigidbody> body) {
  connectedBody_ = body;
  MarkChanged();
}

void Joint::SetAnchor(const Vector3& value) {
  Check::Argument(Finite(value), "Joint.anchor must be finite");
  anchor_ = value;
  MarkChanged();
}

void Joint::SetConnectedAnchor(const Vector3& value) {
  Check::Argument(Finite(value), "Joint.connectedAnchor must be finite");
  connectedAnchor_ = value;
  MarkChanged();
}

void Joint::SetAutoConfigureConnectedAnchor(bool value) {
  autoConfigureConnectedAnchor_ = value;
  MarkChanged();
}

void Joint::SetAxis(const Vector3& value) {
  Check::Argument(Finite(value), "Joint.axis must be finite");
  axis_ = value;
  MarkChanged();
}

void Joint::SetEnableCollision(bool value) {
  enableCollision_ = value;
  MarkChanged();
}

// --- CharacterJoint -------------------------------------------------------------

CharacterJoint::CharacterJoint() = default;

void CharacterJoint::SetSwingAxis(const Vector3& value) {
  Check::Argument(Finite(value), "CharacterJoint.swingAxis must be finite");
  swingAxis_ = value;
  MarkChanged();
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& value) {
  Check::Argument(FiniteLimit(value), "CharacterJoint.lowTwistLimit must be finite");
  lowTwistLimit_ = value;
  MarkChanged();
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& value) {
  Check::Argument(FiniteLimit(value), "CharacterJoint.highTwistLimit must be finite");
  highTwistLimit_ = value;
  MarkChanged();
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& value) {
  Check::Argument(FiniteLimit(value), "CharacterJoint.swing1Limit must be finite");
  swing1Limit_ = value;
  MarkChanged();
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& value) {
  Check::Argument(FiniteLimit(value), "CharacterJoint.swing2Limit must be finite");
  swing2Limit_ = value;
  MarkChanged();
}

void CharacterJoint::FillLimits(PhysicsJointDef& def) const {
  def.swingAxis = swingAxis_;
  def.lowTwistLimit = lowTwistLimit_.limit;
  def.highTwistLimit = highTwistLimit_.limit;
  def.swing1Limit = swing1Limit_.limit;
  def.swing2Limit = swing2Limit_.limit;
}
