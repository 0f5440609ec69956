// The board of stage 11: tells Stage11Controller::i of catches and strikes.
//
// Main thread only.
#pragma once

#include "stage/Stage11Controller.h"
#include "stage/StageBoardController.h"

class Stage11BoardController : public StageBoardController<Stage11Controller> {
 public:
  SCINDRA_FIELDS_DERIVED(Stage11BoardController, BaseBoardController)
};
