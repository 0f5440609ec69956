/*
 * Each call passes one change on to a component of the person and does nothing when that handle is
 * empty, so a person lacking one part still gets the other changes.
 */
#include "stage/CommonCharacterController.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RigidbodyConstraints.h"
#include "stage/PlayerAnimation.h"

void CommonCharacterController::OffBoxCollider() {
  if (boxCollider) boxCollider->SetEnabled(false);
}

void CommonCharacterController::OffConstraints() {
  if (rigidBody) rigidBody->SetConstraints(RigidbodyConstraints::None);
}

void CommonCharacterController::OnKinematic() {
  if (rigidBody) rigidBody->SetIsKinematic(true);
}

void CommonCharacterController::FallAnimation() {
  if (playerAnimation) playerAnimation->FallAnimation();
}
