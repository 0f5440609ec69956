// A person's animation: the resting pose set on the first frame through its
// animator parameter, the fall, and the root position written back after the
// animator's step (the root rotation is left to physics and the scene).
//
// The animator controller must have the five pose parameters ("isLayingDown",
// "isSittingFloorIdle", "isIdleCrouching", "isSittingBenchIdle", "isDance")
// and a state named "Fall". The component sits on the animator's object, the
// only one whose behaviours hear of the animator's step.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/animation/Animator.h"
#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

class PlayerAnimation : public Script, public AnimatorMoveReceiver {
 public:
  enum class CharacterDefaultAnimation {
    Idle = 0,
    LayingDown = 1,
    SittingFloorIdle = 2,
    IdleCrouching = 3,
    SittingBenchIdle = 4,
    Dance = 5,
  };
  SCINDRA_NESTED_ENUM_NAMES(CharacterDefaultAnimation, Idle, LayingDown, SittingFloorIdle, IdleCrouching,
                            SittingBenchIdle, Dance)

  // Animator parameter identifiers. Only the five pose parameters are set;
  // the others are there for controllers that have them.
  inline static const int32_t IsWin = Animator::StringToHash("isWin");
  inline static const int32_t IsLose = Animator::StringToHash("isLose");
  inline static const int32_t IsIdle = Animator::StringToHash("isIdle");
  inline static const int32_t IsLayingDown = Animator::StringToHash("isLayingDown");
  inline static const int32_t IsSittingFloorIdle = Animator::StringToHash("isSittingFloorIdle");
  inline static const int32_t IsIdleCrouching = Animator::StringToHash("isIdleCrouching");
  inline static const int32_t IsSittingBenchIdle = Animator::StringToHash("isSittingBenchIdle");
  inline static const int32_t IsDance = Animator::StringToHash("isDance");
  inline static const int32_t IsFall = Animator::StringToHash("isFall");

  // The parameter of a pose; none for Idle (the animator's entry state).
  static std::optional<int32_t> PoseParameter(CharacterDefaultAnimation pose);

  Handle<Animator> animator;
  CharacterDefaultAnimation characterDefaultAnimation = CharacterDefaultAnimation::Idle;

  // Leaves the resting pose and plays "Fall" at once, without a blend.
  void FallAnimation();
  void SetDefaultAnimation();

  void Start() override;
  void OnAnimatorMove() override;

 private:
  void SetAnimationBool(bool isPlay);

 public:
  SCINDRA_FIELDS(PlayerAnimation, animator, characterDefaultAnimation)
};
