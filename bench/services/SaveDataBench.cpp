// What the save record costs: SaveDataManager::Save() (the record's JSON, stored and
// flushed durably) and LoadSaveData() (default text, stored text, then a save),
// against the preference store's own durable Save() of the same text, measured in the
// same run as the baseline. The in-memory variants show the CPU part alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/resources/TextAsset.h"
#include "engine/storage/PreferenceStore.h"
#include "services/SaveData.h"
#include "services/SaveDataManager.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDefault = R"({"isOffSE":false,"isOffVibration":false,"coinCount":0})";

class StoreFile {
 public:
  StoreFile() {
    std::string tmpl = (fs::temp_directory_path() / "scindra-save-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data()) != nullptr) folder_ = tmpl;
  }
  ~StoreFile() {
    PreferenceStore::OpenInMemory();
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
  }
  std::string path() const { return (fs::path(folder_) / "prefs.sqlite3").string(); }

 private:
  std::string folder_;
};

SaveDataManager& MakeManager() {
  Debug::SetConsoleEnabled(false);
  Engine::Reset();
  auto go = GameObject::Create("SaveDataManager");
  auto manager = go->AddComponent<SaveDataManager>();
  manager->defaultSaveDataJson = std::make_shared<TextAsset>(kDefault, "DefaultSaveData");
  return *manager;
}

void OpenStore(const StoreFile* file) {
  if (file) {
    PreferenceStore::Open(file->path());
  } else {
    PreferenceStore::OpenInMemory();
  }
}

// Baseline: the store's durable save of a record-sized string.
void BM_StoreSaveOfTheSameText(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  StoreFile file;
  OpenStore(state.range(0) ? &file : nullptr);
  int n = 0;
  for (auto _ : state) {
    PreferenceStore::SetString(
        "save", R"({"isOffSE":false,"isOffVibration":true,"coinCount":)" + std::to_string(++n) + "}");
    if (!PreferenceStore::Save()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_StoreSaveOfTheSameText)->Arg(1)->Arg(0)->ArgName("file")->Unit(benchmark::kMicrosecond);

void BM_SaveDataManagerSave(benchmark::State& state) {
  StoreFile file;
  OpenStore(state.range(0) ? &file : nullptr);
  SaveDataManager& manager = MakeManager();
  for (auto _ : state) {
    ++SaveData::i().coinCount;  // every save writes a changed record
    if (!manager.Save()) state.SkipWithError("save failed");
  }
  Engine::Reset();
}
BENCHMARK(BM_SaveDataManagerSave)->Arg(1)->Arg(0)->ArgName("file")->Unit(benchmark::kMicrosecond);

void BM_SaveDataManagerLoadSaveData(benchmark::State& state) {
  StoreFile file;
  OpenStore(state.range(0) ? &file : nullptr);
  SaveDataManager& manager = MakeManager();
  PreferenceStore::SetString("save", R"({"isOffSE":true,"isOffVibration":false})");  // an older record
  PreferenceStore::Save();
  for (auto _ : state) {
    SaveData::i() = SaveData{};
    manager.LoadSaveData();
    benchmark::DoNotOptimize(SaveData::i().coinCount);
  }
  Engine::Reset();
}
BENCHMARK(BM_SaveDataManagerLoadSaveData)->Arg(1)->Arg(0)->ArgName("file")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
