/*
 * Lets the prism's first contact with the hook decide what the stage hears: a trigger contact is a
 * catch, a solid collision a strike, with isHooked shared by both handlers.
 */
#include "stage/PrismController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "stage/HookTag.h"
#include "stage/Stage8Controller.h"

void PrismController::OnTriggerEnter(Collider& other) {
  if (isHooked || !other.CompareTag(kHookTag)) return;
  isHooked = true;
  // GetChild(0) below needs a child. Without one the contact still counts as used, and the body
  // still turns kinematic.
  if (transform()->childCount() == 0) {
    Debug::LogError(gameObjectRef().name() +
                    ": the prism has no child for the hook to lift; the catch is not reported");
  } else if (Stage8Controller::i) {
    Stage8Controller::i->CollectPosition(transform()->GetChild(0));
  }
  if (boardRigidbody) boardRigidbody->SetIsKinematic(true);
}

void PrismController::OnCollisionEnter(Collision& collision) {
  if (isHooked || !IsHookObject(collision)) return;
  isHooked = true;
  if (Stage8Controller::i) Stage8Controller::i->UnCollectPosition();
}
