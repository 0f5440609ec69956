// A helicopter prop: spins steadily about its x Euler axis from 0 (whatever
// x angle it was placed with), keeping its y and z angles; FallHelicopter
// hands it to physics.
//
// Set-up: helicopterRigidbody kinematic until the fall.
//
// Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/SerializedFields.h"

class Rigidbody;

class HelicopterController : public Script {
 public:
  Handle<Rigidbody> helicopterRigidbody;
  float rotateSpeed = 0.0f;  // degrees a second
  float angle = 0.0f;        // degrees
  Vector3 defaultEulerAngles;

  void FallHelicopter();

  void Start() override;
  void Update() override;

  SCINDRA_FIELDS(HelicopterController, helicopterRigidbody, rotateSpeed)
};
