/*
 * Turns the chosen resting pose into an animator parameter, which is set true at the start and
 * false before the fall. Idle has no parameter, so for it SetAnimationBool changes nothing.
 */
#include "stage/PlayerAnimation.h"

#include "engine/core/Transform.h"

std::optional<int32_t> PlayerAnimation::PoseParameter(CharacterDefaultAnimation pose) {
  switch (pose) {
    case CharacterDefaultAnimation::Idle:
      return std::nullopt;
    case CharacterDefaultAnimation::LayingDown:
      return IsLayingDown;
    case CharacterDefaultAnimation::SittingFloorIdle:
      return IsSittingFloorIdle;
    case CharacterDefaultAnimation::IdleCrouching:
      return IsIdleCrouching;
    case CharacterDefaultAnimation::SittingBenchIdle:
      return IsSittingBenchIdle;
    case CharacterDefaultAnimation::Dance:
      return IsDance;
  }
  // Reached only by a value outside the enum, such as one cast from an integer; it is treated like
  // Idle.
  return std::nullopt;
}

void PlayerAnimation::SetAnimationBool(bool isPlay) {
  const std::optional<int32_t> parameter = PoseParameter(characterDefaultAnimation);
  if (parameter && animator) animator->SetBool(*parameter, isPlay);
}

void PlayerAnimation::Start() { SetAnimationBool(true); }

void PlayerAnimation::SetDefaultAnimation() { SetAnimationBool(true); }

void PlayerAnimation::FallAnimation() {
  // Cleared before the fall, since a pose parameter left true could let a transition lead back to
  // the resting pose.
  SetAnimationBool(false);
  // The first layer that has "Fall"; asked again while falling, the fall goes on.
  if (animator) animator->Play("Fall");
}

void PlayerAnimation::OnAnimatorMove() {
  if (animator) transform()->SetPosition(animator->rootPosition());
}
