// A sphere collider: `radius` around `center` in the object's local space; the
// largest axis of the transform's scale scales the radius.
//
// Main thread only.
#pragma once

#include "engine/physics/Collider.h"

class SphereCollider final : public Collider {
 public:
  SphereCollider() = default;
  SphereCollider(const SphereCollider&) = default;
  SphereCollider& operator=(const SphereCollider&) = delete;

  float radius() const { return radius_; }
  void SetRadius(float value);  // finite and >= 0
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& value);

  Bounds bounds() const override;

  PhysicsShapeDef MakeShape(const Vector3& centerInFrame, const Quaternion& rotationInFrame,
                            const Vector3& scale) const override;
  Vector3 shapeCenter() const override { return center_; }

 private:
  float radius_ = 0.5f;
  Vector3 center_;

  SCINDRA_FIELDS_DERIVED(SphereCollider, Collider, radius_, center_)
};
