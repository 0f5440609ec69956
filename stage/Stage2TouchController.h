// The drag-to-turn input of stage 2, bound to the pointer down, drag and up
// events of a screen control; it turns the walker of Stage2Controller::i by
// the horizontal movement of the pointer (screen pixels).
//
// Main thread only.
#pragma once

#include "engine/math/Vector2.h"
#include "stage/BaseTouchController.h"

class Stage2TouchController : public BaseTouchController {
 public:
  Vector2 beforePoint;
  Vector2 currentPoint;

  void OnTouch() override;
  void OnDrag() override;
  void OffTouch() override;

  SCINDRA_FIELDS_DERIVED(Stage2TouchController, BaseTouchController)
  SCINDRA_METHODS(Stage2TouchController, OnTouch, OnDrag, OffTouch)  // bound to the touch pad in the scene

 private:
  static void Rotate(Vector2 from, Vector2 to);
};
