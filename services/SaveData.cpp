#include "services/SaveData.h"

SaveData& SaveData::i() {
  // Never destroyed: code running during static destruction may still read it.
  static SaveData* instance = new SaveData();
  return *instance;
}
