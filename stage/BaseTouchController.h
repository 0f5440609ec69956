// A base for pointer handlers bound to a screen control: pointer down, moved
// while down, up. All three do nothing here.
//
// Main thread only.
#pragma once

#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

class BaseTouchController : public Script {
 public:
  virtual void OnTouch() {}
  virtual void OnDrag() {}
  virtual void OffTouch() {}

  SCINDRA_FIELDS(BaseTouchController)
  SCINDRA_METHODS(BaseTouchController, OnTouch, OnDrag, OffTouch)
};
