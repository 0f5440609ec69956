// Loading a 1 000-object scene file: parse, check and build, with two
// components per object (one with references into the scene). The baseline is
// parsing the same text as plain JSON, measured in the same run, so the ratio
// says what checking and building add on this machine.
//
// Target: the whole load (file read, parse, check, build, hooks) under 20 ms
// in Release.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneDocument.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

namespace {

class BenchMover : public Script {
 public:
  enum class Mode { Idle, Swing, Lift };
  SCINDRA_NESTED_ENUM_NAMES(Mode, Idle, Swing, Lift)
  float speed = 0;
  Vector3 axis;
  Quaternion turn;
  Mode mode = Mode::Idle;
  std::string label;
  Handle<Transform> target;
  std::vector<Handle<GameObject>> links;
  SCINDRA_FIELDS(BenchMover, speed, axis, turn, mode, label, target, links)
};

class BenchBox : public Behaviour {
 public:
  Vector3 size = Vector3::one();
  bool isTrigger = false;
  Handle<BenchMover> owner;
  SCINDRA_FIELDS(BenchBox, size, isTrigger, owner)
};

// 100 roots, each with 9 children: 1 000 objects, 2 000 components.
std::string MakeScene(int objects) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (int i = 1; i <= objects; ++i) {
    const int root = ((i - 1) / 10) * 10 + 1;
    nlohmann::ordered_json o;
    o["id"] = i;
    o["name"] = "Object" + std::to_string(i);
    if (i != root) o["parent"] = root;
    o["transform"] = {
        {"position", {i * 0.5, 1.0, -i * 0.25}}, {"rotation", {0, i % 360, 0}}, {"scale", {1, 1, 1}}};
    nlohmann::ordered_json mover = {{"speed", i * 0.1},
                                    {"axis", {0, 1, 0}},
                                    {"turn", {10, 20, 30}},
                                    {"mode", "Swing"},
                                    {"label", "mover " + std::to_string(i)},
                                    {"target", root},
                                    {"links", {root, i}}};
    o["components"] = {
        {{"type", "BenchMover"}, {"fields", mover}},
        {{"type", "BenchBox"},
         {"fields", {{"size", {1, 0.2, 1}}, {"owner", {{"object", root}, {"type", "BenchMover"}}}}}}};
    list.push_back(o);
  }
  return nlohmann::ordered_json{{"name", "Bench"}, {"objects", list}}.dump(1);
}

struct Fixture {
  std::string file;
  std::string text;
  Fixture() {
    Debug::SetConsoleEnabled(false);
    ComponentRegistry::Register<BenchMover>();
    ComponentRegistry::Register<BenchBox>();
    text = MakeScene(1000);
    file = (std::filesystem::temp_directory_path() /
            ("scindra_bench_" + std::to_string(::getpid()) + ".scene.json"))
               .string();
    std::ofstream(file, std::ios::binary) << text;
  }
  ~Fixture() { std::filesystem::remove(file); }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_ParseJsonBaseline(benchmark::State& state) {
  const std::string& text = TheFixture().text;
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
}
BENCHMARK(BM_ParseJsonBaseline)->Unit(benchmark::kMillisecond);

void BM_Parse1000(benchmark::State& state) {
  const std::string& text = TheFixture().text;
  for (auto _ : state) benchmark::DoNotOptimize(SceneDocument::Parse(text, "Bench.scene.json"));
}
BENCHMARK(BM_Parse1000)->Unit(benchmark::kMillisecond);

void BM_ParseAndCheck1000(benchmark::State& state) {
  const std::string& text = TheFixture().text;
  Engine::Reset();
  for (auto _ : state) {
    SceneDocument doc = SceneDocument::Parse(text, "Bench.scene.json");
    SceneLoader::Check(doc);
    benchmark::DoNotOptimize(doc);
  }
}
BENCHMARK(BM_ParseAndCheck1000)->Unit(benchmark::kMillisecond);

// Checking and building alone, from a parsed document.
void BM_CheckAndBuild1000(benchmark::State& state) {
  const SceneDocument doc = SceneDocument::Parse(TheFixture().text, "Bench.scene.json");
  Engine::Reset();
  for (auto _ : state) {
    benchmark::DoNotOptimize(SceneLoader::Build(doc));
    state.PauseTiming();
    Engine::Reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CheckAndBuild1000)->Unit(benchmark::kMillisecond);

// The whole load as the game sees it: read the file, replace the scene.
void BM_LoadSceneFile1000(benchmark::State& state) {
  const std::string& file = TheFixture().file;
  Engine::Reset();
  for (auto _ : state) {
    Scene scene = SceneManager::LoadSceneFileImmediate(file, LoadSceneMode::Additive);
    state.PauseTiming();
    if (scene.rootCount() != 100) state.SkipWithError("wrong scene");
    Engine::Reset();  // the next load starts from an empty engine, not timed
    state.ResumeTiming();
  }
  state.counters["objects"] = 1000;
}
BENCHMARK(BM_LoadSceneFile1000)->Unit(benchmark::kMillisecond);

// A parent chain of N objects (each one unit above its parent), loaded from
// text: parse, check, build, and every object's world position read once.
// The time per object must stay flat as N grows (the load is linear in the
// depth); the flat 1 000-object scene above is the baseline.
std::string MakeChain(int depth) {
  std::string text = R"({"objects": [)";
  for (int i = 1; i <= depth; ++i) {
    text += "{\"id\": " + std::to_string(i) + (i > 1 ? ", \"parent\": " + std::to_string(i - 1) : "") +
            R"(, "transform": {"position": [0, 1, 0]}})" + (i < depth ? "," : "");
  }
  return text + "]}";
}

void BM_LoadChain(benchmark::State& state) {
  const int depth = int(state.range(0));
  const std::string text = MakeChain(depth);
  Engine::Reset();
  for (auto _ : state) {
    const std::vector<Handle<GameObject>> roots =
        SceneLoader::Build(SceneDocument::Parse(text, "Chain.scene.json"));
    float top = 0;
    for (Transform* t = &roots[0]->transformRef(); t != nullptr;
         t = t->childCount() ? &t->GetChildRef(0) : nullptr)
      top = t->position().y;
    state.PauseTiming();
    if (top != float(depth)) state.SkipWithError("wrong chain");
    Engine::Reset();
    state.ResumeTiming();
  }
  state.counters["per_object_us"] = benchmark::Counter(
      double(depth) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadChain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
