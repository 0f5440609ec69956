/*
 * Turns the first accepted catch or strike into the stage's outcome. Both report methods ask
 * AcceptsReport first and then move stageState away from STAY, which shuts out later reports.
 * Delayed steps go through ScheduleOwned.
 */
#include "stage/BaseStageController.h"

#include <utility>

#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/tween/Tweens.h"
#include "stage/CommonCharacterController.h"
#include "stage/HookController.h"
#include "ui/Variables.h"

void BaseStageController::Clear() { stageState = StageState::CLEAR; }

void BaseStageController::Init() {
  if (!hookController) {
    Debug::LogError(gameObjectRef().name() +
                    ": the stage controller has no hookController; the hook does not start");
    return;
  }
  hookController->Init();
}

bool BaseStageController::AcceptsReport() const {
  if (Variables::screenState == ScreenState::Clear || Variables::screenState == ScreenState::Failed)
    return false;
  // PLAY refuses reports too, not just the two outcomes.
  return stageState == StageState::STAY;
}

void BaseStageController::ScheduleOwned(float seconds, std::function<void()> action) {
  const Handle<BaseStageController> self(this);
  Tweens::DelayedCall(seconds, [self, action = std::move(action)] {
    // An action may capture a raw this, as the release in UnCollectPosition does, so it must not
    // run once the controller is gone.
    if (self) action();
  }).SetLink(self);
}

void BaseStageController::ScheduleClear() {
  ScheduleOwned(kClearDelay, [] { Variables::screenState = ScreenState::Clear; });
}

void BaseStageController::CollectPosition(Handle<Transform> boardTransform) {
  if (!AcceptsReport()) return;
  if (hookController) hookController->HookLift(boardTransform);
  for (const Handle<CommonCharacterController>& character : commonCharacterControllers) {
    if (!character) continue;
    // With an empty board the people keep their parent, yet they still get OnKinematic and Clear
    // still follows.
    if (boardTransform) character->transform()->SetParent(boardTransform, true);
    character->OnKinematic();
  }
  stageState = StageState::CLEAR;
  ScheduleClear();
}

void BaseStageController::UnCollectPosition() {
  if (!AcceptsReport()) return;
  stageState = StageState::FAILED;
  Variables::screenState = ScreenState::Failed;
  // The handles are read when the release runs: people destroyed meanwhile are skipped.
  ScheduleOwned(kReleaseDelay, [this] {
    for (const Handle<CommonCharacterController>& character : commonCharacterControllers) {
      if (!character) continue;
      character->OffBoxCollider();
      character->OffConstraints();
      character->FallAnimation();
    }
  });
  // The fall starts at once; half a second later the release frees colliders and constraints and
  // calls FallAnimation again.
  for (const Handle<CommonCharacterController>& character : commonCharacterControllers) {
    if (character) character->FallAnimation();
  }
}
