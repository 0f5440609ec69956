// The hammer of stage 1: on its first contact with the hook it reports to
// Stage1Controller::i, a catch with its own transform (and only then turns
// kinematic), a strike with nothing. After that first contact it reports
// nothing more.
//
// Set-up: the hammer object has scale 1 (it becomes the hook's child), a
// dynamic rigid body (hammerRigidbody) and a solid collider.
//
// Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

class Rigidbody;

class HammerController : public Script {
 public:
  Handle<Rigidbody> hammerRigidbody;

  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(Collision& collision) override;

 private:
  bool isHooked = false;

 public:
  SCINDRA_FIELDS(HammerController, hammerRigidbody)
};
