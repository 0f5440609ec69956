/*
 * Applies initForce once, at start; without a rigidBody nothing happens.
 */
#include "stage/WeightController.h"

#include "engine/physics/ForceMode.h"
#include "engine/physics/Rigidbody.h"

void WeightController::Start() {
  if (rigidBody) rigidBody->AddForce(initForce, ForceMode::Impulse);
}
