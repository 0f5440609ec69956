// Shows the tutorial hand for the gesture a stage teaches, from the stage's
// first frame until the player first touches the screen: a tap pulsing at
// `points[0]`, or a drag along `points` (canvas units, the hand's anchored
// positions). The hand is the stage canvas's TutrialHandController.
//
// Main thread only.
#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/SerializedFields.h"
#include "ui/TutrialHandController.h"  // complete where the type is registered

class StageTutorial : public Script {
 public:
  enum class Gesture { Tap, Drag };
  SCINDRA_NESTED_ENUM_NAMES(Gesture, Tap, Drag)

  Handle<TutrialHandController> hand;
  Gesture gesture = Gesture::Tap;
  std::vector<Vector3> points;
  float dragSeconds = 0.8f;  // one pass along the path

  void Start() override;
  void Update() override;

  SCINDRA_FIELDS(StageTutorial, hand, gesture, points, dragSeconds)

 private:
  bool shown_ = false;
};
