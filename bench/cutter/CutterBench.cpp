// The cutter on the default rope (12 bones, 2 016 triangles, 1 107 vertices):
//  - Request: the main-thread cost of one Cut (plane conversion, bake and
//    snapshot, enqueue). Baseline: copying the rope's engine mesh arrays alone.
//  - BuildPieces: the completion step's cost of building both pieces of one
//    finished cut (static and skinned pieces).
//  - Latency: frames paced in real time at 16 ms; a cut requested in frame n,
//    the frame in which its pieces appear (counter frames_after_request).
//  - Throughput: 1 000 rope cuts queued at once, wall time until the workers
//    have reported them all, for 1, 2, 4, ... and P worker threads; the ratio
//    against one thread is printed after the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "cutting/cutter/CutWorker.h"
#include "cutting/cutter/Cutter.h"
#include "cutting/cutter/CutterMeshSnapshot.h"
#include "cutting/cutter/CutterObject.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/render/MeshFilter.h"
#include "examples/cutting/CutOnKey.h"
#include "examples/cutting/CutterDemoScene.h"

using namespace Scindra;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void Quiet() {
  Debug::SetConsoleEnabled(false);
  Engine::Reset();
}

Vector3 RopeMiddle(const CutterDemoScene& scene) { return scene.bones[6]->position() + Vector3(0.01f, 0, 0); }

void BM_Baseline_MeshArrayCopy(benchmark::State& state) {
  Quiet();
  const CutterDemoScene scene = BuildDemoRope(CutterDemoSceneDef(), "Rope");
  const std::shared_ptr<Mesh> mesh = scene.renderer->sharedMesh();
  for (auto _ : state) {
    CutterMesh copy = SnapshotMesh(mesh);
    benchmark::DoNotOptimize(copy.Vertices.data());
  }
  Engine::Reset();
}
BENCHMARK(BM_Baseline_MeshArrayCopy)->Unit(benchmark::kMicrosecond);

// The engine's bake of the rope's current pose alone (part of a skinned request).
void BM_Baseline_EngineBake(benchmark::State& state) {
  Quiet();
  const CutterDemoScene scene = BuildDemoRope(CutterDemoSceneDef(), "Rope");
  Mesh baked;
  for (auto _ : state) {
    scene.renderer->BakeMesh(baked);
    benchmark::DoNotOptimize(baked.vertexCount());
  }
  Engine::Reset();
}
BENCHMARK(BM_Baseline_EngineBake)->Unit(benchmark::kMicrosecond);

