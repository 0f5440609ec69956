/*
 * Turns the debug switches off on enabling, reset or button press, and erases the preference store
 * on request.
 */
#include "services/DebugSettingSO.h"

#include "engine/log/Debug.h"
#include "engine/storage/PreferenceStore.h"

namespace {

void SwitchesOff(DebugSettingSO& s) {
  s.isDelayScreenTrans = false;
  s.hideGameCanvas = false;
  s.hideConfetti = false;
}

}  // namespace

void DebugSettingSO::OnEnable() { SwitchesOff(*this); }

void DebugSettingSO::Reset() { SwitchesOff(*this); }

void DebugSettingSO::OnClickResetButton() { SwitchesOff(*this); }

void DebugSettingSO::OnClickDeleteSaveDataButton() {
  // Only the store is erased: SaveData::i() keeps its values, and a later SaveDataManager::Save()
  // writes them back.
  PreferenceStore::DeleteAll();
  Debug::Log("セーブデータを削除しました。");
}
