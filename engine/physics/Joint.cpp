#include "engine/physics/Joint.h"

#include <cmath>

#include "engine/core/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/math/Finite.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace {

bool CheckVector(const Vector3& v, const char* what) {
  if (Finite(v)) return true;
  Debug::LogError(std::string("Joint.") + what + " must be finite");
  return false;
}

bool CheckLimit(const SoftJointLimit& l, const char* what) {
  if (std::isfinite(l.limit) && std::isfinite(l.bounciness) && std::isfinite(l.contactDistance)) return true;
  Debug::LogError(std::string("CharacterJoint.") + what + " must be finite");
  return false;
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
  if (!CheckVector(value, "anchor")) return;
  anchor_ = value;
  MarkChanged();
}

void Joint::SetConnectedAnchor(const Vector3& value) {
  if (!CheckVector(value, "connectedAnchor")) return;
  connectedAnchor_ = value;
  MarkChanged();
}

void Joint::SetAutoConfigureConnectedAnchor(bool value) {
  autoConfigureConnectedAnchor_ = value;
  MarkChanged();
}

void Joint::SetAxis(const Vector3& value) {
  if (!CheckVector(value, "axis")) return;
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
  if (!CheckVector(value, "swingAxis")) return;
  swingAxis_ = value;
  MarkChanged();
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& value) {
  if (!CheckLimit(value, "lowTwistLimit")) return;
  lowTwistLimit_ = value;
  MarkChanged();
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& value) {
  if (!CheckLimit(value, "highTwistLimit")) return;
  highTwistLimit_ = value;
  MarkChanged();
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& value) {
  if (!CheckLimit(value, "swing1Limit")) return;
  swing1Limit_ = value;
  MarkChanged();
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& value) {
  if (!CheckLimit(value, "swing2Limit")) return;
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
