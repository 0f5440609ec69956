// The screens' cost, on the real start scene over the stage stand-in of the
// screen tests (a camera and a floor).
//
//   BM_EmptyFrame        baseline: an engine frame with one camera object
//   BM_ScreensFrame      an engine frame during play with the UI root: the UI
//                        manager's dispatch to the five canvases, their ten
//                        screen-state watches, the level-label and switch
//                        watches, the pointer dispatch over five canvases
//                        Target: under 0.1 ms more than the baseline.
//   BM_DrawCameraOnly    baseline: drawing one empty camera at 1242 x 2208
//   BM_DrawClearScreen   drawing the Clear screen at 1242 x 2208 with both
//                        confetti bursts in the air, the game overlay and the
//                        clear panel, in software (Mesa's llvmpipe).
//                        Target: under 16 ms a frame.
//
// Report each as a ratio against its baseline from the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/log/Debug.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/support/ScreensSetup.h"
#include "ui/UIManager.h"
#include "ui/Variables.h"
#ifdef SCINDRA_BENCH_GFX
#include "bench/support/OffscreenFrames.h"
#endif

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// As the screen tests start: the real start scene over the stage stand-in.
void Fresh() {
  Scindra::Testing::StartScreens(SCINDRA_ASSETS, SCINDRA_UI_TEST_SCENES);
  PreferenceStore::OpenInMemory();
}

// The start scene, splash skipped, in play on the stand-in stage.
void InPlay() {
  Fresh();
  SceneManager::LoadSceneImmediate(0);
  for (const Handle<UIManager>& m : Object::FindObjectsOfType<UIManager>()) m->isShowSplash = false;
  for (int i = 0; i < 10; ++i) Engine::Frame(kFrame);
}

void BM_EmptyFrame(benchmark::State& state) {
  Fresh();
  GameObject::Create("Camera")->AddComponent<Camera>();
  Engine::Frame(kFrame);
  for (auto _ : state) Engine::Frame(kFrame);
  Engine::Reset();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_ScreensFrame(benchmark::State& state) {
  InPlay();
  for (auto _ : state) Engine::Frame(kFrame);
  Engine::Reset();
}
BENCHMARK(BM_ScreensFrame)->Unit(benchmark::kMicrosecond);

#ifdef SCINDRA_BENCH_GFX
using Scindra::Bench::DrawFrames;

void BM_DrawCameraOnly(benchmark::State& state) {
  Scindra::Bench::DrawOneEmptyCamera(state, [] {
    Fresh();
    Screen::SetResolution(1242, 2208);
  });
}
BENCHMARK(BM_DrawCameraOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawClearScreen(benchmark::State& state) {
  DrawFrames(state, [] {
    Screen::SetResolution(1242, 2208);
    InPlay();
    Screen::SetResolution(1242, 2208);
    Variables::screenState = ScreenState::Clear;
    for (int i = 0; i < 84; ++i) Engine::Frame(kFrame);  // 1.4 s: the panel is up, the confetti high
  });
}
BENCHMARK(BM_DrawClearScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
