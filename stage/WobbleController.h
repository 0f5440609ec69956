// Rocks a target about the world z axis through this object's position, 0.25
// degrees a frame, turning back whenever its tilt is beyond 5 degrees either
// way. It starts when a stage sets isMove (after a catch) and goes on as long
// as the object exists. A target that starts tilted beyond the band turns
// back every frame and only trembles by one step.
//
// Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

class Transform;

class WobbleController : public Script {
 public:
  static constexpr float kTiltLimit = 5.0f;  // degrees

  Handle<Transform> wobbleTargetTransform;
  float rotateSpeed = 0.25f;  // degrees a frame; the sign is the direction

  bool isMove() const { return isMove_; }
  void SetIsMove(bool value) { isMove_ = value; }

  // The tilt of `target` about z, degrees in (-180, 180].
  static float SignedTiltZ(const Transform& target);

  void Update() override;

 private:
  bool isMove_ = false;

 public:
  SCINDRA_FIELDS(WobbleController, wobbleTargetTransform)
};
