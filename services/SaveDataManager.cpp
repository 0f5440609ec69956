#include "services/SaveDataManager.h"

#include "engine/log/Debug.h"
#include "engine/serialization/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "services/SaveData.h"
#include "services/Strings.h"

namespace {

constexpr const char* kNoDefaultRecord = "セーブデータの初期値がありません";

// Stored text longer than this is quoted in part only in the warning.
constexpr size_t kQuoteLimit = 80;

// The stored text as it may appear in a log line: at most kQuoteLimit bytes, control
// characters shown as '?'.
std::string Quoted(const std::string& text) {
  std::string shown = text.substr(0, kQuoteLimit);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  if (text.size() <= kQuoteLimit) return "\"" + shown + "\"";
  return "\"" + shown + "...\" (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

Handle<SaveDataManager> SaveDataManager::i;

void SaveDataManager::Awake() { i = Handle<SaveDataManager>(this); }

void SaveDataManager::LoadSaveData() {
  if (!defaultSaveDataJson) {
    Debug::Log(kNoDefaultRecord);
    return;
  }
  SaveData& record = SaveData::i();
  if (const JsonResult result = JsonRecord::FromJsonOverwrite(defaultSaveDataJson->text(), record); !result) {
    // A broken default file is a packaging fault; the built-in defaults stand in.
    Debug::LogError("The default save record \"" + defaultSaveDataJson->name + "\" is not a save record (" +
                    result.error + "); the built-in defaults are used");
  }
  const std::string defaultText = JsonRecord::ToJson(record);

  const std::string stored = PreferenceStore::GetString(Strings::KEY_SAVE_DATA, defaultText);
  if (const JsonResult result = JsonRecord::FromJsonOverwrite(stored, record); !result) {
    // The record is unchanged by a failed read, so it still holds the defaults.
    Debug::LogWarning("The stored save record " + Quoted(stored) + " cannot be read (" + result.error +
                      "); the default record replaces it");
  }
  Save();
}

bool SaveDataManager::Save() {
  if (!defaultSaveDataJson) {
    Debug::Log(kNoDefaultRecord);
    return false;
  }
  PreferenceStore::SetString(Strings::KEY_SAVE_DATA, JsonRecord::ToJson(SaveData::i()));
  if (!PreferenceStore::Save()) {
    // The store has logged why. Say once what it means for the player; a run of
    // failures does not repeat it.
    if (!saveFailing_) {
      Debug::LogWarning("The save record is kept in memory only; the next save tries again");
    }
    saveFailing_ = true;
    return false;
  }
  saveFailing_ = false;
  return true;
}
