// The game's stages: how long a stage scene takes to load, a stage frame of
// logic and physics, and a stage frame drawn offscreen at the reference
// portrait resolution (1242 x 2208) on this machine's GL (here Mesa's
// llvmpipe, a software rasteriser). The argument is the stage's build index.
//
//   BM_EmptySceneLoad  baseline: a scene file with one camera
//   BM_StageLoad       a stage scene file, read, checked and built. Target: under 50 ms.
//   BM_StageFrame      one 1/60 s frame of a stage two seconds in (hook swinging,
//                      ropes and people simulated), drawing left out. Target: under 1 ms.
//   BM_ClearOnly       baseline of the drawing: one camera, nothing to draw
//   BM_StageDraw       a stage's frame drawn and finished. Target: under 16 ms.
//
// Report each as a ratio against its baseline of the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/scindra/SampleComponents.h"
#include "bench/support/OffscreenFrames.h"
#include "cutting/cutter/CuttingComponents.h"
#include "engine/audio/AudioSource.h"
#include "engine/builtin/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/log/Debug.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "services/ServiceTypes.h"
#include "slicing/SlicingTypes.h"
#include "stage/StageTypes.h"
#include "tests/support/ProjectAssets.h"
#include "ui/ScreenTypes.h"

namespace {

namespace fs = std::filesystem;
constexpr int32_t kWidth = 1242, kHeight = 2208;
const fs::path kAssets = SCINDRA_ASSETS;

void Fresh() {
  Debug::SetConsoleEnabled(false);
  Audio::SetSilent(true);
  Engine::Reset();
  Screen::SetResolution(kWidth, kHeight);
  Scindra::Testing::UseProjectAssets(kAssets);
  RegisterEngineTypes();
  RegisterSampleComponents();
  Scindra::RegisterCuttingComponents();
  RegisterServiceTypes();
  RegisterScreenTypes();
  RegisterStageTypes();
  RegisterSlicingTypes();
  SceneManager::LoadBuildList((kAssets / "BuildList.json").string());
}

std::string StageFile(int64_t index) {
  return (kAssets / ("Scenes/Stage" + std::to_string(index) + ".scene.json")).string();
}

void BM_EmptySceneLoad(benchmark::State& state) {
  Fresh();
  const fs::path file = fs::temp_directory_path() / "scindra-bench-empty.scene.json";
  std::ofstream(file)
      << R"({"name": "Empty", "objects": [{"id": 1, "name": "Camera", "components": [{"type": "Camera"}]}]})";
  for (auto _ : state) SceneManager::LoadSceneFileImmediate(file.string());
  Engine::Reset();
  fs::remove(file);
}
BENCHMARK(BM_EmptySceneLoad)->Unit(benchmark::kMillisecond);

void BM_StageLoad(benchmark::State& state) {
  Fresh();
  SceneManager::LoadSceneFileImmediate(StageFile(state.range(0)));  // assets cached, as after the first play
  for (auto _ : state) SceneManager::LoadSceneFileImmediate(StageFile(state.range(0)));
  Engine::Reset();
}
BENCHMARK(BM_StageLoad)->DenseRange(1, 12)->Unit(benchmark::kMillisecond);

void BM_StageFrame(benchmark::State& state) {
  Fresh();
  SceneManager::LoadSceneFileImmediate(StageFile(state.range(0)));
  for (int i = 0; i < 120; ++i) Engine::Frame(1.0f / 60.0f);
  for (auto _ : state) Engine::Frame(1.0f / 60.0f);
  Engine::Reset();
}
BENCHMARK(BM_StageFrame)->DenseRange(1, 12)->Unit(benchmark::kMicrosecond);

using Scindra::Bench::DrawFrames;

void BM_ClearOnly(benchmark::State& state) { Scindra::Bench::DrawOneEmptyCamera(state, Fresh); }
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StageDraw(benchmark::State& state) {
  DrawFrames(state, [&state] {
    Fresh();
    SceneManager::LoadSceneFileImmediate(StageFile(state.range(0)));
    for (int i = 0; i < 130; ++i) Engine::Frame(1.0f / 60.0f);
  });
}
BENCHMARK(BM_StageDraw)->DenseRange(1, 12)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
