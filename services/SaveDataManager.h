// Loads the save record (SaveData::i()) from the preference store at start-up and
// writes it back when asked.
//
// Placed in the first scene, under the kept UI root; stores itself in `i` when
// created. The record is kept as compact JSON under Strings::KEY_SAVE_DATA
// ("save"); the default record comes from a text asset (System/DefaultSaveData).
//
// Load, in order: the default text fills SaveData::i(); the stored text (or the
// default when none is stored) overwrites it; the result is saved at once, so the
// store always holds a complete record in the current form. Stored text that is
// not a record (not JSON, members of the wrong type, values out of range) is
// replaced by the default record, with one warning naming the problem.
//
// Main thread only.
#pragma once

#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"
#include "engine/resources/TextAsset.h"

class SaveDataManager : public Script {
 public:
  // The default record; without it nothing is read or written.
  std::shared_ptr<TextAsset> defaultSaveDataJson;

  // The live instance; empty once it is destroyed.
  static Handle<SaveDataManager> i;

  void Awake() override;

  // Fills SaveData::i() from the default record and the store, then saves.
  void LoadSaveData();
  // Writes SaveData::i() under "save" and flushes the store. Returns false when
  // nothing was written (no default record, or the store refused the write: the
  // record stays in memory and the next Save() tries again).
  bool Save();

 private:
  bool saveFailing_ = false;  // the last Save() was refused by the store

 public:
  SCINDRA_FIELDS(SaveDataManager, defaultSaveDataJson)
};
