// The base of the hookable boards. A trigger contact with a "Hook" object is
// a catch (the board turns kinematic, so that it rides on the hook), a solid
// collision with one is a strike (the board stays under physics). The board
// reacts to the hook only once. It reports nothing itself: the per-stage
// boards call these handlers and then tell their stage.
//
// Set-up: the board object has scale 1 (the people become its children; put
// the visual on a scaled child), a dynamic rigid body (boardRigidbody) and a
// solid collider.
//
// Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

class Rigidbody;

class BaseBoardController : public Script {
 public:
  Handle<Rigidbody> boardRigidbody;

  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(Collision& collision) override;

  bool IsHooked() const { return isHooked; }

 private:
  bool isHooked = false;

 public:
  SCINDRA_FIELDS(BaseBoardController, boardRigidbody)
};
