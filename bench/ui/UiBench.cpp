// What the UI costs a frame: a game-sized UI (5 screen canvases, each with 40
// buttons that carry a label: 400 graphics). Baseline, in the same run: one
// world matrix for every object of the same tree (what any walk over the
// tree costs at least). The UI frame is an engine frame with the pointer
// dispatch (hit test through every canvas, layout brought up to date) in
// its Input phase; the draw list is measured on its own.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"

namespace {

constexpr int kCanvases = 5;
constexpr int kButtonsPerCanvas = 40;

void BuildScene() {
  Debug::SetConsoleEnabled(false);
  Engine::Reset();
  Screen::SetResolution(1080, 1920);
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  for (int c = 0; c < kCanvases; ++c) {
    Handle<GameObject> root = GameObject::Create("Screen " + std::to_string(c));
    root->AddComponent<Canvas>()->sortingOrder = c;
    root->AddComponent<CanvasScaler>();
    for (int b = 0; b < kButtonsPerCanvas; ++b) {
      Handle<GameObject> button = GameObject::Create("Button");
      button->transform()->SetParent(root->transform(), false);
      Handle<GameObject> label = GameObject::Create("Label");
      label->transform()->SetParent(button->transform(), false);
      Handle<RectTransform> rt = button->AddComponent<RectTransform>();
      rt->sizeDelta = Vector2(200, 80);
      rt->SetAnchoredPosition(Vector2(float((b % 5) * 210 - 420), float((b / 5) * 90 - 360)));
      button->AddComponent<Image>();
      button->AddComponent<Button>();
      label->AddComponent<Text>()->text = "Button";
    }
  }
}

void RunFrames(benchmark::State& state) {
  BuildScene();
  Engine::Frame(1.0f / 60.0f);  // warm-up: Start, first layout
  int frame = 0;
  for (auto _ : state) {
    InputEvent move;
    move.type = InputEvent::Type::PointerMove;
    move.position = Vector2(float(100 + frame % 800), float(300 + frame % 1200));
    Input::QueueEvent(move);
    Engine::Frame(1.0f / 60.0f);
    ++frame;
  }
  Engine::Reset();
}

void BM_WorldMatricesOfTheSameTree(benchmark::State& state) {
  BuildScene();
  Engine::Frame(1.0f / 60.0f);
  const auto transforms = Object::FindObjectsOfType<Transform>();
  for (auto _ : state) {
    float sum = 0.0f;
    for (const Handle<Transform>& t : transforms) sum += t->localToWorldMatrix()(0, 3);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["objects"] = static_cast<double>(transforms.size());
  Engine::Reset();
}
void BM_FrameWithUi(benchmark::State& state) { RunFrames(state); }

void BM_DrawListBuild(benchmark::State& state) {
  BuildScene();
  Engine::Frame(1.0f / 60.0f);
  size_t items = 0;
  for (auto _ : state) {
    const auto lists = UIDrawList::Build();
    items = 0;
    for (const auto& list : lists) items += list.items.size();
    benchmark::DoNotOptimize(items);
  }
  state.counters["items"] = static_cast<double>(items);
  Engine::Reset();
}

}  // namespace

BENCHMARK(BM_WorldMatricesOfTheSameTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithUi)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawListBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
