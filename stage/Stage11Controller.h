// The controller of stage 11: the common stage pattern, reported to by
// Stage11BoardController.
//
// Main thread only.
#pragma once

#include "stage/CommonStageController.h"

class Stage11Controller : public CommonStageController<Stage11Controller> {
 public:
  SCINDRA_FIELDS_DERIVED(Stage11Controller, BaseStageController)
};
