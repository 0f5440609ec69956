// The cutting library side by side, on the real meshes (the Stanford bunny,
// the Snowden bust, the Stanford dragon at two resolutions; fetched by
// scripts/fetch-bench-data.sh, skipped when absent), one plane through each
// mesh's bounding-box centre, normal +x.
//
// Each iteration of BM_SideBySide times, one after the other:
//  - copying the mesh as a triangle soup (position, normal, uv per corner)
//    into fresh memory: the cold soup copy, the least a cut into fresh memory
//    must do; once into memory advised to huge pages as the cut's big buffers
//    are (the baseline of the ratio), once into plain small pages;
//  - the cut into fresh buffers, as a single command-line cut would have them,
//    with the fan caps and with the robust caps (taking turns going first);
//    the cut's working lists (about 1.5 bytes per triangle and vertex), which
//    it keeps per thread, are then warm, so the fan cut is also timed on a new
//    thread, where they, the thread's allocator arena and its caches are all
//    cold (more than a command-line cut pays, whose heap is warm from reading
//    the mesh);
//  - the cut into the pieces of the previous iteration (reused buffers), the
//    soup copy into a kept buffer (the warm soup copy), and the reused-buffer
//    cut with the robust caps;
//  - VTK's capped clip (vtkClipClosedSurface, one plane, new faces on), when
//    the program was built with VTK; it makes one half, the cut makes both.
// Fresh memory: the program asks the allocator to map every large block anew
// and to unmap it when freed, so that each iteration's fresh buffers come from
// the kernel as in a new process. Ratios are taken within the same run.
//
// BM_Threads times the reused-buffer cut on P threads against one thread in
// the same iterations (medians of both), and beside it the warm soup copy on
// P threads against one: what the memory allows P threads to gain on a
// copy of the same kind. After the benchmarks, the program prints the table of
// the README and, for the robust caps at the planes x, y, z and (1, 1, 1), the
// closed-piece checks and the piece volumes against VTK's halves.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cutting/core/CutOptions.h"
#include "cutting/core/CutterMesh.h"
#include "cutting/core/CutterPlane.h"
#include "cutting/core/HugePages.h"
#include "cutting/core/MeshCut.h"
#include "engine/log/Debug.h"
#include "tests/cutting/CutTestSupport.h"
#include "tests/cutting/FetchedMeshes.h"

#ifdef SCINDRA_HAVE_VTK
#include <vtkCellArray.h>
#include <vtkClipClosedSurface.h>
#include <vtkMassProperties.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#endif

