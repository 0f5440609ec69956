// A capsule collider: a cylinder with half-sphere caps, `height` long from
// end to end (caps included) along the local axis `direction` (0 = x, 1 = y,
// 2 = z), `radius` thick, around `center`, all in the object's local space.
// The scale along the axis scales the height; the larger of the two other
// axes scales the radius. The usual shape of rope bones and limbs.
//
// Main thread only.
#pragma once

#include "engine/physics/Collider.h"

class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() = default;
  CapsuleCollider(const CapsuleCollider&) = default;
  CapsuleCollider& operator=(const CapsuleCollider&) = delete;

  float radius() const { return radius_; }
  void SetRadius(float value);  // finite and >= 0
  float height() const { return height_; }
  void SetHeight(float value);  // finite and >= 0
  int32_t direction() const { return direction_; }
  void SetDirection(int32_t value);  // 0, 1 or 2
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& value);

  Bounds bounds() const override;

  PhysicsShapeDef MakeShape(const Vector3& centerInFrame, const Quaternion& rotationInFrame,
                            const Vector3& scale) const override;
  Vector3 shapeCenter() const override { return center_; }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int32_t direction_ = 1;
  Vector3 center_;

  SCINDRA_FIELDS_DERIVED(CapsuleCollider, Collider, radius_, height_, direction_, center_)
};
