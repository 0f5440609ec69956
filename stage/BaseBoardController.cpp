/*
 * Whichever handler first meets the hook sets isHooked, and from then on both return early, so a
 * strike rules out a later catch and the reverse.
 */
#include "stage/BaseBoardController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "stage/HookTag.h"

void BaseBoardController::OnTriggerEnter(Collider& other) {
  if (isHooked || !other.CompareTag(kHookTag)) return;
  isHooked = true;
  if (boardRigidbody) boardRigidbody->SetIsKinematic(true);
}

void BaseBoardController::OnCollisionEnter(Collision& collision) {
  if (isHooked || !IsHookObject(collision)) return;
  isHooked = true;
}
