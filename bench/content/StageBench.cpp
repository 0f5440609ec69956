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
#include <memory>
#include <string>

#include "app/scindra/SampleComponents.h"
#include "cutting/cutter/CuttingComponents.h"
#include "engine/audio/AudioSource.h"
#include "engine/builtin/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/gfx/OffscreenRenderer.h"
#include "engine/log/Debug.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ObjectTemplates.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneManager.h"
#include "services/ServiceTypes.h"
#include "slicing/SlicingTypes.h"
#include "stage/StageTypes.h"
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
  ProjectSettings::Load((kAssets / "ProjectSettings.json").string());
  Resources::SetRoot((kAssets / "Resources").string());
  ObjectTemplates::InstallResourcesLoader();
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

OffscreenRenderer* Offscreen(benchmark::State& state) {
  static std::string error;
  static std::unique_ptr<OffscreenRenderer> offscreen = OffscreenRenderer::Create(error, /*samples=*/0);
  if (!offscreen) state.SkipWithError(("no OpenGL context: " + error).c_str());
  return offscreen.get();
}

void Draw(benchmark::State& state, OffscreenRenderer& offscreen) {
  offscreen.Render();  // warm-up: shaders and textures
  offscreen.Finish();
  for (auto _ : state) {
    offscreen.Render();
    offscreen.Finish();
  }
  state.counters["draws"] = offscreen.renderer().stats().drawCalls;
  state.counters["triangles"] = static_cast<double>(offscreen.renderer().stats().triangles);
}

void BM_ClearOnly(benchmark::State& state) {
  OffscreenRenderer* offscreen = Offscreen(state);
  if (offscreen == nullptr) return;
  Fresh();
  GameObject::Create("Camera")->AddComponent<Camera>();
  Draw(state, *offscreen);
  Engine::Reset();
}
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StageDraw(benchmark::State& state) {
  OffscreenRenderer* offscreen = Offscreen(state);
  if (offscreen == nullptr) return;
  Fresh();
  SceneManager::LoadSceneFileImmediate(StageFile(state.range(0)));
  for (int i = 0; i < 130; ++i) Engine::Frame(1.0f / 60.0f);
  Draw(state, *offscreen);
  Engine::Reset();
}
BENCHMARK(BM_StageDraw)->DenseRange(1, 12)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
