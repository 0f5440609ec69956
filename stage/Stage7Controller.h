// The controller of stage 7: the common stage pattern, reported to by
// Stage7BoardController.
//
// Main thread only.
#pragma once

#include "stage/CommonStageController.h"

class Stage7Controller : public CommonStageController<Stage7Controller> {
 public:
  SCINDRA_FIELDS_DERIVED(Stage7Controller, BaseStageController)
};
