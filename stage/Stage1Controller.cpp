/*
 * Takes stage 1 from the delayed hook start to its result. Both reports act only in STAY and then
 * leave it, so the first one settles the stage and later ones change nothing.
 */
#include "stage/Stage1Controller.h"

#include "engine/core/Transform.h"
#include "stage/HookController.h"
#include "ui/Variables.h"

void Stage1Controller::Awake() { i = Handle<Stage1Controller>(this); }

void Stage1Controller::Start() {
  const Handle<Stage1Controller> self(this);
  ScheduleOwned(kHookStartDelay, [self] {
    if (self->hookController) self->hookController->Init();
  });
}

void Stage1Controller::Init() {
  if (hookController) hookController->Init();
}

void Stage1Controller::CollectPosition(Handle<Transform> hammerTransform) {
  if (stageState != StageState::STAY) return;
  if (hookController) hookController->HookLift(hammerTransform);
  stageState = StageState::CLEAR;
  ScheduleClear();
}

void Stage1Controller::UnCollectPosition() {
  if (stageState != StageState::STAY) return;
  stageState = StageState::FAILED;
  // Leaving Game on the screen state also stops FallLine from checking heights.
  Variables::screenState = ScreenState::Failed;
}
