// One engine frame with N objects, each carrying one per-frame component, and
// as the baseline of the same run a bare loop of virtual calls over N heap
// objects (the least any component system pays). Target: a frame with 10 000
// objects under 0.5 ms in Release. Also: the frame with active step routines,
// and creation plus destruction of objects in bulk.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Script.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"

namespace {

class Spinner : public Script {
 public:
  float angle = 0.0f;
  void Update() override { angle += 90.0f * Time::deltaTime(); }
};

class Waiter : public Script {
 public:
  IEnumerator Loop() {
    for (;;) co_yield nullptr;
  }
};

struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update(float dt) = 0;
};
struct PlainSpinner : PlainBase {
  float angle = 0.0f;
  void Update(float dt) override { angle += 90.0f * dt; }
};

void Populate(int count) {
  Debug::SetConsoleEnabled(false);
  Engine::Reset();
  for (int i = 0; i < count; ++i) GameObject::Create("spinner")->AddComponent<Spinner>();
  Engine::Frame(1.0f / 60.0f);  // Start of all, outside the measurement
}

void BM_Baseline_VirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> objects;
  for (int64_t i = 0; i < state.range(0); ++i) objects.push_back(std::make_unique<PlainSpinner>());
  for (auto _ : state) {
    for (auto& o : objects) o->Update(1.0f / 60.0f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Baseline_VirtualLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Frame(benchmark::State& state) {
  Populate(static_cast<int>(state.range(0)));
  for (auto _ : state) Engine::Frame(1.0f / 60.0f);
  Engine::Reset();
}
BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRoutines(benchmark::State& state) {
  Populate(static_cast<int>(state.range(0)));
  for (int i = 0; i < state.range(0); ++i) {
    auto waiter = GameObject::Create("waiter")->AddComponent<Waiter>();
    waiter->StartCoroutine(waiter->Loop());
  }
  for (auto _ : state) Engine::Frame(1.0f / 60.0f);
  Engine::Reset();
}
BENCHMARK(BM_FrameWithRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_CreateAndDestroy(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  Engine::Reset();
  std::vector<Handle<GameObject>> made;
  for (auto _ : state) {
    made.clear();
    for (int64_t i = 0; i < state.range(0); ++i) {
      auto go = GameObject::Create("temp");
      go->AddComponent<Spinner>();
      made.push_back(go);
    }
    for (auto& go : made) Object::Destroy(go);
    Engine::Frame(1.0f / 60.0f);
  }
  Engine::Reset();
}
BENCHMARK(BM_CreateAndDestroy)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
