// The cutting library side by side, on the real meshes (the Stanford bunny,
// the Snowden bust, the Stanford dragon at two resolutions; fetched by
// scripts/fetch-bench-data.sh, skipped when absent), one plane through each
// mesh's bounding-box centre, normal +x.
//
// Each iteration of BM_SideBySide times, one after the other:
//  - copying the mesh as a triangle soup (position, normal, uv per corner)
//    into fresh memory: the cold soup copy, the least a cut into fresh memory
//    must do;
//  - the cut into fresh buffers, as a single command-line cut would have them,
//    with the fan caps and with the robust caps (taking turns going first);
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
// the same iterations (medians of both). After the benchmarks, the program prints the table of
// the README and, for the robust caps at the planes x, y, z and (1, 1, 1), the
// closed-piece checks and the piece volumes against VTK's halves.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cutting/core/CutOptions.h"
#include "cutting/core/CutterMesh.h"
#include "cutting/core/CutterPlane.h"
#include "cutting/core/MeshCut.h"
#include "engine/log/Debug.h"
#include "meshio/CutterMeshConvert.h"
#include "meshio/MeshReader.h"
#include "tests/cutting/CutTestSupport.h"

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

std::filesystem::path DataFolder() {
  if (const char* d = std::getenv("SCINDRA_BENCH_DATA"); d && *d) return d;
  if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x)
    return std::filesystem::path(x) / "scindra" / "bench-data";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : ".") / ".cache" / "scindra" / "bench-data";
}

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
  const auto file = DataFolder() / src.file;
  if (!std::filesystem::exists(file)) {
    why = file.string() + " is not fetched; run scripts/fetch-bench-data.sh";
    return nullptr;
  }
  auto b = std::make_unique<Bench>();
  b->name = src.name;
  b->mesh = ReadMeshFile(file);
  b->snapshot = ToCutterMesh(b->mesh);
  Vector3 lo = b->mesh.positions.front(), hi = lo;
  for (const Vector3& p : b->mesh.positions) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  b->centre = (lo + hi) * 0.5f;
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

void CopySoup(const MeshData& m, SoupCorner* out) {
  for (const SubMesh& s : m.subMeshes) {
    for (const int32_t i : s.indices) {
      const auto k = static_cast<size_t>(i);
      *out++ = SoupCorner{m.positions[k], m.normals[k], m.uvs[k]};
    }
  }
}

// Every measurement of one side-by-side iteration, in milliseconds.
struct Samples {
  std::vector<double> vtk, fresh, coldSoup, reused, warmSoup, robustFresh, robustReused;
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
  double vtk = 0, fresh = 0, coldSoup = 0, reused = 0, warmSoup = 0, robustFresh = 0, robustReused = 0;
  bool haveVtk = false;
};
std::map<std::string, Row>& Rows() {
  static std::map<std::string, Row> rows;
  return rows;
}
std::map<std::string, std::map<int, double>>& Speedups() {
  static std::map<std::string, std::map<int, double>> speedups;
  return speedups;
}

void BM_SideBySide(benchmark::State& state, Source src) {
  std::string why;
  const Bench* b = Load(src, why);
  if (b == nullptr) {
    state.SkipWithError(why.c_str());
    for (auto _ : state) {
    }
    return;
  }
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
    const auto freshFan = [&] {
      const auto t0 = Clock::now();
      auto pieces = cut.Cut(b->snapshot, plane);
      benchmark::DoNotOptimize(pieces);
      samples.fresh.push_back(Millis(Clock::now() - t0));
    };  // freed outside the timing: a command-line cut never frees its pieces
    const auto freshRobust = [&] {
      const auto t0 = Clock::now();
      auto pieces = cut.Cut(b->snapshot, plane, robust);
      benchmark::DoNotOptimize(pieces);
      samples.robustFresh.push_back(Millis(Clock::now() - t0));
    };
    {
      const auto t0 = Clock::now();
      std::unique_ptr<SoupCorner[]> soup(new SoupCorner[corners]);
      CopySoup(b->mesh, soup.get());
      benchmark::DoNotOptimize(soup.get());
      benchmark::ClobberMemory();
      samples.coldSoup.push_back(Millis(Clock::now() - t0));
    }
    // What the kernel has at hand for a fresh buffer depends on what was freed
    // just before, so the two fresh cuts take turns going first.
    if (robustFirst) {
      freshRobust();
      freshFan();
    } else {
      freshFan();
      freshRobust();
    }
    robustFirst = !robustFirst;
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
  row.coldSoup = Median(samples.coldSoup);
  row.reused = Median(samples.reused);
  row.warmSoup = Median(samples.warmSoup);
  row.robustFresh = Median(samples.robustFresh);
  row.robustReused = Median(samples.robustReused);
  row.triangles = b->mesh.TriangleCount();
  state.counters["cut_ms"] = row.fresh;
  state.counters["cold_soup_ms"] = row.coldSoup;
  state.counters["ratio_cold_soup"] = row.fresh / row.coldSoup;
  state.counters["reused_ms"] = row.reused;
  state.counters["ratio_warm_soup"] = row.reused / row.warmSoup;
  state.counters["robust_over_fan_fresh"] = row.robustFresh / row.fresh;
  state.counters["robust_over_fan_reused"] = row.robustReused / row.reused;
  if (row.haveVtk) {
    state.counters["vtk_ms"] = row.vtk;
    state.counters["ratio_vtk"] = row.fresh / row.vtk;
  }
}

