// The controller of stage 2, the walker's stage: it never starts a hook and
// nothing reports to it, so the stage ends only from the debug screen. It
// gives the touch input its walker.
//
// Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "stage/BaseStageController.h"

class Stage2PlayerController;

class Stage2Controller : public BaseStageController {
 public:
  inline static Handle<Stage2Controller> i;

  Handle<Stage2PlayerController> stage2PlayerController;
  Handle<Stage2PlayerController> _stage2PlayerController() const { return stage2PlayerController; }

  void Awake() override { i = Handle<Stage2Controller>(this); }

  SCINDRA_FIELDS_DERIVED(Stage2Controller, BaseStageController, stage2PlayerController)
};
