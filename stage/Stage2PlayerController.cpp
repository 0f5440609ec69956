/*
 * Moves the walker each frame while its state is Walk; turning playerTransform leaves walkVector
 * as it is.
 */
#include "stage/Stage2PlayerController.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Stage2PlayerController::Start() { playerState = PlayerState::Walk; }

void Stage2PlayerController::Update() {
  if (playerState != PlayerState::Walk) return;
  transform()->SetPosition(transform()->position() + walkVector * walkSpeed * Time::deltaTime());
}

void Stage2PlayerController::RotatePlayer(Vector2 beforePoint, Vector2 dragPoint) {
  if (!playerTransform) return;
  Vector3 euler = playerTransform->eulerAngles();
  // A drag from x 100 to 130 adds -30 degrees.
  euler.z += beforePoint.x - dragPoint.x;
  playerTransform->SetEulerAngles(euler);
}
