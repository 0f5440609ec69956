// Plane-cut benchmarks: generated meshes (UV spheres of 10k, 100k and 1M
// triangles, a torus, a field of 400 closed boxes whose one cut makes 400 cap
// outlines, a cylinder whose cut makes ~100k cut points) and real ones (the
// Stanford bunny, the Stanford dragon at four resolutions, the Utah teapot;
// fetched by scripts/fetch-bench-data.sh, skipped with a message when absent).
//
// These machines are noisy, so every cut is reported against a baseline timed
// in the same iterations: copying the mesh as a triangle soup (3 corners per
// triangle, position + normal + uv) into freshly allocated memory. That copy
// is the least any cut must do, since a cut writes every corner of both pieces
// once; `ratio_to_soup_copy` is the cut's time over the copy's.
//
// The cap walk is timed on its own at several sizes (the core's walker, with
// an n log n fit) and against the plain reference walk the cutting tests keep,
// which is too slow to run at 100k points: it is timed at small sizes and its
// measured growth extrapolated.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cutting/core/CapOutlineWalker.h"
#include "cutting/core/CutterMesh.h"
#include "cutting/core/CutterPlane.h"
#include "cutting/core/MeshCut.h"
#include "engine/log/Debug.h"
#include "engine/math/Ray.h"
#include "meshio/CutterMeshConvert.h"
#include "meshio/MeshGenerators.h"
#include "tests/cutting/FetchedMeshes.h"
#ifdef SCINDRA_HAVE_REFERENCE_CUT
#include "tests/cutting/ReferenceCut.h"
#endif