// Arg 0: a static copy of the rope (holder mesh); 1: the skinned rope (bake).
void BM_Request(benchmark::State& state) {
  Quiet();
  const bool skinned = state.range(0) == 1;
  CutterDemoScene scene = BuildCutterDemoScene(CutterDemoSceneDef());
  if (!skinned) {
    // The same mesh on a holder: no bake.
    const Handle<GameObject> meshObject = scene.renderer->gameObject();
    const std::shared_ptr<Mesh> mesh = scene.renderer->sharedMesh();
    Object::DestroyImmediate(scene.renderer);
    meshObject->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
  }
  scene.cutter->SetWorkerThreadCount(0);  // requests stay queued: only the main thread's share is timed
  scene.cutter->Initialize();
  const Vector3 position = RopeMiddle(scene);
  int64_t queued = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.cutter->Cut(scene.target, position, Vector3(1, 0.2f, 0)));
    if (++queued == 256) {
      // Drop the queued snapshots now and then, outside the timing.
      state.PauseTiming();
      Object::DestroyImmediate(scene.cutter->gameObject());
      Engine::Frame(kFrame);
      scene.cutter = GameObject::Create("Cutter")->AddComponent<Cutter>();
      scene.cutter->SetWorkerThreadCount(0);
      scene.cutter->Initialize();
      queued = 0;
      state.ResumeTiming();
    }
  }
  Engine::Reset();
}
BENCHMARK(BM_Request)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Arg 0: static pieces; 1: skinned pieces (bones cloned, bind poses, weights).
void BM_BuildPieces(benchmark::State& state) {
  Quiet();
  const bool skinned = state.range(0) == 1;
  CutterDemoSceneDef def;
  def.needAnimation = skinned;
  def.autoDestroyTarget = false;
  def.workerThreads = 0;
  CutterDemoScene scene = BuildCutterDemoScene(def);
  scene.cutter->Initialize();

  auto info = std::make_shared<CutterInfo>();
  info->CutterTarget = scene.target;
  info->CutterPlane = Cutter::ToMeshSpace(*scene.target, RopeMiddle(scene), Vector3(1, 0.2f, 0));
  info->CutterObject = std::make_shared<CutterObject>(scene.target, false);
  auto pieces = info->CutterObject->Cut(info->CutterPlane);
  if (!pieces) {
    state.SkipWithError("the rope cut gave no pieces");
    return;
  }
  for (CutterMesh& piece : *pieces) info->CutterMeshes.push_back(std::move(piece));

  std::vector<Handle<GameObject>> built;
  scene.cutter->OnCutted += [&](const std::vector<Handle<GameObject>>& p, const CutterPlane&) { built = p; };
  int64_t triangles = 0;
  for (const CutterMesh& piece : info->CutterMeshes)
    triangles += static_cast<int64_t>(piece.Triangles.size() / 3);
  int64_t n = 0;
  for (auto _ : state) {
    scene.cutter->CreateCuttedObjects(info);
    state.PauseTiming();
    for (const Handle<GameObject>& piece : built)
      Object::DestroyImmediate(piece->transform()->parent()->gameObject());
    if (++n % 64 == 0) Engine::Frame(kFrame);  // releases the destroyed objects
    state.ResumeTiming();
  }
  state.counters["piece_triangles"] = static_cast<double>(triangles);
  Engine::Reset();
}
BENCHMARK(BM_BuildPieces)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One iteration: a fresh demo scene, frames paced at 16 ms of real time, key C
// in frame n; counts the frames until the pieces exist (1 = frame n + 1).
void BM_LatencyPacedFrames(benchmark::State& state) {
  Quiet();
  int64_t worst = 0, total = 0, episodes = 0;
  for (auto _ : state) {
    Engine::Reset();
    CutterDemoSceneDef def;
    const CutterDemoScene scene = BuildCutterDemoScene(def);
    int builtFrame = -1;
    scene.cutter->OnCutted +=
        [&](const std::vector<Handle<GameObject>>&, const CutterPlane&) { builtFrame = Time::frameCount(); };
    int requestFrame = -1;
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    for (int frame = 0; frame < 30 && builtFrame < 0; ++frame) {
      if (frame == 3) {
        InputEvent press;
        press.type = InputEvent::Type::KeyDown;
        press.key = KeyCode::C;
        Input::QueueEvent(press);
      }
      Engine::Frame(0.016f);
      if (frame == 3) requestFrame = Time::frameCount();
      next += std::chrono::milliseconds(16);
      std::this_thread::sleep_until(next);
    }
    if (builtFrame < 0) {
      state.SkipWithError("the pieces never appeared");
      break;
    }
    const int64_t late = builtFrame - requestFrame;
    worst = std::max(worst, late);
    total += late;
    ++episodes;
  }
  if (episodes > 0) {
    state.counters["frames_after_request_avg"] = static_cast<double>(total) / static_cast<double>(episodes);
    state.counters["frames_after_request_max"] = static_cast<double>(worst);
  }
  Engine::Reset();
}
BENCHMARK(BM_LatencyPacedFrames)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

std::mutex gResultsMutex;
std::map<int64_t, double> gThroughputSeconds;  // threads -> best wall time of 1 000 cuts

