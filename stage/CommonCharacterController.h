// One of the people to be saved: the stage controller makes them ride with a
// caught prop (OnKinematic) or drop after a strike (OffBoxCollider,
// OffConstraints, FallAnimation).
//
// Set-up: on the person's root, with a dynamic rigid body (e.g. FreezeRotation)
// and a box collider; playerAnimation on the object of the person's animator.
//
// Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

class BoxCollider;
class PlayerAnimation;
class Rigidbody;

class CommonCharacterController : public Script {
 public:
  Handle<Rigidbody> rigidBody;
  Handle<BoxCollider> boxCollider;
  Handle<PlayerAnimation> playerAnimation;

  void OffBoxCollider();
  // Frees every position and rotation axis of the rigid body.
  void OffConstraints();
  // Physics stops moving the person; it follows its parent.
  void OnKinematic();
  void FallAnimation();

  SCINDRA_FIELDS(CommonCharacterController, rigidBody, boxCollider, playerAnimation)
};
