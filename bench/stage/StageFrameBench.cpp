// One frame of a stage (Engine::Frame of 1/60 s: fixed step, contacts, per-frame
// logic, tweens, animators) on the board test stage plus a third person and four
// 8-bone physics ropes, and the cost of many live moves on one transform.
//
// Scenarios:
//   BM_StageFrame/swinging   the hook swinging, no live moves (baseline)
//   BM_StageFrame/rising     the hook rising after a tap: one new 2 s move a
//                            frame, about 120 live moves on its rigid body
//   BM_StageFrame/lifting    the board caught and lifted: about 120 live moves
//                            on its transform, plus the rise's still running
//   BM_LiveMoves/N           one object with N live world-position moves,
//                            one frame; N = 0 is the baseline
// Read the figures as ratios to the baseline of the same run (noisy machine).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/scene/SceneDocument.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/Tweens.h"
#include "stage/HookController.h"
#include "stage/TapController.h"
#include "tests/support/StageSetup.h"
#include "ui/Variables.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void Frames(int n) {
  for (int f = 0; f < n; ++f) Engine::Frame(kFrame);
}

// As the stage tests start.
void ResetEngine() {
  Engine::Reset();
  Debug::SetConsoleEnabled(false);
  Scindra::Testing::PrepareStages(SCINDRA_ASSETS);
}

enum class Phase { Swinging = 0, Rising = 1, Lifting = 2 };

// The stage, two seconds into the phase (so the live moves have built up).
Handle<HookController> StageIn(Phase phase) {
  ResetEngine();
  const std::filesystem::path assets(SCINDRA_ASSETS);
  SceneManager::LoadSceneFileImmediate((assets / "Scenes" / "Test" / "StageBoard.scene.json").string());
  SceneLoader::Build(SceneDocument::Load(
      (std::filesystem::path(SCINDRA_BENCH_DIR) / "StageFrameExtras.scene.json").string()));
  Handle<HookController> hook = GameObject::Find("Hook")->GetComponent<HookController>();
  if (phase == Phase::Rising) {
    // Out of the hook's way, so that it keeps rising.
    Handle<Transform> board = GameObject::Find("Board")->transform();
    board->SetPosition(board->position() + Vector3(50, 0, 0));
  }
  for (int f = 0; f < 300 && hook->hookState != HookController::HookState::Lap; ++f) Frames(1);
  if (phase != Phase::Swinging) GameObject::Find("Tap")->GetComponent<TapController>()->Tap();
  Frames(120);
  return hook;
}

void BM_StageFrame(benchmark::State& state) {
  const Phase phase = static_cast<Phase>(state.range(0));
  Handle<HookController> hook = StageIn(phase);
  const HookController::HookState expected[] = {HookController::HookState::Lap, HookController::HookState::Up,
                                                HookController::HookState::Lift};
  if (hook->hookState != expected[state.range(0)]) {
    state.SkipWithError("the stage is not in the phase to measure");
    return;
  }
  for (auto _ : state) Engine::Frame(kFrame);
  state.counters["liveTweens"] = Tweens::TotalActiveTweens();
  state.SetLabel(phase == Phase::Swinging ? "swinging" : phase == Phase::Rising ? "rising" : "lifting");
  ResetEngine();
}
BENCHMARK(BM_StageFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_LiveMoves(benchmark::State& state) {
  ResetEngine();
  Handle<GameObject> go = GameObject::Create("Mover");
  for (int64_t n = 0; n < state.range(0); ++n)
    TweenMove(go->transform(), Vector3(0, 100, 0), 1.0e6f);  // live for the whole run
  Frames(1);
  for (auto _ : state) Engine::Frame(kFrame);
  state.counters["liveTweens"] = Tweens::TotalActiveTweens();
  ResetEngine();
}
BENCHMARK(BM_LiveMoves)->Arg(0)->Arg(120)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
