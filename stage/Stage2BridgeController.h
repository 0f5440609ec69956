// The moving bridge of stage 2: from its first frame, after 2 seconds, it
// moves to the world position (5, 0, 0) in 3 seconds and back, without end.
//
// Main thread only.
#pragma once

#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"
#include "engine/tween/Tweener.h"

class Stage2BridgeController : public Script {
 public:
  void Start() override;
  void OnDestroy() override;

  SCINDRA_FIELDS(Stage2BridgeController)

 private:
  Tweener move_;
};