void BM_Throughput1000Cuts(benchmark::State& state) {
  Quiet();
  const int32_t threads = static_cast<int32_t>(state.range(0));
  const CutterDemoScene scene = BuildDemoRope(CutterDemoSceneDef(), "Rope");
  // Each job carries its own snapshot, as real requests do (taken outside the timing).
  constexpr int kCuts = 1000;
  std::vector<std::shared_ptr<CutterObject>> snapshots;
  for (int i = 0; i < kCuts; ++i) snapshots.push_back(std::make_shared<CutterObject>(scene.target, false));
  const CutterPlane plane = Cutter::ToMeshSpace(*scene.target, RopeMiddle(scene), Vector3(1, 0.2f, 0));

  CutWorker worker(threads);
  std::mutex mutex;
  std::condition_variable allDone;
  int done = 0;
  auto count = [&](std::shared_ptr<CutterInfo>) {
    std::lock_guard<std::mutex> lock(mutex);
    if (++done == kCuts) allDone.notify_one();
  };
  worker.OnCutted += count;
  worker.OnFailed += count;
  double best = 1e30;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::shared_ptr<CutterInfo>> jobs;
    for (int i = 0; i < kCuts; ++i) {
      auto info = std::make_shared<CutterInfo>();
      info->CutterObject = snapshots[static_cast<size_t>(i)];
      info->CutterPlane = plane;
      jobs.push_back(std::move(info));
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      done = 0;
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (auto& job : jobs) worker.EnqueueTask(job);
    {
      std::unique_lock<std::mutex> lock(mutex);
      allDone.wait(lock, [&] { return done == kCuts; });
    }
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    jobs.clear();  // the results go outside the timing
    state.ResumeTiming();
  }
  {
    std::lock_guard<std::mutex> lock(gResultsMutex);
    gThroughputSeconds[threads] = best;
  }
  state.counters["cuts_per_second"] = static_cast<double>(kCuts) / best;
  worker.Stop();
  Engine::Reset();
}

// Baseline for the worker: the same 1 000 cuts split evenly over plain
// threads (no queue, no event, no notifications).
void BM_Baseline_Throughput1000CutsPlainThreads(benchmark::State& state) {
  Quiet();
  const int32_t threads = static_cast<int32_t>(state.range(0));
  const CutterDemoScene scene = BuildDemoRope(CutterDemoSceneDef(), "Rope");
  const CutterObject snapshot(scene.target, false);
  const CutterPlane plane = Cutter::ToMeshSpace(*scene.target, RopeMiddle(scene), Vector3(1, 0.2f, 0));
  constexpr int kCuts = 1000;
  for (auto _ : state) {
    std::vector<std::thread> pool;
    for (int32_t t = 0; t < threads; ++t) {
      pool.emplace_back([&, t] {
        for (int i = t; i < kCuts; i += threads) benchmark::DoNotOptimize(snapshot.Cut(plane));
      });
    }
    for (std::thread& thread : pool) thread.join();
  }
  Engine::Reset();
}

void ThroughputArgs(benchmark::internal::Benchmark* b) {
  const int64_t processors = CutWorker::ProcessorCount();
  for (int64_t t = 1; t < processors; t *= 2) b->Arg(t);
  b->Arg(processors);
}
BENCHMARK(BM_Baseline_Throughput1000CutsPlainThreads)
    ->Apply(ThroughputArgs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_Throughput1000Cuts)
    ->Apply(ThroughputArgs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto one = gThroughputSeconds.find(1);
  if (one != gThroughputSeconds.end()) {
    const int64_t processors = CutWorker::ProcessorCount();
    std::printf("\nThroughput of 1 000 rope cuts against one worker thread (P = %lld):\n",
                static_cast<long long>(processors));
    for (const auto& [threads, seconds] : gThroughputSeconds) {
      std::printf("  %3lld threads: %8.1f ms, %5.2fx faster (target at P: %.1fx)\n",
                  static_cast<long long>(threads), seconds * 1e3, one->second / seconds,
                  0.7 * static_cast<double>(threads));
    }
  }
  return 0;
}
