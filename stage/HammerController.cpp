/*
 * The kind of contact decides the outcome: a trigger contact with the hook is a catch, a solid
 * collision is a strike. Both handlers share isHooked, so whichever runs first shuts out the
 * other.
 */
#include "stage/HammerController.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "stage/HookTag.h"
#include "stage/Stage1Controller.h"

void HammerController::OnTriggerEnter(Collider& other) {
  if (isHooked || !other.CompareTag(kHookTag)) return;
  isHooked = true;
  if (Stage1Controller::i) Stage1Controller::i->CollectPosition(transform());
  if (hammerRigidbody) hammerRigidbody->SetIsKinematic(true);
}

void HammerController::OnCollisionEnter(Collision& collision) {
  if (isHooked || !IsHookObject(collision)) return;
  isHooked = true;
  if (Stage1Controller::i) Stage1Controller::i->UnCollectPosition();
}
