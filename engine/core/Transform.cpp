#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <stdexcept>

#include "engine/core/EngineState.h"
#include "engine/log/Debug.h"

using namespace engine_detail;

Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

// --- Tree ------------------------------------------------------------------

void Transform::SetParent(Handle<Transform> parentHandle, bool worldPositionStays) {
  Transform* newParent = parentHandle.Get();
  if (newParent == parent_) return;
  GameObject& self = gameObjectRef();
  if (EngineAccess::destroying(self)) return;
  if (newParent != nullptr) {
    for (Transform* t = newParent; t != nullptr; t = t->parent_) {
      if (t == this) {
        Debug::LogError("SetParent: '" + self.name() + "' cannot become a child of '" + newParent->name() +
                        "', which is itself or one of its descendants.");
        return;
      }
    }
    if (EngineAccess::destroying(newParent->gameObjectRef())) return;
  }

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
  if (newParent != nullptr) {
    newParent->children_.push_back(this);
    const int scene = newParent->gameObjectRef().sceneHandle();
    if (scene != self.sceneHandle()) EngineAccess::SetSceneRecursive(self, scene);
  } else {
    AddRoot(&self);
  }

  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    if (newParent == nullptr) {
      localScale_ = worldScale;
    } else {
      const Vector3 parentScale = newParent->lossyScale();
      auto divide = [](float a, float b, float keep) { return b != 0.0f ? a / b : keep; };
      localScale_ = {divide(worldScale.x, parentScale.x, localScale_.x),
                     divide(worldScale.y, parentScale.y, localScale_.y),
                     divide(worldScale.z, parentScale.z, localScale_.z)};
    }
  }
  EngineAccess::SetActiveInHierarchy(self);
}

Handle<Transform> Transform::root() const {
  const Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return Handle<Transform>(const_cast<Transform*>(t));
}

Handle<Transform> Transform::GetChild(int32_t index) const {
  if (index < 0 || index >= childCount())
    throw std::out_of_range("Transform::GetChild(" + std::to_string(index) + ") on '" + name() + "', which has " +
                            std::to_string(childCount()) + " children");
  return Handle<Transform>(children_[static_cast<size_t>(index)]);
}

Handle<Transform> Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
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
  const auto clamped = static_cast<size_t>(std::clamp<int64_t>(index, 0, static_cast<int64_t>(siblings.size())));
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(clamped), this);
}

void Transform::DetachChildren() {
  const std::vector<Transform*> children = children_;
  for (Transform* child : children) child->SetParent(Handle<Transform>(), true);
}

// --- Pose ------------------------------------------------------------------

bool Transform::Accept(const Vector3& v, const char* what) const {
  if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return true;
  Debug::LogError(std::string("Transform '") + name() + "': " + what + " (" + std::to_string(v.x) + ", " +
                  std::to_string(v.y) + ", " + std::to_string(v.z) + ") is not finite; it was ignored.");
  return false;
}

bool Transform::Accept(const Quaternion& q, const char* what) const {
  if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w)) return true;
  Debug::LogError(std::string("Transform '") + name() + "': " + what + " is not finite; it was ignored.");
  return false;
}

void Transform::SetLocalPosition(const Vector3& value) {
  if (Accept(value, "local position")) localPosition_ = value;
}
void Transform::SetLocalRotation(const Quaternion& value) {
  if (Accept(value, "local rotation")) localRotation_ = value;
}
void Transform::SetLocalScale(const Vector3& value) {
  if (Accept(value, "local scale")) localScale_ = value;
}

Matrix4x4 Transform::localToWorldMatrix() const {
  const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ != nullptr ? parent_->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

Vector3 Transform::position() const {
  return parent_ != nullptr ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& value) {
  if (!Accept(value, "position")) return;
  const Vector3 local = parent_ != nullptr ? parent_->worldToLocalMatrix().MultiplyPoint3x4(value) : value;
  if (Accept(local, "position in the parent's space (is a parent scaled to zero?)")) localPosition_ = local;
}

Quaternion Transform::rotation() const {
  return parent_ != nullptr ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& value) {
  if (!Accept(value, "rotation")) return;
  localRotation_ = parent_ != nullptr ? Quaternion::Inverse(parent_->rotation()) * value : value;
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
  SetPosition(p);
  SetRotation(r);
}

Vector3 Transform::lossyScale() const {
  if (parent_ == nullptr) return localScale_;
  // Rotation-and-scale of the world matrix, seen from the world rotation.
  const Matrix4x4 unrotated = Matrix4x4::Rotate(Quaternion::Inverse(rotation())) * localToWorldMatrix();
  return {unrotated(0, 0), unrotated(1, 1), unrotated(2, 2)};
}

// --- Moves -----------------------------------------------------------------

void Transform::Translate(const Vector3& translation, Space relativeTo) {
  if (relativeTo == Space::World)
    SetPosition(position() + translation);
  else
    SetPosition(position() + TransformDirection(translation));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  const Quaternion turn = Quaternion::Euler(eulerDegrees);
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
  SetPosition(point + turn * (position() - point));
  SetRotation(turn * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  const Vector3 direction = worldPosition - position();
  if (direction.sqrMagnitude() == 0.0f) return;
  SetRotation(Quaternion::LookRotation(direction, worldUp));
}

// --- Conversions -----------------------------------------------------------

Vector3 Transform::TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
Vector3 Transform::TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().MultiplyVector(v); }
