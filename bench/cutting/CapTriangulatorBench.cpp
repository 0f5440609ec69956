// Why the robust caps use GLU's tessellator: the two well-kept libraries that
// triangulate polygons with holes, on the same outlines. GLU's tessellator
// (odd winding rule, a sweep over the points) against CGAL's constrained
// Delaunay triangulation with the faces marked by nesting depth (the standard
// way to get the inside of nested outlines from it). The outlines: a wavy outer
// outline of n points, a wavy hole of n / 4 and an island of n / 4 inside it,
// as the cut of a detailed mesh gives. Each iteration times both, and the
// counter `cgal_over_glu` is their ratio within the same run.
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <list>
#include <utility>
#include <vector>

#ifndef CALLBACK
#define CALLBACK
#endif

namespace {

using Loops = std::vector<std::vector<std::array<double, 2>>>;

// Builds three concentric loops: outer outline, hole, island. The wave keeps each radius within 10
// % of its base (0.9 to 1.1, 0.45 to 0.55, 0.18 to 0.22), so the loops never touch. All three run
// counterclockwise, so direction does not tell a hole from an outline; both triangulators have to
// go by nesting. n = 200 gives 200 + 50 + 50 = 300 points.
Loops Outlines(int n) {
  Loops loops;
  for (int l = 0; l < 3; ++l) {
    const double radius = l == 0 ? 1.0 : (l == 1 ? 0.5 : 0.2);
    const int m = l == 0 ? n : n / 4;
    std::vector<std::array<double, 2>> loop;
    for (int k = 0; k < m; ++k) {
      const double a = 2 * M_PI * k / m;
      const double r = radius * (1 + 0.1 * std::sin(37 * a));
      loop.push_back({r * std::cos(a), r * std::sin(a)});
    }
    loops.push_back(loop);
  }
  return loops;
}

// Vertex numbers in the order GLU emits them, three per triangle.
struct GluOut {
  std::vector<int32_t> corners;
};
// `v` is a vertex number carried in a pointer, so it must never be dereferenced; `user` is the
// GluOut given to gluTessBeginPolygon.
void CALLBACK OnVertex(void* v, void* user) {
  static_cast<GluOut*>(user)->corners.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(v)));
}
// Empty, but registering it matters: with an edge flag callback GLU emits separate triangles only,
// no fans or strips, which is what lets Glu divide the corner count by 3.
void CALLBACK OnEdgeFlag(GLboolean, void*) {}
// GLU asks here for a vertex where edges cross or points merge. The loops from Outlines do
// neither, so no vertex is made up.
void CALLBACK OnCombine(GLdouble*, void**, GLfloat*, void** out, void*) { *out = nullptr; }

size_t Glu(const Loops& loops) {
  GLUtesselator* t = gluNewTess();
  using Callback = void(CALLBACK*)();
  // With all loops counterclockwise, the winding number is 1 in the ring, 2 in the hole and 3 in
  // the island; the odd rule keeps the first and the last.
  gluTessProperty(t, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  gluTessNormal(t, 0, 0, 1);
  gluTessCallback(t, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&OnVertex));
  gluTessCallback(t, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&OnEdgeFlag));
  gluTessCallback(t, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&OnCombine));
  GluOut out;
  std::vector<std::array<double, 3>> coords;
  for (const auto& l : loops) coords.reserve(coords.size() + l.size());
  gluTessBeginPolygon(t, &out);
  intptr_t id = 0;
  for (const auto& l : loops) {
    gluTessBeginContour(t);
    for (const auto& p : l) {
      coords.push_back({p[0], p[1], 0});
      gluTessVertex(t, coords.back().data(), reinterpret_cast<void*>(id++));
    }
    gluTessEndContour(t);
  }
  // The vertex callbacks have all run once this returns, so the corners are complete only from
  // here on.
  gluTessEndPolygon(t);
  gluDeleteTess(t);
  return out.corners.size() / 3;
}

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
struct FaceInfo {
  // -1 means not visited yet; Mark relies on it to visit a face once.
  int nesting = -1;
};
using Vb = CGAL::Triangulation_vertex_base_with_info_2<int, K>;
using Fbi = CGAL::Triangulation_face_base_with_info_2<FaceInfo, K>;
using Fb = CGAL::Constrained_triangulation_face_base_2<K, Fbi>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;

