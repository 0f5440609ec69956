#include "stage/WobbleController.h"

#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

float WobbleController::SignedTiltZ(const Transform& target) {
  float z = target.eulerAngles().z;  // [0, 360)
  while (z > 180.0f) z -= 360.0f;
  while (z <= -180.0f) z += 360.0f;
  return z;
}

void WobbleController::Update() {
  if (!isMove_ || !wobbleTargetTransform) return;
  const float tilt = SignedTiltZ(*wobbleTargetTransform);
  if (tilt > kTiltLimit || tilt < -kTiltLimit) rotateSpeed = -rotateSpeed;
  wobbleTargetTransform->RotateAround(transform()->position(), Vector3(0.0f, 0.0f, 1.0f), rotateSpeed);
}