namespace Scindra {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// ---------------------------------------------------------------- meshes

struct BenchMesh {
  std::string name;
  MeshData mesh;
  CutterMesh snapshot;
  CutterPlane plane;
};

// A loaded or generated mesh; made once per process on first use (loading the
// 871k-triangle dragon takes longer than cutting it).
struct MeshSource {
  std::string name;
  std::string file;  // empty: generated
  MeshData (*generate)() = nullptr;
  Vector3 normal{1, 0, 0};
  std::optional<Vector3> point;  // default: the bounding-box centre
};

const BenchMesh* Load(const MeshSource& src, std::string& why) {
  static std::map<std::string, std::unique_ptr<BenchMesh>> cache;
  if (auto it = cache.find(src.name); it != cache.end()) return it->second.get();
  auto m = std::make_unique<BenchMesh>();
  m->name = src.name;
  if (src.generate) {
    m->mesh = src.generate();
    m->snapshot = ToCutterMesh(m->mesh);
  } else {
    std::optional<CutTesting::FetchedMesh> fetched = CutTesting::LoadFetchedMesh(src.file, why);
    if (!fetched) return nullptr;
    m->mesh = std::move(fetched->data);
    m->snapshot = std::move(fetched->snapshot);
  }
  m->plane = CutterPlane(src.point.value_or(CutTesting::BoundsCentre(m->mesh.positions)), src.normal);
  return (cache[src.name] = std::move(m)).get();
}

// ---------------------------------------------------------------- baseline

struct SoupCorner {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
};

// The baseline: the mesh as a triangle soup in freshly allocated memory.
std::unique_ptr<SoupCorner[]> SoupCopy(const MeshData& m) {
  std::size_t corners = 0;
  for (const SubMesh& s : m.subMeshes) corners += s.indices.size();
  std::unique_ptr<SoupCorner[]> soup(new SoupCorner[corners]);
  SoupCorner* out = soup.get();
  for (const SubMesh& s : m.subMeshes) {
    for (int32_t i : s.indices) *out++ = SoupCorner{m.positions[i], m.normals[i], m.uvs[i]};
  }
  return soup;
}

// ---------------------------------------------------------------- cut points

// The cut points of a plane cut, two per split triangle, in the order the cut
// makes them (corners gathered per side in index order, each end blended from
// its left corner towards its right one): the input of the cap walk.
std::vector<Vector3> CutPoints(const MeshData& m, const CutterPlane& plane) {
  std::vector<Vector3> points;
  for (const SubMesh& s : m.subMeshes) {
    for (std::size_t i = 0; i < s.indices.size(); i += 3) {
      Vector3 a[2], b[2];
      int na = 0, nb = 0;
      for (int k = 0; k < 3; ++k) {
        const Vector3& p = m.positions[s.indices[i + k]];
        if (plane.GetSide(p)) {
          a[na == 0 ? 0 : 1] = p;
          if (na++ == 0) a[1] = p;
        } else {
          b[nb == 0 ? 0 : 1] = p;
          if (nb++ == 0) b[1] = p;
        }
      }
      if (na == 0 || nb == 0) continue;
      for (int j = 0; j < 2; ++j) {
        float d = 0;
        plane.Raycast(Ray(a[j], b[j] - a[j]), d);
        const float c = std::clamp(d / (b[j] - a[j]).magnitude(), 0.0f, 1.0f);
        points.push_back(a[j] + (b[j] - a[j]) * c);
      }
    }
  }
  return points;
}

// A cylinder cut across its only band: 4 cut points per segment, one outline.
MeshData CapHeavyCylinder(int segments) { return MakeCylinder(segments, 1, 1.0f, 1.0f); }
const CutterPlane kAcrossCylinder(Vector3(0, 0.5f, 0), Vector3(0, 1, 0));

// ---------------------------------------------------------------- plane cut

void BM_PlaneCut(benchmark::State& state, MeshSource src) {
  std::string why;
  const BenchMesh* m = Load(src, why);
  if (m == nullptr) return state.SkipWithError(why.c_str());  // the loop is not entered after an error
  const MeshCut cut;
  double cutSeconds = 0, copySeconds = 0;
  std::size_t capTriangles = 0;
  std::size_t polygons = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto pieces = cut.Cut(m->snapshot, m->plane);
    benchmark::DoNotOptimize(pieces);
    if (pieces) {
      capTriangles = (*pieces)[0].GetIndices((*pieces)[0].SubMeshCount() - 1).size() / 3;
      polygons = CountCapPolygons((*pieces)[0]);
    }
    pieces.reset();
    const auto t1 = Clock::now();
    auto soup = SoupCopy(m->mesh);
    benchmark::DoNotOptimize(soup.get());
    benchmark::ClobberMemory();
    soup.reset();
    const auto t2 = Clock::now();
    cutSeconds += Seconds(t1 - t0);
    copySeconds += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  const double n = double(state.iterations());
  const double triangles = double(m->mesh.TriangleCount());
  state.counters["triangles"] = triangles;
  state.counters["tri_per_ms"] = triangles / (cutSeconds / n * 1e3);
  state.counters["soup_copy_ms"] = copySeconds / n * 1e3;
  state.counters["ratio_to_soup_copy"] = cutSeconds / copySeconds;
  state.counters["cap_triangles"] = double(capTriangles);
  state.counters["cap_polygons"] = double(polygons);
}

// ---------------------------------------------------------------- cap walk

// The core's walker alone on the cut points of the cap-heavy cylinder.
void BM_CapWalk(benchmark::State& state) {
  const std::vector<Vector3> points = CutPoints(CapHeavyCylinder(int(state.range(0))), kAcrossCylinder);
  CapOutlineWalker walker;
  for (auto _ : state) {
    walker.Walk(points);
    benchmark::DoNotOptimize(walker.CornerCount());
  }
  state.SetComplexityN(int64_t(points.size()));
  state.counters["cut_points"] = double(points.size());
  state.counters["polygons"] = double(walker.PolygonCount());
}

// The whole cut of the cap-heavy cylinder, caps included.
void BM_CapHeavyCut(benchmark::State& state) {
  const MeshData mesh = CapHeavyCylinder(int(state.range(0)));
  const CutterMesh snapshot = ToCutterMesh(mesh);
  const MeshCut cut;
  for (auto _ : state) {
    auto pieces = cut.Cut(snapshot, kAcrossCylinder);
    benchmark::DoNotOptimize(pieces);
  }
  state.SetComplexityN(int64_t(CutPoints(mesh, kAcrossCylinder).size()));
  state.counters["triangles"] = double(mesh.TriangleCount());
}

#ifdef SCINDRA_HAVE_REFERENCE_CUT
void BM_ReferenceCapWalk(benchmark::State& state) {
  const std::vector<Vector3> points = CutPoints(CapHeavyCylinder(int(state.range(0))), kAcrossCylinder);
  for (auto _ : state) {
    auto walk = CutTesting::ReferenceCapWalk(points);
    benchmark::DoNotOptimize(walk);
  }
  state.SetComplexityN(int64_t(points.size()));
  state.counters["cut_points"] = double(points.size());
}

// Best of a few runs, in seconds.
template <typename F>
double BestOf(int runs, F&& f) {
  double best = 1e300;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = Clock::now();
    f();
    best = std::min(best, Seconds(Clock::now() - t0));
  }
  return best;
}

