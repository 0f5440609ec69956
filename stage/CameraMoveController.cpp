/*
 * Start switches following on; an empty target leaves the object where it is.
 */
#include "stage/CameraMoveController.h"

#include "engine/core/Transform.h"

void CameraMoveController::Start() { cameraMoveState = CameraMoveState::Follow; }

void CameraMoveController::LateUpdate() {
  if (cameraMoveState != CameraMoveState::Follow || !targetTransform) return;
  transform()->SetPosition(targetTransform->position() + offset);
}
