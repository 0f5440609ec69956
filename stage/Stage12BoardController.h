// The board of stage 12: tells Stage12Controller::i of catches and strikes.
//
// Main thread only.
#pragma once

#include "stage/Stage12Controller.h"
#include "stage/StageBoardController.h"

class Stage12BoardController : public StageBoardController<Stage12Controller> {
 public:
  SCINDRA_FIELDS_DERIVED(Stage12BoardController, BaseBoardController)
};
