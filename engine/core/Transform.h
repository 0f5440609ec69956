// Position, rotation and scale of a GameObject, and its place in the tree.
//
// Frame: left-handed, y up, forward (0, 0, 1). Rotations are quaternions;
// Euler angles are in degrees, applied z first, then x, then y. Positions are
// in world units. Local values are relative to the parent; world values are
// composed on demand (parent's localToWorldMatrix * TRS(local)) and cached
// until a local value above or at the transform changes, so a change of a
// parent moves its whole subtree at once. No operation recurses over the
// depth of the tree: a chain of any length is safe.
//
// Children keep the order in which they were attached (GetChild(0) first).
// Main thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

enum class Space { World, Self };

class Transform final : public Component {
 public:
  Transform() = default;
  Transform(const Transform& other);  // copies the local pose only

  // --- Tree ----------------------------------------------------------------
  Handle<Transform> parent() const { return Handle<Transform>(parent_); }
  // Same as SetParent(parent, true).
  void SetParent(Handle<Transform> parent) { SetParent(parent, true); }
  // Re-parents (null: to the root of the object's scene). worldPositionStays
  // keeps the world position, rotation and (as far as a scale can) the
  // lossy scale; otherwise the local values are kept. Making an object a
  // child of itself or of its own descendant throws std::logic_error and
  // changes nothing. The child joins the parent's scene, is appended as the parent's last
  // child, and its activeInHierarchy follows the new parent.
  void SetParent(Handle<Transform> parent, bool worldPositionStays);
  Handle<Transform> root() const;
  int32_t childCount() const { return static_cast<int32_t>(children_.size()); }
  // Throws std::out_of_range for an index outside 0 ... childCount - 1.
  Handle<Transform> GetChild(int32_t index) const;
  // Child by name, or a path of names "a/b/c" below this transform; empty
  // when not found. Only descendants are searched (not this transform).
  Handle<Transform> Find(std::string_view path) const;
  bool IsChildOf(Handle<Transform> ancestor) const;  // true for itself too
  int32_t GetSiblingIndex() const;
  void SetSiblingIndex(int32_t index);  // clamped to the valid range
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(INT32_MAX); }
  void DetachChildren();

  // Engine fast paths (no handle lookups).
  Transform* parentRef() const { return parent_; }
  Transform& GetChildRef(int32_t index) const { return *children_[static_cast<size_t>(index)]; }

  // --- Pose --------------------------------------------------------------
  // Every setter refuses a value with a NaN or infinite component: it throws
  // std::invalid_argument naming the object and the pose stays as it was (a
  // bad value would otherwise spread to every child and to physics). A finite
  // world position that a parent scaled to zero cannot reach is ignored with
  // an error in the log.
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& value);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& value);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& value);

  Vector3 position() const;
  void SetPosition(const Vector3& value);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& value);
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
  // World scale as far as a vector can hold it: the diagonal of
  // inverse(world rotation) * world rotation-and-scale (exact unless a
  // parent's non-uniform scale skews a rotated child).
  Vector3 lossyScale() const;

  // Degrees, in 0 ... 360.
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

  // World axes of the object.
  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 right() const { return rotation() * Vector3::right(); }

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;

  // --- Moves -------------------------------------------------------------
  void Translate(const Vector3& translation, Space relativeTo = Space::Self);
  // Euler angles in degrees (z, then x, then y).
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(float xDegrees, float yDegrees, float zDegrees, Space relativeTo = Space::Self) {
    Rotate(Vector3(xDegrees, yDegrees, zDegrees), relativeTo);
  }
  void Rotate(const Vector3& axis, float angleDegrees, Space relativeTo = Space::Self);
  // Turns the object by angleDegrees about the world axis through the world
  // point: both its position and its rotation change.
  void RotateAround(const Vector3& point, const Vector3& axis, float angleDegrees);
  // Points forward at the world position, with up as close to worldUp as it can.
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());

  // --- Conversions -------------------------------------------------------
  Vector3 TransformPoint(const Vector3& localPoint) const;  // position, rotation, scale
  Vector3 InverseTransformPoint(const Vector3& worldPoint) const;
  Vector3 TransformDirection(const Vector3& localDirection) const;  // rotation only
  Vector3 InverseTransformDirection(const Vector3& worldDirection) const;
  Vector3 TransformVector(const Vector3& localVector) const;  // rotation and scale
  Vector3 InverseTransformVector(const Vector3& worldVector) const;

 private:
  friend class GameObject;
  friend class Object;
  friend struct EngineAccess;

  // Throw std::invalid_argument naming `what` unless every component is finite.
  void Require(const Vector3& value, const char* what) const;
  void Require(const Quaternion& value, const char* what) const;
  // Whether `node` is this transform or one of its descendants.
  bool IsSelfOrAncestorOf(const Transform* node) const;
  // The world matrix and rotation are cached. Every change of a local value
  // or of the parent marks the transform and its subtree; a read recomputes
  // the marked ancestors from the top down, so that reading every transform of
  // a chain costs time linear in its length. A clean transform has only clean
  // ancestors, so marking stops at a subtree that is marked already.
  void MarkWorldDirty();
  void UpdateWorld() const;

  Vector3 localPosition_ = Vector3::zero();
  Quaternion localRotation_ = Quaternion::identity();
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Matrix4x4 worldMatrix_ = Matrix4x4::identity();
  mutable Quaternion worldRotation_ = Quaternion::identity();
  mutable bool worldDirty_ = true;
};
