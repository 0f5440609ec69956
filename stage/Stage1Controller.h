// The controller of stage 1, reported to by the hammer (HammerController). Its
// catch and strike are plainer than the common ones: no screen-state guard
// and nothing done to the people; a catch lifts the hammer and shows Clear one
// second later, a strike shows Failed at once. Like every stage, once it has
// an outcome further reports change nothing.
//
// Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "stage/BaseStageController.h"

class Stage1Controller : public BaseStageController {
 public:
  inline static Handle<Stage1Controller> i;

  static constexpr float kHookStartDelay = 1.0f;  // seconds after the first frame

  void Init() override;
  void CollectPosition(Handle<Transform> hammerTransform) override;
  void UnCollectPosition() override;

  void Awake() override;
  void Start() override;

  SCINDRA_FIELDS_DERIVED(Stage1Controller, BaseStageController)
};
