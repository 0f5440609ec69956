// One limit of a CharacterJoint, in degrees.
#pragma once

#include "engine/reflect/SerializedFields.h"

struct SoftJointLimit {
  float limit = 0.0f;       // degrees
  float bounciness = 0.0f;  // 0 ... 1, kept for the scene data; the solver does not bounce
  float contactDistance = 0.0f;

  SCINDRA_FIELDS(SoftJointLimit, limit, bounciness, contactDistance)
};
