/*
 * Turns pointer events into from-to pairs for the walker; beforePoint carries the last handled
 * position between events.
 */
#include "stage/Stage2TouchController.h"

#include "engine/core/Input.h"
#include "stage/Stage2Controller.h"
#include "stage/Stage2PlayerController.h"

namespace {
Vector2 Pointer() {
  const Vector3 p = Input::mousePosition();
  return Vector2(p.x, p.y);
}
}  // namespace

void Stage2TouchController::Rotate(Vector2 from, Vector2 to) {
  if (!Stage2Controller::i) return;
  const Handle<Stage2PlayerController> walker = Stage2Controller::i->_stage2PlayerController();
  if (walker) walker->RotatePlayer(from, to);
}

void Stage2TouchController::OnTouch() {
  beforePoint = Pointer();
  currentPoint = beforePoint;
  // Both points are equal here, so the turn is zero.
  Rotate(beforePoint, currentPoint);
}

void Stage2TouchController::OnDrag() {
  currentPoint = Pointer();
  Rotate(beforePoint, currentPoint);
  // Each drag starts where the last ended: x 100, 110, 130 turns by 10, then 20.
  beforePoint = currentPoint;
}

void Stage2TouchController::OffTouch() {
  currentPoint = Pointer();
  Rotate(beforePoint, currentPoint);
}
