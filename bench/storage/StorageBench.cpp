// What a save costs: the preference store's durable Save() (one WAL commit with fsync)
// against the same calls on the in-memory store, opening a store of 1000 keys, and the
// JSON of the save record.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/log/Debug.h"
#include "engine/serialization/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// mkdtemp() swaps the X's in `tmpl` for a unique suffix and creates that folder, so each call gets
// a store path in a folder of its own, or "" if the folder can't be made.
std::string TempStore(const char* name) {
  std::string tmpl = (fs::temp_directory_path() / "scindra-bench-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) return "";
  return (fs::path(tmpl) / name).string();
}

class SaveData {
 public:
  bool isOffSE = false;
  bool isOffVibration = true;
  int32_t coinCount = 1234;
  SCINDRA_FIELDS(SaveData, isOffSE, isOffVibration, coinCount)
};

void BM_SaveInMemory(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  PreferenceStore::OpenInMemory();
  int n = 0;
  for (auto _ : state) {
    // The pre-increment makes the text differ on every pass ("1", "2", ...), so no save repeats
    // the value before it.
    PreferenceStore::SetString("save", std::to_string(++n));
    benchmark::DoNotOptimize(PreferenceStore::Save());
  }
  PreferenceStore::Close();
}
BENCHMARK(BM_SaveInMemory);

void BM_SaveToFile(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  const std::string path = TempStore("prefs.sqlite3");
  PreferenceStore::Open(path);
  int n = 0;
  for (auto _ : state) {
    // The counter lands in coinCount, so the first pass stores a record ending in "coinCount":1}
    // and each later one a changed record of nearly the same length.
    PreferenceStore::SetString(
        "save", R"({"isOffSE":false,"isOffVibration":true,"coinCount":)" + std::to_string(++n) + "}");
    if (!PreferenceStore::Save()) state.SkipWithError("save failed");
  }
  // Closed first, so that the database is no longer open when its folder goes; removing the parent
  // folder also takes any WAL side files.
  PreferenceStore::Close();
  fs::remove_all(fs::path(path).parent_path());
}
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMicrosecond);

void BM_OpenStoreOf1000Keys(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  const std::string path = TempStore("prefs.sqlite3");
  PreferenceStore::Open(path);
  for (int i = 0; i < 1000; ++i) PreferenceStore::SetString("key" + std::to_string(i), std::string(64, 'v'));
  PreferenceStore::Save();
  // There is no Close() between passes: each Open() after the first is called with the store still
  // open from the one before.
  for (auto _ : state) benchmark::DoNotOptimize(PreferenceStore::Open(path));
  PreferenceStore::Close();
  fs::remove_all(fs::path(path).parent_path());
}
BENCHMARK(BM_OpenStoreOf1000Keys)->Unit(benchmark::kMicrosecond);

void BM_SaveDataToJson(benchmark::State& state) {
  const SaveData data;
  for (auto _ : state) benchmark::DoNotOptimize(JsonRecord::ToJson(data));
}
BENCHMARK(BM_SaveDataToJson);

void BM_SaveDataFromJson(benchmark::State& state) {
  // Kept across passes: the first turns the defaults false, true, 1234 into true, false, 99, and
  // later ones overwrite those with equal values.
  SaveData data;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        JsonRecord::FromJsonOverwrite(R"({"isOffSE":true,"isOffVibration":false,"coinCount":99})", data).ok);
}
BENCHMARK(BM_SaveDataFromJson);

}  // namespace

BENCHMARK_MAIN();