// Floods one region from `start`, giving its faces `depth`. It stops at constrained edges and
// leaves them in `border` for the caller, who starts the next region behind them.
void Mark(Cdt& cdt, Cdt::Face_handle start, int depth, std::list<Cdt::Edge>& border) {
  if (start->info().nesting != -1) return;
  std::list<Cdt::Face_handle> queue{start};
  while (!queue.empty()) {
    const Cdt::Face_handle f = queue.front();
    queue.pop_front();
    // A face can be queued by several neighbours before it is marked, so it is checked again here.
    if (f->info().nesting != -1) continue;
    f->info().nesting = depth;
    for (int i = 0; i < 3; ++i) {
      const Cdt::Edge e(f, i);
      const Cdt::Face_handle n = f->neighbor(i);
      if (n->info().nesting != -1) continue;
      if (cdt.is_constrained(e)) {
        border.push_back(e);
      } else {
        queue.push_back(n);
      }
    }
  }
}

size_t Cgal(const Loops& loops) {
  Cdt cdt;
  std::vector<std::pair<K::Point_2, int>> points;
  for (const auto& l : loops) {
    for (const auto& p : l) points.emplace_back(K::Point_2(p[0], p[1]), static_cast<int>(points.size()));
  }
  // Insertion may reorder the points, so each vertex carries its index as info, and the handles
  // are sorted back by it below.
  cdt.insert(points.begin(), points.end());
  std::vector<Cdt::Vertex_handle> handles(points.size());
  for (const Cdt::Vertex_handle v : cdt.finite_vertex_handles()) handles[static_cast<size_t>(v->info())] = v;
  size_t base = 0;
  for (const auto& l : loops) {
    for (size_t k = 0; k < l.size(); ++k)
      cdt.insert_constraint(handles[base + k], handles[base + (k + 1) % l.size()]);
    base += l.size();
  }
  std::list<Cdt::Edge> border;
  // The infinite face lies outside every outline, so depth 0 starts there; crossing outlines
  // inward then gives ring 1, hole 2, island 3.
  Mark(cdt, cdt.infinite_face(), 0, border);
  while (!border.empty()) {
    const Cdt::Edge e = border.front();
    border.pop_front();
    // Mark stored the edge from its marked side, so `e.first` has a known depth and the neighbour
    // is the face across the outline. Many edges border the same region; only the first one floods
    // it.
    const Cdt::Face_handle n = e.first->neighbor(e.second);
    if (n->info().nesting == -1) Mark(cdt, n, e.first->info().nesting + 1, border);
  }
  size_t inside = 0;
  // Odd depth is inside, the same choice as GLU's odd winding rule.
  for (const Cdt::Face_handle f : cdt.finite_face_handles()) inside += f->info().nesting % 2 == 1;
  return inside;
}

void BM_CapTriangulators(benchmark::State& state) {
  const Loops loops = Outlines(static_cast<int>(state.range(0)));
  using Clock = std::chrono::steady_clock;
  double glu = 0, cgal = 0;
  size_t gluTriangles = 0, cgalTriangles = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    gluTriangles = Glu(loops);
    auto t1 = Clock::now();
    cgalTriangles = Cgal(loops);
    auto t2 = Clock::now();
    glu += std::chrono::duration<double, std::milli>(t1 - t0).count();
    cgal += std::chrono::duration<double, std::milli>(t2 - t1).count();
    // Only GLU's time is reported as the iteration time; CGAL's appears in the counters alone.
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["points"] = static_cast<double>(loops[0].size() + loops[1].size() + loops[2].size());
  state.counters["glu_ms"] = glu / n;
  state.counters["cgal_ms"] = cgal / n;
  state.counters["cgal_over_glu"] = cgal / glu;
  state.counters["triangles"] = static_cast<double>(gluTriangles);
  // Any triangulation that adds no points has the same count: for n = 200 the ring gives 250 and
  // the island 50 - 2 = 48, together 298. A 0 here means the two did not fill the same area with
  // the same points.
  state.counters["same_triangle_count"] = gluTriangles == cgalTriangles ? 1 : 0;
}
BENCHMARK(BM_CapTriangulators)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
