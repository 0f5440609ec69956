/*
 * Keeps the transform tree and each transform's pose, with the local position, rotation and scale
 * as the source and the world matrix and rotation as a cache. Setters write local values,
 * converting world input through the parent, and call MarkWorldDirty; readers call UpdateWorld,
 * which rebuilds the cache on demand. Both rely on one invariant: below a marked transform,
 * everything is marked as well. SetParent changes the links at both ends, keeps the root list,
 * scene and active state in line, and can restore the world pose afterwards.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/EngineState.h"
#include "engine/log/Checks.h"
#include "engine/math/Finite.h"

using namespace engine_detail;

// Copies the local pose only. Parent and child links are not taken over, so the copy must be
// placed in the tree separately.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

// --- Tree ------------------------------------------------------------------

void Transform::SetParent(Handle<Transform> parentHandle, bool worldPositionStays) {
  Transform* newParent = parentHandle.Get();
  // Setting the same parent again changes nothing, so the place among the siblings is kept.
  if (newParent == parent_) return;
  GameObject& self = gameObjectRef();
  if (EngineAccess::destroying(self)) return;
  if (newParent != nullptr) {
    // Checked before any link changes, so a refused call leaves the tree as it was. A cycle would
    // make the walks up parent_, as in root(), endless.
    Check::State(!IsSelfOrAncestorOf(newParent), [&] {
      return "SetParent: '" + self.name() + "' cannot become a child of '" + newParent->name() +
             "', which is itself or one of its descendants";
    });
    if (EngineAccess::destroying(newParent->gameObjectRef())) return;
  }

  // Must be read before relinking: afterwards the same calls would combine the local pose with the
  // new parent.
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  const Vector3 worldScale = lossyScale();

  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  } else {
    RemoveRoot(&self);
  }
  parent_ = newParent;
  // Needed even when the local pose stays as it is, since the same local values mean another world
  // pose under another parent.
  MarkWorldDirty();
  if (newParent != nullptr) {
    newParent->children_.push_back(this);
    const int scene = newParent->gameObjectRef().sceneHandle();
    // The whole subtree moves to the new parent's scene. A transform that becomes a root stays in
    // the scene it had.
    if (scene != self.sceneHandle()) EngineAccess::SetSceneRecursive(self, scene);
  } else {
    AddRoot(&self);
  }

  if (worldPositionStays) {
    // Under a parent scaled to zero the position may be declined; the old local position then
    // remains.
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    if (newParent == nullptr) {
      localScale_ = worldScale;
    } else {
      const Vector3 parentScale = newParent->lossyScale();
      // Undoes the parent's scale axis by axis: world scale 6 under a parent scale of 2 gives
      // local 3. Where the parent's scale is 0 no local value can restore the world scale, so the
      // old local one is kept.
      auto divide = [](float a, float b, float keep) { return b != 0.0f ? a / b : keep; };
      localScale_ = {divide(worldScale.x, parentScale.x, localScale_.x),
                     divide(worldScale.y, parentScale.y, localScale_.y),
                     divide(worldScale.z, parentScale.z, localScale_.z)};
    }
    MarkWorldDirty();
  }
  // Comes last, so that whatever follows from the change of active state finds the new parent and
  // pose in place.
  EngineAccess::SetActiveInHierarchy(self);
}

bool Transform::IsSelfOrAncestorOf(const Transform* node) const {
  // Two walks in step, one up from `node` towards the root, one down through
  // this subtree; whichever ends first decides. The cost is that of the
  // shorter walk, so building a chain top-down (a childless transform joins)
  // or bottom-up (a subtree joins a root) costs a step per object.
  thread_local std::vector<std::pair<const Transform*, size_t>> down;
  // The buffer is reused between calls to spare allocations, so leftovers of the previous walk
  // must go first.
  down.clear();
  down.emplace_back(this, 0);
  const Transform* up = node;
  while (true) {
    if (up == this) return true;
    if (up == nullptr) return false;
    up = up->parent_;
    // One step down: the next unvisited node in pre-order.
    while (!down.empty() && down.back().second == down.back().first->children_.size()) down.pop_back();
    // The subtree is used up without meeting `node`. For a childless transform this happens in the
    // first round, however deep `node` lies.
    if (down.empty()) return false;
    const Transform* next = down.back().first->children_[down.back().second++];
    if (next == node) return true;
    down.emplace_back(next, 0);
  }
}

void Transform::MarkWorldDirty() {
  // Relies on the subtree being marked already, so several moves between two reads walk the
  // subtree only once.
  if (worldDirty_) return;
  worldDirty_ = true;
  if (children_.empty()) return;
  thread_local std::vector<Transform*> stack;
  stack.assign(children_.begin(), children_.end());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    // A marked transform has a marked subtree already.
    if (t->worldDirty_) continue;
    t->worldDirty_ = true;
    stack.insert(stack.end(), t->children_.begin(), t->children_.end());
  }
}

void Transform::UpdateWorld() const {
  if (!worldDirty_) return;
  // The marked ancestors, nearest first; then composed from the top down,
  // each as its parent's world matrix times its own local one.
  thread_local std::vector<const Transform*> chain;
  chain.clear();
  // Stops at the first clean ancestor, whose world matrix is valid as it stands; by the invariant
  // nothing above it is marked. If A, its child B and B's child C are marked, reading C collects
  // C, B, A and composes A, B, C. Other children of B stay marked until they are read.
  for (const Transform* t = this; t != nullptr && t->worldDirty_; t = t->parent_) chain.push_back(t);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Transform& t = **it;
    const Matrix4x4 local = Matrix4x4::TRS(t.localPosition_, t.localRotation_, t.localScale_);
    if (t.parent_ != nullptr) {
      t.worldMatrix_ = t.parent_->worldMatrix_ * local;
      t.worldRotation_ = t.parent_->worldRotation_ * t.localRotation_;
    } else {
      t.worldMatrix_ = local;
      t.worldRotation_ = t.localRotation_;
    }
    // Cleared only after the matrix is stored, and parents before children, so each product uses a
    // parent that is up to date.
    t.worldDirty_ = false;
  }
}

Handle<Transform> Transform::root() const {
  const Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return Handle<Transform>(const_cast<Transform*>(t));
}

Handle<Transform> Transform::GetChild(int32_t index) const {
  Check::Index(index, childCount(), [&] { return "Transform::GetChild on '" + name() + "'"; });
  return Handle<Transform>(children_[static_cast<size_t>(index)]);
}

// The path is relative to this transform, as in "Arm/Hand". Empty parts are skipped, so
// "/Arm//Hand" finds the same transform, and a path without a single name gives an empty handle.
Handle<Transform> Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    // The first child with the name wins and there is no going back: if the first "Arm" has no
    // "Hand", a second "Arm" is not tried.
    for (const Transform* child : current->children_) {
      if (child->name() == part) {
        next = child;
        break;
      }
    }
    if (next == nullptr) return {};
    current = next;
  }
  if (current == this) return {};
  return Handle<Transform>(const_cast<Transform*>(current));
}

// A transform counts as a child of itself here, since the walk starts at this one.
bool Transform::IsChildOf(Handle<Transform> ancestor) const {
  const Transform* target = ancestor.Get();
  if (target == nullptr) return false;
  for (const Transform* t = this; t != nullptr; t = t->parent_)
    if (t == target) return true;
  return false;
}

int32_t Transform::GetSiblingIndex() const {
  if (parent_ == nullptr) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int32_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int32_t index) {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  // Clamped after the removal, so the size excludes this transform: among 4 siblings, index 99
  // becomes 3, the last place, and a negative index becomes 0. The order has no part in the pose,
  // so nothing is marked.
  const auto clamped =
      static_cast<size_t>(std::clamp<int64_t>(index, 0, static_cast<int64_t>(siblings.size())));
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(clamped), this);
}

void Transform::DetachChildren() {
  // Walks a copy because SetParent erases each child from children_ during the loop.
  const std::vector<Transform*> children = children_;
  for (Transform* child : children) child->SetParent(Handle<Transform>(), true);
}

// --- Pose ------------------------------------------------------------------

void Transform::Require(const Vector3& v, const char* what) const {
  // Setters call this before they store anything, so a refused value leaves the old pose intact.
  // One NaN in a local pose would spread through the matrix products to the whole subtree.
  if (!Finite(v)) [[unlikely]]
    Check::FailArgument(std::string("Transform '") + name() + "': " + what + " (" + Check::ValueText(v.x) +
                        ", " + Check::ValueText(v.y) + ", " + Check::ValueText(v.z) + ") is not finite");
}

void Transform::Require(const Quaternion& q, const char* what) const {
  if (!Finite(q)) [[unlikely]]
    Check::FailArgument(std::string("Transform '") + name() + "': " + what + " is not finite");
}

void Transform::SetLocalPosition(const Vector3& value) {
  Require(value, "local position");
  localPosition_ = value;
  MarkWorldDirty();
}
void Transform::SetLocalRotation(const Quaternion& value) {
  Require(value, "local rotation");
  localRotation_ = value;
  MarkWorldDirty();
}
void Transform::SetLocalScale(const Vector3& value) {
  Require(value, "local scale");
  localScale_ = value;
  MarkWorldDirty();
}

Matrix4x4 Transform::localToWorldMatrix() const {
  UpdateWorld();
  return worldMatrix_;
}

// The inverse is computed on every call, not cached; for many conversions in a row, fetch it once.
Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

Vector3 Transform::position() const {
  // Goes through the parent's matrix only, so reading the position does not rebuild this
  // transform's own cache.
  return parent_ != nullptr ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& value) {
  Require(value, "position");
  // With the parent at x = 10 and scaled by 2, unrotated, a world x of 16 becomes a local x of 3.
  const Vector3 local = parent_ != nullptr ? parent_->worldToLocalMatrix().MultiplyPoint3x4(value) : value;
  // A finite position that a parent scaled to zero cannot reach: nothing the
  // caller could have checked, so it is declined rather than thrown.
  if (!Finite(local)) {
    Check::Decline(
        "Transform '" + name() + "': position (" + Check::ValueText(value.x) + ", " +
        Check::ValueText(value.y) + ", " + Check::ValueText(value.z) +
        ") cannot be reached in the parent's space (is a parent scaled to zero?); it was ignored.");
    return;
  }
  localPosition_ = local;
  MarkWorldDirty();
}

Quaternion Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

void Transform::SetRotation(const Quaternion& value) {
  Require(value, "rotation");
  // UpdateWorld composes world = parent * local, so local = inverse(parent) * world; the order of
  // the factors matters.
  localRotation_ = parent_ != nullptr ? Quaternion::Inverse(parent_->rotation()) * value : value;
  MarkWorldDirty();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
  SetPosition(p);
  SetRotation(r);
}

Vector3 Transform::lossyScale() const {
  if (parent_ == nullptr) return localScale_;
  // Rotation-and-scale of the world matrix, seen from the world rotation.
  const Matrix4x4 unrotated = Matrix4x4::Rotate(Quaternion::Inverse(rotation())) * localToWorldMatrix();
  // Takes the diagonal only; shear from a rotated child under an unevenly scaled parent is
  // dropped. A child of scale 1 turned 90 degrees about z under a parent scale of (2, 1, 1) reads
  // (1, 2, 1), because its y axis lies along the parent's x.
  return {unrotated(0, 0), unrotated(1, 1), unrotated(2, 2)};
}

// --- Moves -----------------------------------------------------------------

void Transform::Translate(const Vector3& translation, Space relativeTo) {
  // In own space the offset is turned but not scaled: one unit forward is one world unit, whatever
  // the scale.
  if (relativeTo == Space::World)
    SetPosition(position() + translation);
  else
    SetPosition(position() + TransformDirection(translation));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  const Quaternion turn = Quaternion::Euler(eulerDegrees);
  // A factor on the right turns about the transform's own axes, one on the left about the world's.
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * turn);
  else
    SetRotation(turn * rotation());
}

void Transform::Rotate(const Vector3& axis, float angleDegrees, Space relativeTo) {
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angleDegrees, axis));
  else
    SetRotation(Quaternion::AngleAxis(angleDegrees, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angleDegrees) {
  const Quaternion turn = Quaternion::AngleAxis(angleDegrees, axis);
  // Swings the offset from the point: around the origin, (1, 0, 0) turned 180 degrees about y
  // lands on (-1, 0, 0). The rotation below then turns the object by the same amount, so it keeps
  // its side towards the point.
  SetPosition(point + turn * (position() - point));
  SetRotation(turn * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  const Vector3 direction = worldPosition - position();
  // A target at the own position gives no direction to face, so the rotation is kept.
  if (direction.sqrMagnitude() == 0.0f) return;
  SetRotation(Quaternion::LookRotation(direction, worldUp));
}

// --- Conversions -----------------------------------------------------------

Vector3 Transform::TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return worldToLocalMatrix().MultiplyPoint3x4(p);
}
// Directions are only rotated, vectors are also scaled, and points are moved as well. At x = 10
// with scale 2 and no rotation, (1, 0, 0) becomes x = 1 as a direction, 2 as a vector and 12 as a
// point.
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
  return Quaternion::Inverse(rotation()) * d;
}
Vector3 Transform::TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  return worldToLocalMatrix().MultiplyVector(v);
}
