// The player's tap: bound in the stage scene to a full-screen control, it
// sends the hook up.
//
// Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

class HookController;

class TapController : public Script {
 public:
  Handle<HookController> hookController;

  void Tap();

  SCINDRA_FIELDS(TapController, hookController)
  SCINDRA_METHODS(TapController, Tap)  // a stage's tap button calls it
};
