// A coin counter: once started, it counts (over 0.5 s) from the number it
// shows to the saved coin total, and again whenever the total changes. The
// label shows the number in plain decimal. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

class Text;

class CoinCountView : public Script {
 public:
  Handle<Text> coinCountText;
  // The number shown; animated towards the saved total.
  int32_t coinCount = 0;

  // Starts both watches (the saved total, the shown number); they end with
  // the object.
  void OnStart();

 private:
  void CountUpAnim();

 public:
  SCINDRA_FIELDS(CoinCountView, coinCountText)
};
