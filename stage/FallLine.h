// A stage's fall line: once one of the stage's people drops below it while the
// stage is still being played (a wrong cut tipped the board, say), the stage
// is failed as if the hook had struck the prop: Failed at once, the people's
// fall animation, their release half a second later.
//
// It sits on the object of the stage's controller (any BaseStageController)
// and watches that controller's people. `fallLineY` is a world height, set
// below anything the people reach while the stage can still be won (the prop
// swinging lower after the right cut) and above where a fall ends.
//
// Main thread only.
#pragma once

#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

class FallLine : public Script {
 public:
  float fallLineY = -2.0f;  // world units

  void Update() override;

  SCINDRA_FIELDS(FallLine, fallLineY)
};
