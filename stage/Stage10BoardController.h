// The board of stage 10: tells Stage10Controller::i of catches and strikes.
//
// Main thread only.
#pragma once

#include "stage/Stage10Controller.h"
#include "stage/StageBoardController.h"

class Stage10BoardController : public StageBoardController<Stage10Controller> {
 public:
  SCINDRA_FIELDS_DERIVED(Stage10BoardController, BaseBoardController)
};
