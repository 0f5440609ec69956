/*
 * Replaces one velocity component by reading the whole vector, changing it and writing it back.
 */
#include "stage/RigidBodyExtensions.h"

#include <cmath>

#include "engine/log/Debug.h"

void RigidBodyExtensions::SetVelocityX(Rigidbody& body, float x) {
  // Tested before the body is touched: NaN carries through arithmetic, so one stored component
  // could spoil the positions worked out from it.
  if (std::isnan(x)) {
    Debug::LogError("RigidBody.velocity.x is NaN");
    return;
  }
  Vector3 v = body.velocity();
  v.x = x;
  body.SetVelocity(v);
}

void RigidBodyExtensions::SetVelocityY(Rigidbody& body, float y) {
  if (std::isnan(y)) {
    Debug::LogError("RigidBody.velocity.y is NaN");
    return;
  }
  Vector3 v = body.velocity();
  v.y = y;
  body.SetVelocity(v);
}

void RigidBodyExtensions::SetVelocityZ(Rigidbody& body, float z) {
  if (std::isnan(z)) {
    Debug::LogError("RigidBody.velocity.z is NaN");
    return;
  }
  Vector3 v = body.velocity();
  v.z = z;
  body.SetVelocity(v);
}
