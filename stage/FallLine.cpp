/*
 * Polls the heights of the stage's people each frame and turns the first one found too low into a
 * failed stage.
 */
#include "stage/FallLine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "stage/BaseStageController.h"
#include "stage/CommonCharacterController.h"
#include "ui/Variables.h"

void FallLine::Update() {
  if (Variables::screenState != ScreenState::Game) return;
  const Handle<BaseStageController> stage = gameObjectRef().GetComponent<BaseStageController>();
  if (!stage || stage->stageState != BaseStageController::StageState::STAY) return;
  for (const Handle<CommonCharacterController>& person : stage->commonCharacterControllers) {
    if (person && person->transform()->position().y < fallLineY) {
      // One person is enough: returning here keeps a second fallen person from reporting in the
      // same frame.
      stage->UnCollectPosition();
      return;
    }
  }
}
