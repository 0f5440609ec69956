// The board of stage 7: tells Stage7Controller::i of catches and strikes.
//
// Main thread only.
#pragma once

#include "stage/Stage7Controller.h"
#include "stage/StageBoardController.h"

class Stage7BoardController : public StageBoardController<Stage7Controller> {
 public:
  SCINDRA_FIELDS_DERIVED(Stage7BoardController, BaseBoardController)
};
