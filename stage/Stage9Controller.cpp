/*
 * Passes the catch on first, then starts the wobble if one is set.
 */
#include "stage/Stage9Controller.h"

#include "stage/WobbleController.h"

void Stage9Controller::CollectPosition(Handle<Transform> boardTransform) {
  BaseStageController::CollectPosition(boardTransform);
  if (wobbleController) wobbleController->SetIsMove(true);
}
