// A weight launched on its first frame by an impulse (an instant change of
// momentum, newton seconds).
//
// Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/SerializedFields.h"

class Rigidbody;

class WeightController : public Script {
 public:
  Handle<Rigidbody> rigidBody;
  Vector3 initForce;

  void Start() override;

  SCINDRA_FIELDS(WeightController, rigidBody, initForce)
};
