// The prism of stage 8: on its first contact with the hook it reports to
// Stage8Controller::i, a catch with the transform of its first child (which
// the hook lifts and the people ride on; the prism then turns kinematic), a
// strike with nothing. After that first contact it reports nothing more.
//
// Set-up: the prism has a dynamic rigid body (boardRigidbody) and a solid
// collider; its first child has scale 1 and no collider of its own.
//
// Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

class Rigidbody;

class PrismController : public Script {
 public:
  Handle<Rigidbody> boardRigidbody;

  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(Collision& collision) override;

 private:
  bool isHooked = false;

 public:
  SCINDRA_FIELDS(PrismController, boardRigidbody)
};
