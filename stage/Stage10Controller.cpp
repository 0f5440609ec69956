/*
 * Runs the shared catch handling first, then sets the wobble moving if wobbleController is set.
 */
#include "stage/Stage10Controller.h"

#include "stage/WobbleController.h"

void Stage10Controller::CollectPosition(Handle<Transform> boardTransform) {
  BaseStageController::CollectPosition(boardTransform);
  if (wobbleController) wobbleController->SetIsMove(true);
}