void BM_Threads(benchmark::State& state, Source src) {
  std::string why;
  const Bench* b = Load(src, why);
  if (b == nullptr) {
    state.SkipWithError(why.c_str());
    for (auto _ : state) {
    }
    return;
  }
  const int threads = static_cast<int>(state.range(0));
  const MeshCut cut;
  const CutterPlane plane(b->centre, Vector3(1, 0, 0));
  MeshCut::Pieces one, many;
  (void)cut.Cut(b->snapshot, plane, one);
  (void)cut.Cut(b->snapshot, plane, many, CutOptions{CapMode::Fan, threads});
  std::vector<double> oneSamples, manySamples;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(cut.Cut(b->snapshot, plane, one));
    oneSamples.push_back(Millis(Clock::now() - t0));
    t0 = Clock::now();
    benchmark::DoNotOptimize(cut.Cut(b->snapshot, plane, many, CutOptions{CapMode::Fan, threads}));
    manySamples.push_back(Millis(Clock::now() - t0));
    state.SetIterationTime(manySamples.back() / 1e3);
  }
  const double tOne = Median(oneSamples), tMany = Median(manySamples);
  const double speedup = tOne / tMany;
  Speedups()[b->name][threads] = speedup;
  state.counters["one_thread_ms"] = tOne;
  state.counters["speedup"] = speedup;
  state.counters["speedup_per_thread"] = speedup / threads;
}

void PrintTables() {
  std::printf(
      "\n| mesh | triangles |%s Scindra (fresh) |%s Scindra / cold soup copy | reused / warm soup copy | "
      "robust / fan (fresh, reused) |\n",
      Rows().empty() || !Rows().begin()->second.haveVtk ? "" : " VTK capped |",
      Rows().empty() || !Rows().begin()->second.haveVtk ? "" : " Scindra / VTK |");
  std::printf("|---|---:|%s---:|%s---:|---:|---:|\n",
              Rows().empty() || !Rows().begin()->second.haveVtk ? "" : "---:|",
              Rows().empty() || !Rows().begin()->second.haveVtk ? "" : "---:|");
  for (const Source& s : kSources) {
    const auto it = Rows().find(s.name);
    if (it == Rows().end()) continue;
    const Row& r = it->second;
    std::printf("| %s | %zu |", s.name, r.triangles);
    if (r.haveVtk) std::printf(" %.2f ms |", r.vtk);
    std::printf(" %.2f ms |", r.fresh);
    if (r.haveVtk) std::printf(" %.2f |", r.fresh / r.vtk);
    std::printf(" %.2f | %.2f (%.2f ms) | %.2f, %.2f |\n", r.fresh / r.coldSoup, r.reused / r.warmSoup,
                r.reused, r.robustFresh / r.fresh, r.robustReused / r.reused);
  }
  for (const auto& [mesh, byThreads] : Speedups()) {
    std::printf("\n%s, reused buffers, speed-up over one thread:", mesh.c_str());
    for (const auto& [p, speedup] : byThreads)
      std::printf("  P=%d: %.2f (%.2f per thread)", p, speedup, speedup / p);
    std::printf("\n");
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
