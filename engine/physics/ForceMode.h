// How Rigidbody::AddForce and AddTorque take their vector.
#pragma once

#include "engine/reflect/SerializedFields.h"

enum class ForceMode {
  Force = 0,           // newtons, spread over the next physics step (uses the mass)
  Impulse = 1,         // newton-seconds, at once (uses the mass)
  VelocityChange = 2,  // units/second, at once (ignores the mass)
  Acceleration = 5,    // units/second², spread over the next physics step (ignores the mass)
};
SCINDRA_ENUM_NAMES(ForceMode, Force, Impulse, VelocityChange, Acceleration)
