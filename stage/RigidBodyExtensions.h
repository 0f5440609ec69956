// Sets one component of a rigid body's linear velocity (world units a
// second), keeping the other two. A NaN is refused: the velocity stays as it
// was and "RigidBody.velocity.<axis> is NaN" is logged as an error.
//
// Main thread only.
#pragma once

#include "engine/physics/Rigidbody.h"

class RigidBodyExtensions {
 public:
  RigidBodyExtensions() = delete;

  static void SetVelocityX(Rigidbody& body, float x);
  static void SetVelocityY(Rigidbody& body, float y);
  static void SetVelocityZ(Rigidbody& body, float z);
};
