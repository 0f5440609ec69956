// The controller of stage 8: the common stage pattern, reported to by the
// prism (PrismController) with the prism's first child.
//
// Main thread only.
#pragma once

#include "stage/CommonStageController.h"

class Stage8Controller : public CommonStageController<Stage8Controller> {
 public:
  SCINDRA_FIELDS_DERIVED(Stage8Controller, BaseStageController)
};
