/*
 * A small state machine: Init, HookUp and HookLift choose the state or start a move, and Update
 * carries out the current state each frame. HookUp records liftStartPosition, which the lift also
 * uses, so it has to come before HookLift.
 */
#include "stage/HookController.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/Tweens.h"

void HookController::Init() {
  if (!hookTransform) {
    Debug::LogError(gameObjectRef().name() +
                    ": HookController.hookTransform is not set; the hook stays where it is");
    return;
  }
  // Tapped before the start: the hook is already rising from where it was.
  if (hookState != HookState::Stay) return;
  initMove_ = TweenMove(hookTransform, initPosition, kInitDuration);
  const Handle<HookController> self(this);
  Tweens::DelayedCall(kInitDuration, [self] {
    // Checked again when the delay ends: a tap in the meantime has set Up, and going back to Lap
    // would undo it.
    if (self && self->hookState == HookState::Stay) self->hookState = HookState::Lap;
  }).SetLink(self);
}

void HookController::HookUp() {
  hookState = HookState::Up;
  initMove_.Kill();
  if (hookTransform) liftStartPosition = hookTransform->position();
}

void HookController::HookLift(Handle<Transform> hammerTransform) {
  hookState = HookState::Lift;
  if (hammerTransform) hammerTransform->SetParent(transform(), true);
}

void HookController::Update() {
  switch (hookState) {
    case HookState::Stay:
      break;
    case HookState::Lap:
      if (!hookTransform) break;
      lapTime += Time::deltaTime() * lapSpeed;
      // The sine starts from phase 0, so the swing sets out from where the first move ended. With
      // lapWidth 1.3, x stays within 1.3 of initPosition.x.
      hookTransform->SetPosition(
          Vector3(initPosition.x + lapWidth * std::sin(lapTime), initPosition.y, initPosition.z));
      break;
    case HookState::Up:
      if (hookRigidbody) TweenMove(hookRigidbody, liftStartPosition + upPosition, kMoveDuration);
      break;
    case HookState::Lift:
      if (hookTransform) TweenMove(hookTransform, liftStartPosition + liftPosition, kMoveDuration);
      break;
  }
}
