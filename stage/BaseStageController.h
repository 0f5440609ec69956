// The base of every stage's controller: it owns the stage's hook and the
// people to be saved and turns a catch or a strike into the stage's outcome
// and the global screen state (Clear one second after a catch, Failed at once
// after a strike).
//
// Once the stage has an outcome (stageState is no longer STAY) later reports
// change nothing, so a stage never ends both ways. The delayed Clear and the
// delayed release of the people are tied to this controller: a retry or a
// stage jump within that time (which destroys the controller) cancels them.
//
// Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

class CommonCharacterController;
class HookController;
class Transform;

class BaseStageController : public Script {
 public:
  enum class StageState { STAY = 0, PLAY = 1, CLEAR = 2, FAILED = 3 };
  SCINDRA_NESTED_ENUM_NAMES(StageState, STAY, PLAY, CLEAR, FAILED)

  // Seconds from a catch to the Clear screen, and from a strike to the
  // release of the people's colliders and constraints (real time).
  static constexpr float kClearDelay = 1.0f;
  static constexpr float kReleaseDelay = 0.5f;

  StageState stageState = StageState::STAY;
  Handle<HookController> hookController;
  std::vector<Handle<CommonCharacterController>> commonCharacterControllers;

  // Sets stageState to CLEAR.
  virtual void Clear();
  // Starts the hook.
  virtual void Init();
  // The hook caught `boardTransform` (the prop the people stand on): the hook
  // lifts it, the people ride along, Clear follows one second later.
  virtual void CollectPosition(Handle<Transform> boardTransform);
  // The hook struck the prop: Failed at once, the people fall.
  virtual void UnCollectPosition();

  void Update() override {}

 protected:
  // False once the screen shows an outcome or the stage already has one.
  bool AcceptsReport() const;
  // Schedules `Variables::screenState = Clear` kClearDelay seconds from now,
  // cancelled if this controller is destroyed first.
  void ScheduleClear();
  // Schedules `action` `seconds` from now (real time), cancelled with this controller.
  void ScheduleOwned(float seconds, std::function<void()> action);

 public:
  SCINDRA_FIELDS(BaseStageController, stageState, hookController, commonCharacterControllers)
};
