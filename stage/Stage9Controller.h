// The controller of stage 9: the common stage pattern, reported to by
// Stage9BoardController; after every catch report, even one that came too
// late to count, the wobble starts.
//
// Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "stage/CommonStageController.h"

class WobbleController;

class Stage9Controller : public CommonStageController<Stage9Controller> {
 public:
  Handle<WobbleController> wobbleController;

  void CollectPosition(Handle<Transform> boardTransform) override;

  SCINDRA_FIELDS_DERIVED(Stage9Controller, BaseStageController, wobbleController)
};