// The core's walker on ~100k cut points against the reference walk: the
// reference is timed at two small sizes, its growth exponent taken from them
// and its time at the large size extrapolated with that exponent.
void BM_CapWalkVsReference(benchmark::State& state) {
  const int segments = int(state.range(0));
  const std::vector<Vector3> points = CutPoints(CapHeavyCylinder(segments), kAcrossCylinder);
  CapOutlineWalker walker;
  double walkSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    walker.Walk(points);
    benchmark::DoNotOptimize(walker.CornerCount());
    walkSeconds += Seconds(Clock::now() - t0);
  }
  walkSeconds /= double(state.iterations());

  const std::vector<Vector3> small = CutPoints(CapHeavyCylinder(1024), kAcrossCylinder);
  const std::vector<Vector3> larger = CutPoints(CapHeavyCylinder(2048), kAcrossCylinder);
  const double t1 = BestOf(3, [&] { benchmark::DoNotOptimize(CutTesting::ReferenceCapWalk(small)); });
  const double t2 = BestOf(3, [&] { benchmark::DoNotOptimize(CutTesting::ReferenceCapWalk(larger)); });
  const double exponent = std::log(t2 / t1) / std::log(double(larger.size()) / double(small.size()));
  const double referenceSeconds = t2 * std::pow(double(points.size()) / double(larger.size()), exponent);

  state.counters["cut_points"] = double(points.size());
  state.counters["walk_ms"] = walkSeconds * 1e3;
  state.counters["reference_growth_exponent"] = exponent;
  state.counters["reference_ms_extrapolated"] = referenceSeconds * 1e3;
  state.counters["percent_of_reference"] = 100.0 * walkSeconds / referenceSeconds;
}
#endif

// ---------------------------------------------------------------- registration

void RegisterAll() {
  const MeshSource sources[] = {
      {"sphere_10k", "", [] { return MakeUvSphere(50, 100); }},
      {"sphere_100k", "", [] { return MakeUvSphere(158, 316); }},
      {"sphere_1m", "", [] { return MakeUvSphere(500, 1000); }},
      {"torus_131k", "", [] { return MakeTorus(511, 128); }},
      // 400 boxes, cut level through all of them: 400 cap outlines per piece.
      {"box_field_400", "", [] { return MakeBoxField(20, 20); }, Vector3(0, 1, 0), Vector3(0, 0.5f, 0)},
      // 25000 segments: 100000 cut points in one outline.
      {"cap_heavy_100k_points", "", [] { return CapHeavyCylinder(25000); }, Vector3(0, 1, 0),
       Vector3(0, 0.5f, 0)},
      {"bunny", "bunny.ply"},
      {"teapot", "teapot.ply"},
      {"dragon_res1", "dragon-res1.ply"},
      {"dragon_res2", "dragon-res2.ply"},
      {"dragon_res3", "dragon-res3.ply"},
      {"dragon_res4", "dragon-res4.ply"},
  };
  for (const MeshSource& s : sources) {
    benchmark::RegisterBenchmark(("BM_PlaneCut/" + s.name).c_str(), BM_PlaneCut, s)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  // Segments 1k ... 64k: 4k ... 256k cut points.
  benchmark::RegisterBenchmark("BM_CapWalk", BM_CapWalk)
      ->RangeMultiplier(4)
      ->Range(1 << 10, 1 << 16)
      ->Complexity(benchmark::oNLogN)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_CapHeavyCut", BM_CapHeavyCut)
      ->RangeMultiplier(4)
      ->Range(1 << 10, 1 << 16)
      ->Complexity(benchmark::oNLogN)
      ->Unit(benchmark::kMillisecond);
#ifdef SCINDRA_HAVE_REFERENCE_CUT
  benchmark::RegisterBenchmark("BM_ReferenceCapWalk", BM_ReferenceCapWalk)
      ->RangeMultiplier(2)
      ->Range(64, 1024)
      ->Complexity(benchmark::oAuto)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_CapWalkVsReference", BM_CapWalkVsReference)
      ->Arg(25000)
      ->Unit(benchmark::kMillisecond);
#endif
}

}  // namespace
}  // namespace Scindra

int main(int argc, char** argv) {
  // The cut logs a line per cut; thousands of them would drown the table.
  Debug::SetConsoleEnabled(false);
  Scindra::RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
