// The board of stage 9: tells Stage9Controller::i of catches and strikes.
//
// Main thread only.
#pragma once

#include "stage/Stage9Controller.h"
#include "stage/StageBoardController.h"

class Stage9BoardController : public StageBoardController<Stage9Controller> {
 public:
  SCINDRA_FIELDS_DERIVED(Stage9BoardController, BaseBoardController)
};
