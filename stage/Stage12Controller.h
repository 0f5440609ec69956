// The controller of stage 12: the common stage pattern, reported to by
// Stage12BoardController.
//
// Main thread only.
#pragma once

#include "stage/CommonStageController.h"

class Stage12Controller : public CommonStageController<Stage12Controller> {
 public:
  SCINDRA_FIELDS_DERIVED(Stage12Controller, BaseStageController)
};
