// The swipe and the blade, measured on the main thread:
//  - SwipeRelease/N: a swipe across N hanging ropes (2 016 triangles, 12
//    physics bones each, the default ProceduralRope). The release frame's
//    time against a plain frame of the same scene (the baseline, measured in
//    the same run); counters: extra_ms (the sweep and the N requests) and
//    frames_to_pieces (frames paced at 60 per second, the release frame
//    being 0, until every piece is in the scene) and build_ms (the frame in
//    which the pieces are built).
//  - FadingPieces: a frame of 50 pieces in 25 fading sequences (the blade
//    demo's fade) against a frame of the same scene without sequences.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cutting/core/CutterPlane.h"
#include "cutting/cutter/Cutter.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/mesh/ProceduralMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "slicing/Blade.h"
#include "slicing/Slicer.h"
#include "tests/support/SlicingSetup.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Fresh() {
  Debug::SetConsoleEnabled(false);
  Scindra::Testing::FreshSlicingEngine();
}

// A scene of `ropes` ropes 0.5 apart hanging from y = 3 to y = -3 and the swipe cutter.
std::string RopeScene(int ropes) {
  std::string s = R"({ "name": "Bench", "objects": [
    { "id": 1, "name": "Main Camera", "tag": "MainCamera", "transform": { "position": [0, 0, -12] },
      "components": [ { "type": "Camera", "fields": { "fieldOfView": 60 } } ] },
    { "id": 2, "name": "Anchor", "transform": { "position": [0, 3, 0] },
      "components": [ { "type": "Rigidbody", "fields": { "isKinematic": true } } ] },
    { "id": 3, "name": "Swipe Cutter", "components": [
        { "type": "Cutter", "fields": { "_needAnimation": true } },
        { "type": "CutterController", "fields": { "cutter": { "object": 3, "type": "Cutter" } } } ] })";
  for (int i = 0; i < ropes; ++i) {
    const int id = 10 + 2 * i;
    const float x = (static_cast<float>(i) - (ropes - 1) * 0.5f) * 0.5f;
    s += ",\n { \"id\": " + std::to_string(id) + ", \"name\": \"Rope" + std::to_string(i) +
         "\", \"transform\": { \"position\": [" + std::to_string(x) +
         ", 3, 0], \"rotation\": [0, 0, 180] }, \"components\": ["
         " { \"type\": \"ProceduralRope\", \"fields\": { \"addPhysics\": true, \"anchorBody\": { \"object\": "
         "2, "
         "\"type\": \"Rigidbody\" }, \"meshObject\": " +
         std::to_string(id + 1) +
         ", \"boneComponents\": [\"RopeBoneController\"] } },"
         " { \"type\": \"RopeController\" }, { \"type\": \"CutterTarget\", \"fields\": { \"_mesh\": " +
         std::to_string(id + 1) + " } } ] },\n { \"id\": " + std::to_string(id + 1) +
         ", \"name\": \"RopeMesh\", \"parent\": " + std::to_string(id) +
         ", \"components\": [ { \"type\": \"SkinnedMeshRenderer\" } ] }";
  }
  return s + "] }";
}

void Pointer(InputEvent::Type type, const Vector3& world) {
  const Vector3 screen = Camera::main()->WorldToScreenPoint(world);
  InputEvent e;
  e.type = type;
  e.position = {screen.x, screen.y};
  Input::QueueEvent(e);
}

// Sleeps to the next 1/60 s mark: the workers get the time a real frame gives them.
void Pace(Clock::time_point& next) {
  next += std::chrono::microseconds(16667);
  std::this_thread::sleep_until(next);
}

