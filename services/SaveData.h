// The player's lasting record: the sound and vibration switches and the coins.
//
// One instance for the whole process, made on first use with both switches off
// (false) and no coins, and never replaced: loading overwrites its fields in
// place, so references to it stay valid. SaveDataManager loads and saves it;
// other code reads and writes the fields directly and calls Save() to keep a
// change. Main thread only.
#pragma once

#include <cstdint>

#include "engine/reflect/SerializedFields.h"

class SaveData {
 public:
  bool isOffSE = false;         // true: no sound effects
  bool isOffVibration = false;  // true: no vibration
  int32_t coinCount = 0;

  static SaveData& i();

  // The stored form lists exactly these members, in this order, without white space:
  // {"isOffSE":false,"isOffVibration":true,"coinCount":0}
  SCINDRA_FIELDS(SaveData, isOffSE, isOffVibration, coinCount)
};
