#include "stage/WobbleController.h"

#include <cmath>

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
  // The rotation is composed anew every frame, so the reading carries a little
  // rounding noise: 20 steps back from 5.25 read 5.00001 and would turn the
  // rock around at the top of the band. Compare at a thousandth of a degree.
  const float tilt = std::round(SignedTiltZ(*wobbleTargetTransform) * 1000.0f) / 1000.0f;
  if (tilt > kTiltLimit || tilt < -kTiltLimit) rotateSpeed = -rotateSpeed;
  wobbleTargetTransform->RotateAround(transform()->position(), Vector3(0.0f, 0.0f, 1.0f), rotateSpeed);
}
