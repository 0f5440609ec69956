/*
 * Start shows the hand and sets shown_; Update kills the hand on the first press and clears
 * shown_, so it acts once.
 */
#include "stage/StageTutorial.h"

#include "engine/core/Input.h"
#include "engine/log/Debug.h"
#include "engine/tween/Ease.h"
#include "ui/TutrialHandController.h"

void StageTutorial::Start() {
  // Returning here leaves shown_ false, so Update does nothing.
  if (!hand || points.empty()) {
    Debug::LogError(gameObjectRef().name() +
                    ": the tutorial needs a hand and at least one point; nothing is shown");
    return;
  }
  if (gesture == Gesture::Tap) {
    hand->TapAnim(points.front());
  } else {
    hand->DragAnim(points, Ease::InOutSine, dragSeconds, -1, [] {});
  }
  shown_ = true;
}

void StageTutorial::Update() {
  // The first touch means the player has seen it: the hand goes.
  if (shown_ && Input::GetMouseButtonDown(0)) {
    shown_ = false;
    if (hand) hand->Kill();
  }
}