void BM_SwipeRelease(benchmark::State& state) {
  const int ropes = static_cast<int>(state.range(0));
  const std::string path = "/tmp/scindra_slicing_bench_" + std::to_string(ropes) + ".scene.json";
  { std::ofstream(path) << RopeScene(ropes); }
  double plain = 0, release = 0, build = 0, frames = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Fresh();
    Application::SetHeadless(false);  // the workers' real speed decides when pieces come
    SceneManager::LoadSceneFileImmediate(path);
    for (int i = 0; i < 20; ++i) Engine::Frame(kFrame);
    const Handle<Scindra::Cutter> cutter = GameObject::Find("Swipe Cutter")->GetComponent<Scindra::Cutter>();
    int built = 0;
    cutter->OnCutted += [&](const std::vector<Handle<GameObject>>&, const Scindra::CutterPlane&) { ++built; };
    const float half = ropes * 0.25f + 0.5f;
    Pointer(InputEvent::Type::PointerDown, {-half, 0, 0});
    Engine::Frame(kFrame);
    Pointer(InputEvent::Type::PointerMove, {half, 0, 0});
    auto t0 = Clock::now();
    Engine::Frame(kFrame);  // a plain held frame: the baseline
    plain += Ms(Clock::now() - t0);
    Pointer(InputEvent::Type::PointerUp, {half, 0, 0});
    Clock::time_point next = Clock::now();
    state.ResumeTiming();
    t0 = Clock::now();
    Engine::Frame(kFrame);  // the release: sweep and requests
    release += Ms(Clock::now() - t0);
    state.PauseTiming();
    int frame = 0;
    while (built < ropes && frame < 120) {
      Pace(next);
      ++frame;
      t0 = Clock::now();
      Engine::Frame(kFrame);
      if (built == ropes) build += Ms(Clock::now() - t0);
    }
    frames += frame;
    ++runs;
    Engine::Reset();
    state.ResumeTiming();
  }
  state.counters["plain_frame_ms"] = plain / runs;
  state.counters["release_frame_ms"] = release / runs;
  state.counters["extra_ms"] = (release - plain) / runs;
  state.counters["frames_to_pieces"] = frames / runs;
  state.counters["build_frame_ms"] = build / runs;
  std::remove(path.c_str());
}
BENCHMARK(BM_SwipeRelease)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// 25 blade cuts of boxes, each giving two pieces in a sequence of its own,
// then frames until every sequence fades; arg 1 measures the fading frames,
// arg 0 the same scene's frames with the sequences left out.
void BM_FadingPieces(benchmark::State& state) {
  const bool fading = state.range(0) == 1;
  Fresh();
  Application::SetHeadless(true);
  const Handle<GameObject> bladeObject = GameObject::Create("Blade");
  bladeObject->AddComponent<Scindra::Cutter>()->SetWorkerThreadCount(0);
  const Handle<Scindra::Demo::Blade> blade = bladeObject->AddComponent<Scindra::Demo::Blade>();
  Engine::Frame(kFrame);
  const std::shared_ptr<Mesh> half = ProceduralMesh::Box({0.5f, 0.25f, 0.5f});
  for (int i = 0; i < 25; ++i) {
    const Handle<GameObject> cut = GameObject::Create("Cut");
    const Handle<Scindra::Demo::Slicer> slicer = cut->AddComponent<Scindra::Demo::Slicer>();
    std::vector<Handle<GameObject>> pieces;
    for (int k = 0; k < 2; ++k) {
      const Handle<GameObject> container = GameObject::Create("[Cutterd]Box" + std::to_string(k));
      const Handle<GameObject> piece = GameObject::Create("Split Object " + std::to_string(k));
      piece->AddComponent<MeshFilter>()->SetMesh(half);
      piece->AddComponent<MeshRenderer>();
      piece->transform()->SetParent(container->transform(), true);
      container->transform()->SetPosition(
          {static_cast<float>(i % 5), static_cast<float>(i / 5) + 0.3f * k, 0});
      pieces.push_back(piece);
    }
    if (fading) blade->UpdateSequencer(*slicer, pieces, Scindra::CutterPlane(Vector3::zero(), Vector3::up()));
  }
  // Past the drift: every sequence is fading.
  for (int i = 0; i < 100; ++i) Engine::Frame(kFrame);
  // The fade lasts 150 frames from frame 95: the 40 timed frames all fade 50 pieces.
  for (auto _ : state) Engine::Frame(kFrame);
  state.counters["sequences"] = static_cast<double>(blade->Sequencers().size());
  Engine::Reset();
}
BENCHMARK(BM_FadingPieces)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