namespace Scindra {
namespace {

using Clock = std::chrono::steady_clock;
double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Bench {
  std::string name;
  MeshData mesh;
  CutterMesh snapshot;
  Vector3 centre;
#ifdef SCINDRA_HAVE_VTK
  vtkSmartPointer<vtkPolyData> poly;
#endif
};

struct Source {
  const char* name;
  const char* file;
};
const Source kSources[] = {
    {"bunny", "bunny.ply"},
    {"snowden", "snowden.ply"},
    {"dragon res2", "dragon-res2.ply"},
    {"dragon res1", "dragon-res1.ply"},
};

const Bench* Load(const Source& src, std::string& why) {
  static std::map<std::string, std::unique_ptr<Bench>> cache;
  if (auto it = cache.find(src.name); it != cache.end()) return it->second.get();
  std::optional<CutTesting::FetchedMesh> fetched = CutTesting::LoadFetchedMesh(src.file, why);
  if (!fetched) return nullptr;
  auto b = std::make_unique<Bench>();
  b->name = src.name;
  b->mesh = std::move(fetched->data);
  b->snapshot = std::move(fetched->snapshot);
  b->centre = fetched->centre;
#ifdef SCINDRA_HAVE_VTK
  auto points = vtkSmartPointer<vtkPoints>::New();
  points->SetDataTypeToFloat();
  points->SetNumberOfPoints(static_cast<vtkIdType>(b->mesh.positions.size()));
  for (size_t i = 0; i < b->mesh.positions.size(); ++i) {
    const Vector3& p = b->mesh.positions[i];
    points->SetPoint(static_cast<vtkIdType>(i), p.x, p.y, p.z);
  }
  auto polys = vtkSmartPointer<vtkCellArray>::New();
  for (const SubMesh& s : b->mesh.subMeshes) {
    for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
      const vtkIdType ids[3] = {s.indices[i], s.indices[i + 1], s.indices[i + 2]};
      polys->InsertNextCell(3, ids);
    }
  }
  b->poly = vtkSmartPointer<vtkPolyData>::New();
  b->poly->SetPoints(points);
  b->poly->SetPolys(polys);
#endif
  return (cache[src.name] = std::move(b)).get();
}

#ifdef SCINDRA_HAVE_VTK
// One capped half: the part on the side the normal points into.
vtkSmartPointer<vtkPolyData> VtkHalf(const Bench& b, const Vector3& point, const Vector3& normal) {
  auto plane = vtkSmartPointer<vtkPlane>::New();
  plane->SetOrigin(point.x, point.y, point.z);
  plane->SetNormal(normal.x, normal.y, normal.z);
  auto planes = vtkSmartPointer<vtkPlaneCollection>::New();
  planes->AddItem(plane);
  auto clip = vtkSmartPointer<vtkClipClosedSurface>::New();
  clip->SetInputData(b.poly);
  clip->SetClippingPlanes(planes);
  clip->GenerateFacesOn();
  clip->Update();
  return clip->GetOutput();
}

double VtkVolume(vtkPolyData* half) {
  auto mass = vtkSmartPointer<vtkMassProperties>::New();
  mass->SetInputData(half);
  mass->Update();
  return mass->GetVolume();
}
#endif

struct SoupCorner {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
};

size_t Corners(const MeshData& m) {
  size_t corners = 0;
  for (const SubMesh& s : m.subMeshes) corners += s.indices.size();
  return corners;
}

// Corners [begin, end) of the soup (counted over all sub-meshes in order).
void CopySoup(const MeshData& m, SoupCorner* out, size_t begin = 0, size_t end = SIZE_MAX) {
  size_t at = 0;
  for (const SubMesh& s : m.subMeshes) {
    const size_t from = std::max(begin, at) - at, to = std::min(end, at + s.indices.size());
    for (size_t c = from; c + at < to; ++c) {
      const auto k = static_cast<size_t>(s.indices[c]);
      out[at + c - begin] = SoupCorner{m.positions[k], m.normals[k], m.uvs[k]};
    }
    at += s.indices.size();
  }
}

// The soup copy into memory fresh from the kernel: plain small pages, or
// sized and advised to huge pages as the cut's big buffers are.
double ColdSoupCopy(const MeshData& m, size_t corners, bool hugePages) {
  const auto t0 = Clock::now();
  const size_t room = hugePages ? HugePageCapacity(corners, sizeof(SoupCorner)) : corners;
  void* memory = ::operator new(room * sizeof(SoupCorner));
  if (hugePages) AdviseHugePages(memory, room * sizeof(SoupCorner));
  auto* soup = static_cast<SoupCorner*>(memory);
  CopySoup(m, soup);
  benchmark::DoNotOptimize(soup);
  benchmark::ClobberMemory();
  const double ms = Millis(Clock::now() - t0);
  ::operator delete(memory);
  return ms;
}

// The warm soup copy on `threads` threads, each a contiguous part (threads
// started for each copy, as the cut starts its own).
void ParallelSoupCopy(const MeshData& m, SoupCorner* out, size_t corners, int threads) {
  const auto part = [&](int t) {
    const size_t begin = corners * static_cast<size_t>(t) / static_cast<size_t>(threads);
    const size_t end = corners * static_cast<size_t>(t + 1) / static_cast<size_t>(threads);
    CopySoup(m, out + begin, begin, end);
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(part, t);
  part(0);
  for (std::thread& th : pool) th.join();
}

// Runs `job` on a thread of its own and waits for it.
template <typename Job>
void OnFreshThread(Job&& job) {
  std::thread(std::forward<Job>(job)).join();
}

// Every measurement of one side-by-side iteration, in milliseconds.
struct Samples {
  std::vector<double> vtk, fresh, freshThread, coldSoup, smallPageSoup, reused, warmSoup, robustFresh,
      robustReused;
};

// The median: fresh memory now and then costs several times the usual (the
// kernel compacting memory for a huge page), which would swamp a mean.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 == 1 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

// Median milliseconds of each side-by-side measurement, per mesh, for the table.
struct Row {
  size_t triangles = 0;
  double vtk = 0, fresh = 0, freshThread = 0, coldSoup = 0, smallPageSoup = 0, reused = 0, warmSoup = 0,
         robustFresh = 0, robustReused = 0;
  bool haveVtk = false;
};
std::map<std::string, Row>& Rows() {
  static std::map<std::string, Row> rows;
  return rows;
}
// Per mesh and thread count: the one-thread cut's milliseconds, the cut's
// speed-up and the soup copy's speed-up on that many threads.
struct ThreadRow {
  double oneThreadMs = 0, speedup = 0, soupSpeedup = 0;
};
std::map<std::string, std::map<int, ThreadRow>>& Speedups() {
  static std::map<std::string, std::map<int, ThreadRow>> speedups;
  return speedups;
}

// The mesh of `src`, or null once the benchmark is marked skipped (Google
// Benchmark then never enters its loop).
const Bench* LoadOrSkip(benchmark::State& state, const Source& src) {
  std::string why;
  const Bench* b = Load(src, why);
  if (b == nullptr) state.SkipWithError(why.c_str());
  return b;
}

void BM_SideBySide(benchmark::State& state, Source src) {
  const Bench* b = LoadOrSkip(state, src);
  if (b == nullptr) return;
  const MeshCut cut;
  const CutterPlane plane(b->centre, Vector3(1, 0, 0));
  const CutOptions robust{CapMode::Robust};
  MeshCut::Pieces kept, keptRobust;
  const size_t corners = Corners(b->mesh);
  std::vector<SoupCorner> warm(corners);
  (void)cut.Cut(b->snapshot, plane, kept);
  (void)cut.Cut(b->snapshot, plane, keptRobust, robust);
  Samples samples;
  bool robustFirst = false;
  for (auto _ : state) {
    // Freed outside the timing: a command-line cut never frees its pieces.
    const auto freshCut = [&](const CutOptions& options, std::vector<double>& into) {
      const auto t0 = Clock::now();
      auto pieces = cut.Cut(b->snapshot, plane, options);
      benchmark::DoNotOptimize(pieces);
      into.push_back(Millis(Clock::now() - t0));
    };
    samples.coldSoup.push_back(ColdSoupCopy(b->mesh, corners, true));
    samples.smallPageSoup.push_back(ColdSoupCopy(b->mesh, corners, false));
    // What the kernel has at hand for a fresh buffer depends on what was freed
    // just before, so the two fresh cuts take turns going first.
    if (robustFirst) {
      freshCut(robust, samples.robustFresh);
      freshCut(CutOptions{}, samples.fresh);
    } else {
      freshCut(CutOptions{}, samples.fresh);
      freshCut(robust, samples.robustFresh);
    }
    robustFirst = !robustFirst;
    OnFreshThread([&] { freshCut(CutOptions{}, samples.freshThread); });
    {
      const auto t0 = Clock::now();
      benchmark::DoNotOptimize(cut.Cut(b->snapshot, plane, kept));
      samples.reused.push_back(Millis(Clock::now() - t0));
    }
    {
      const auto t0 = Clock::now();
      CopySoup(b->mesh, warm.data());
      benchmark::DoNotOptimize(warm.data());
      benchmark::ClobberMemory();
      samples.warmSoup.push_back(Millis(Clock::now() - t0));
    }
    {
      const auto t0 = Clock::now();
      benchmark::DoNotOptimize(cut.Cut(b->snapshot, plane, keptRobust, robust));
      samples.robustReused.push_back(Millis(Clock::now() - t0));
    }
#ifdef SCINDRA_HAVE_VTK
    {
      const auto t0 = Clock::now();
      auto half = VtkHalf(*b, b->centre, Vector3(1, 0, 0));
      benchmark::DoNotOptimize(half.Get());
      samples.vtk.push_back(Millis(Clock::now() - t0));
    }
#endif
    state.SetIterationTime(samples.fresh.back() / 1e3);
  }
  Row& row = Rows()[b->name];
  row.vtk = Median(samples.vtk);
  row.haveVtk = !samples.vtk.empty();
  row.fresh = Median(samples.fresh);
  row.freshThread = Median(samples.freshThread);
  row.coldSoup = Median(samples.coldSoup);
  row.smallPageSoup = Median(samples.smallPageSoup);
  row.reused = Median(samples.reused);
  row.warmSoup = Median(samples.warmSoup);
  row.robustFresh = Median(samples.robustFresh);
  row.robustReused = Median(samples.robustReused);
  row.triangles = b->mesh.TriangleCount();
  state.counters["cut_ms"] = row.fresh;
  state.counters["cut_new_thread_ms"] = row.freshThread;
  state.counters["cold_soup_ms"] = row.coldSoup;
  state.counters["ratio_cold_soup"] = row.fresh / row.coldSoup;
  state.counters["small_page_soup_ms"] = row.smallPageSoup;
  state.counters["reused_ms"] = row.reused;
  state.counters["warm_soup_ms"] = row.warmSoup;
  state.counters["ratio_warm_soup"] = row.reused / row.warmSoup;
  state.counters["robust_over_fan_fresh"] = row.robustFresh / row.fresh;
  state.counters["robust_over_fan_reused"] = row.robustReused / row.reused;
  if (row.haveVtk) {
    state.counters["vtk_ms"] = row.vtk;
    state.counters["ratio_vtk"] = row.fresh / row.vtk;
  }
}

void BM_Threads(benchmark::State& state, Source src) {
  const Bench* b = LoadOrSkip(state, src);
  if (b == nullptr) return;
  const int threads = static_cast<int>(state.range(0));
  const MeshCut cut;
  const CutterPlane plane(b->centre, Vector3(1, 0, 0));
  MeshCut::Pieces one, many;
  (void)cut.Cut(b->snapshot, plane, one);
  (void)cut.Cut(b->snapshot, plane, many, CutOptions{CapMode::Fan, threads});
  const size_t corners = Corners(b->mesh);
  std::vector<SoupCorner> soup(corners);
  std::vector<double> oneSamples, manySamples, soupOne, soupMany;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(cut.Cut(b->snapshot, plane, one));
    oneSamples.push_back(Millis(Clock::now() - t0));
    t0 = Clock::now();
    benchmark::DoNotOptimize(cut.Cut(b->snapshot, plane, many, CutOptions{CapMode::Fan, threads}));
    manySamples.push_back(Millis(Clock::now() - t0));
    state.SetIterationTime(manySamples.back() / 1e3);
    for (const int p : {1, threads}) {
      t0 = Clock::now();
      ParallelSoupCopy(b->mesh, soup.data(), corners, p);
      benchmark::DoNotOptimize(soup.data());
      benchmark::ClobberMemory();
      (p == 1 ? soupOne : soupMany).push_back(Millis(Clock::now() - t0));
    }
  }
  ThreadRow& row = Speedups()[b->name][threads];
  row.oneThreadMs = Median(oneSamples);
  row.speedup = row.oneThreadMs / Median(manySamples);
  row.soupSpeedup = Median(soupOne) / Median(soupMany);
  state.counters["one_thread_ms"] = row.oneThreadMs;
  state.counters["speedup"] = row.speedup;
  state.counters["speedup_per_thread"] = row.speedup / threads;
  state.counters["soup_copy_speedup"] = row.soupSpeedup;
}

void PrintTables() {
  const bool vtk = !Rows().empty() && Rows().begin()->second.haveVtk;
  std::printf(
      "\n| mesh | triangles |%s Scindra (fresh; on a new thread) |%s Scindra / cold soup copy | cold soup "
      "copy (huge pages, "
      "small "
      "pages) | reused / warm soup copy | robust / fan (fresh, reused) |\n",
      vtk ? " VTK capped |" : "", vtk ? " Scindra / VTK |" : "");
  std::printf("|---|---:|%s---:|%s---:|---:|---:|---:|\n", vtk ? "---:|" : "", vtk ? "---:|" : "");
  for (const Source& s : kSources) {
    const auto it = Rows().find(s.name);
    if (it == Rows().end()) continue;
    const Row& r = it->second;
    std::printf("| %s | %zu |", s.name, r.triangles);
    if (r.haveVtk) std::printf(" %.2f ms |", r.vtk);
    std::printf(" %.2f ms; %.2f ms |", r.fresh, r.freshThread);
    if (r.haveVtk) std::printf(" %.2f |", r.fresh / r.vtk);
    std::printf(" %.2f | %.2f ms, %.2f ms | %.2f (%.2f ms, warm soup copy %.2f ms) | %.2f, %.2f |\n",
                r.fresh / r.coldSoup, r.coldSoup, r.smallPageSoup, r.reused / r.warmSoup, r.reused,
                r.warmSoup, r.robustFresh / r.fresh, r.robustReused / r.reused);
  }
  for (const auto& [mesh, byThreads] : Speedups()) {
    std::printf("\n%s, reused buffers, speed-up over one thread (the warm soup copy's on as many threads):\n",
                mesh.c_str());
    for (const auto& [p, row] : byThreads) {
      std::printf("  P=%d: %.2f (%.2f per thread; one thread %.2f ms), soup copy %.2f\n", p, row.speedup,
                  row.speedup / p, row.oneThreadMs, row.soupSpeedup);
    }
  }

  // The robust caps' checks at four planes, and the volumes against VTK's.
  std::printf(
      "\n| mesh | plane | open edges | opposite edges | volume sum error | fan's left vs robust left |%s\n",
#ifdef SCINDRA_HAVE_VTK
      " VTK's volume sum error | left vs VTK | right vs VTK |"
#else
      ""
#endif
  );
  std::printf("|---|---|---:|---:|---:|---:|%s\n",
#ifdef SCINDRA_HAVE_VTK
              "---:|---:|---:|"
#else
              ""
#endif
  );
  for (const Source& s : {kSources[0], kSources[1], kSources[3]}) {
    std::string why;
    const Bench* b = Load(s, why);
    if (b == nullptr) continue;
    const double whole = CutTesting::SignedVolume(b->snapshot);
    for (const Vector3& normal : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(1, 1, 1)}) {
      const CutterPlane plane(b->centre, normal);
      const auto pieces = MeshCut().Cut(b->snapshot, plane, CutOptions{CapMode::Robust});
      const auto fan = MeshCut().Cut(b->snapshot, plane);
      if (!pieces || !fan) continue;
      int64_t open = 0, opposite = 0;
      double volumes[2], fanLeft = CutTesting::SignedVolume((*fan)[0]);
      for (size_t p = 0; p < 2; ++p) {
        const auto e = CutTesting::WeldedEdgeCheck((*pieces)[p], CutTesting::WeldTolerance((*pieces)[p]));
        open += e.open;
        opposite += e.opposite;
        volumes[p] = CutTesting::SignedVolume((*pieces)[p]);
      }
      std::printf("| %s | (%g, %g, %g) | %lld | %lld | %.1e | %+.3f %% |", s.name, normal.x, normal.y,
                  normal.z, static_cast<long long>(open), static_cast<long long>(opposite),
                  std::abs(volumes[0] + volumes[1] - whole) / std::abs(whole),
                  100 * (fanLeft - volumes[0]) / volumes[0]);
#ifdef SCINDRA_HAVE_VTK
      const double vl = VtkVolume(VtkHalf(*b, b->centre, normal)),
                   vr = VtkVolume(VtkHalf(*b, b->centre, -normal));
      // Which VTK half is which side is matched by volume.
      const bool same = std::abs(vl - volumes[0]) + std::abs(vr - volumes[1]) <=
                        std::abs(vr - volumes[0]) + std::abs(vl - volumes[1]);
      const double left = same ? vl : vr, right = same ? vr : vl;
      std::printf(" %.1e | %+.4f %% | %+.4f %% |", std::abs(vl + vr - whole) / std::abs(whole),
                  100 * (volumes[0] - left) / left, 100 * (volumes[1] - right) / right);
#endif
      std::printf("\n");
    }
  }
}

void RegisterAll() {
  for (const Source& s : kSources) {
    const bool big = std::string(s.name) == "dragon res1";
    benchmark::RegisterBenchmark(("BM_SideBySide/" + std::string(s.name)).c_str(), BM_SideBySide, s)
        ->UseManualTime()
        ->Iterations(big ? 15 : 40)
        ->Unit(benchmark::kMillisecond);
  }
  for (const Source& s : {kSources[2], kSources[3]}) {
    benchmark::RegisterBenchmark(("BM_Threads/" + std::string(s.name)).c_str(), BM_Threads, s)
        ->UseManualTime()
        ->Iterations(20)
        ->Arg(2)
        ->Arg(4)
        ->Arg(8)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace
}  // namespace Scindra

int main(int argc, char** argv) {
  // Every block of 64 KiB or more is mapped anew and unmapped when freed, so
  // that fresh buffers come from the kernel each time, as in a new process.
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  Debug::SetConsoleEnabled(false);
  Scindra::RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Scindra::PrintTables();
  return 0;
}
