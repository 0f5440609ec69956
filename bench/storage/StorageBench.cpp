// What a save costs: the preference store's durable Save() (one WAL commit with fsync)
// against the same calls on the in-memory store, opening a store of 1000 keys, and the
// JSON of the save record.
#include "engine/log/Debug.h"
#include "engine/serialization/JsonUtility.h"
#include "engine/storage/PlayerPrefs.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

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
  PlayerPrefs::OpenInMemory();
  int n = 0;
  for (auto _ : state) {
    PlayerPrefs::SetString("save", std::to_string(++n));
    benchmark::DoNotOptimize(PlayerPrefs::Save());
  }
  PlayerPrefs::Close();
}
BENCHMARK(BM_SaveInMemory);

void BM_SaveToFile(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  const std::string path = TempStore("prefs.sqlite3");
  PlayerPrefs::Open(path);
  int n = 0;
  for (auto _ : state) {
    PlayerPrefs::SetString("save", R"({"isOffSE":false,"isOffVibration":true,"coinCount":)" + std::to_string(++n) + "}");
    if (!PlayerPrefs::Save()) state.SkipWithError("save failed");
  }
  PlayerPrefs::Close();
  fs::remove_all(fs::path(path).parent_path());
}
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMicrosecond);

void BM_OpenStoreOf1000Keys(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  const std::string path = TempStore("prefs.sqlite3");
  PlayerPrefs::Open(path);
  for (int i = 0; i < 1000; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(64, 'v'));
  PlayerPrefs::Save();
  for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::Open(path));
  PlayerPrefs::Close();
  fs::remove_all(fs::path(path).parent_path());
}
BENCHMARK(BM_OpenStoreOf1000Keys)->Unit(benchmark::kMicrosecond);

void BM_SaveDataToJson(benchmark::State& state) {
  const SaveData data;
  for (auto _ : state) benchmark::DoNotOptimize(JsonUtility::ToJson(data));
}
BENCHMARK(BM_SaveDataToJson);

void BM_SaveDataFromJson(benchmark::State& state) {
  SaveData data;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        JsonUtility::FromJsonOverwrite(R"({"isOffSE":true,"isOffVibration":false,"coinCount":99})", data).ok);
}
BENCHMARK(BM_SaveDataFromJson);

}  // namespace

BENCHMARK_MAIN();
