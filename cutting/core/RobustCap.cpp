// Robust cap: weld, loops, nesting, and GLU's tessellator per polygon.
#include "cutting/core/RobustCap.h"

#include <GL/glu.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>

#include "cutting/core/CutterPlane.h"
#include "cutting/core/PointHash.h"
#include "engine/math/Finite.h"

#ifndef CALLBACK
#define CALLBACK
#endif

namespace Scindra {

namespace {

// Weld tolerance: 2^-21 of the largest coordinate, about eight float steps
// there. Cut points that stand for one mesh vertex but were blended along
// different edges differ by a step or two; real outline features are far
// larger than eight steps.
constexpr double kWeldScale = 1.0 / 2097152.0;
// Grid cells are much wider than the tolerance, so that nearly every point
// lies far enough from its cell's border to need no look at the neighbours.
constexpr double kCellsPerTolerance = 64.0;
// The T-junction search compares each odd end with every edge; past this many
// comparisons (a badly broken outline) it is skipped and the ends are closed
// as open chains instead.
constexpr double kMaxTJunctionTests = 2e7;

int32_t Find(std::vector<int32_t>& parent, int32_t a) {
  while (parent[static_cast<size_t>(a)] != a) {
    parent[static_cast<size_t>(a)] = parent[static_cast<size_t>(parent[static_cast<size_t>(a)])];
    a = parent[static_cast<size_t>(a)];
  }
  return a;
}

// The GLU tessellator, owned, with what its callbacks fill.
struct Tessellation {
  std::vector<int32_t> corners;  // three per triangle, in output order
  // Added corners: position and bone weight made from up to four sources.
  struct Added {
    double xy[2];
    int32_t source[4];
    float weight[4];
  };
  std::vector<Added> added;
  int32_t firstAdded = 0;  // index of the first added corner
  GLenum error = 0;
};

void CALLBACK OnVertex(void* vertex, void* user) {
  auto* t = static_cast<Tessellation*>(user);
  t->corners.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(vertex)) - 1);
}
// Having an edge-flag callback makes the tessellator emit plain triangles only.
void CALLBACK OnEdgeFlag(GLboolean, void*) {}
void CALLBACK OnError(GLenum error, void* user) {
  auto* t = static_cast<Tessellation*>(user);
  if (t->error == 0) t->error = error;
}
void CALLBACK OnCombine(GLdouble coords[3], void* vertex[4], GLfloat weight[4], void** out, void* user) {
  auto* t = static_cast<Tessellation*>(user);
  Tessellation::Added a{{coords[0], coords[1]}, {-1, -1, -1, -1}, {0, 0, 0, 0}};
  int32_t only = -1;
  bool same = true;
  for (int k = 0; k < 4; ++k) {
    if (vertex[k] == nullptr || weight[k] == 0.0f) continue;
    a.source[k] = static_cast<int32_t>(reinterpret_cast<intptr_t>(vertex[k])) - 1;
    a.weight[k] = weight[k];
    if (only < 0) only = a.source[k];
    same = same && a.source[k] == only;
  }
  if (only >= 0 && same) {
    // A corner met twice (a pinch point of two loops): it stays itself.
    *out = reinterpret_cast<void*>(static_cast<intptr_t>(only) + 1);
    return;
  }
  const auto index = t->firstAdded + static_cast<int32_t>(t->added.size());
  t->added.push_back(a);
  *out = reinterpret_cast<void*>(static_cast<intptr_t>(index) + 1);
}

struct TessHandle {
  GLUtesselator* tess = gluNewTess();
  TessHandle() {
    if (tess == nullptr)
      throw std::runtime_error("robust cap: the tessellator could not be made (out of memory)");
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess, 0, 0, 1);
    using Callback = void(CALLBACK*)();
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&OnVertex));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&OnEdgeFlag));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&OnError));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&OnCombine));
  }
  ~TessHandle() { gluDeleteTess(tess); }
  TessHandle(const TessHandle&) = delete;
  TessHandle& operator=(const TessHandle&) = delete;
};

// The centre weight rule over weighted sources: the weight of every slot of
// every source, times the source's share, summed per bone in the order met;
// the four largest sums kept and divided by their total.
BoneWeight BlendWeights(const std::vector<BoneWeight>& weights, const int32_t (&source)[4],
                        const float (&share)[4]) {
  std::pair<int32_t, double> sums[16];
  int count = 0;
  for (int k = 0; k < 4; ++k) {
    if (source[k] < 0) continue;
    const BoneWeight& w = weights[static_cast<size_t>(source[k])];
    for (int slot = 0; slot < 4; ++slot) {
      const double add = static_cast<double>(share[k]) * w.weight(slot);
      int i = 0;
      while (i < count && sums[i].first != w.boneIndex(slot)) ++i;
      if (i == count) sums[count++] = {w.boneIndex(slot), 0.0};
      sums[i].second += add;
    }
  }
  std::stable_sort(sums, sums + count, [](const auto& a, const auto& b) { return a.second > b.second; });
  const int kept = std::min(count, 4);
  double total = 0;
  for (int k = 0; k < kept; ++k) total += sums[k].second;
  BoneWeight out{};
  for (int k = 0; k < kept; ++k) {
    const double w = total == 0 ? 1.0 / kept : sums[k].second / total;
    out.set(k, sums[k].first, static_cast<float>(w));
  }
  return out;
}

}  // namespace

struct RobustCap::Tessellator {
  TessHandle handle;
  Tessellation state;
  std::vector<GLdouble> coords;  // the cut points' 2D coordinates, three per point as GLU reads them
};

RobustCap::RobustCap() = default;
RobustCap::~RobustCap() = default;

void RobustCap::Build(std::span<const Vector3> points, std::span<const BoneWeight> weights,
                      const CutterPlane& plane) {
  if (points.size() % 2 != 0) {
    throw std::invalid_argument("robust cap: " + std::to_string(points.size()) +
                                " cut points do not make whole segments");
  }
  if (points.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2)) {
    throw std::length_error("robust cap: too many cut points");
  }
  _report = CapReport{};
  _triangles.clear();
  _trianglePolygon.clear();
  _centres.clear();
  _positions.assign(points.begin(), points.end());
  _weights.assign(weights.begin(), weights.end());

  // The plane's frame: e1 at right angles to the normal, e2 = normal x e1, so
  // that cross(e1, e2) = normal and counter-clockwise in (e1, e2) faces it.
  const double n[3] = {plane.Normal().x, plane.Normal().y, plane.Normal().z};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (!(len > 0)) return;  // no plane, no cap (a cut with a zero normal splits nothing)
  const double u[3] = {n[0] / len, n[1] / len, n[2] / len};
  // The axis least aligned with the normal gives a well-conditioned e1.
  const int axis = std::abs(u[0]) <= std::abs(u[1]) && std::abs(u[0]) <= std::abs(u[2]) ? 0
                   : std::abs(u[1]) <= std::abs(u[2])                                   ? 1
                                                                                        : 2;
  double a[3] = {0, 0, 0};
  a[axis] = 1;
  double e1[3] = {u[1] * a[2] - u[2] * a[1], u[2] * a[0] - u[0] * a[2], u[0] * a[1] - u[1] * a[0]};
  const double l1 = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
  for (double& c : e1) c /= l1;
  const double e2[3] = {u[1] * e1[2] - u[2] * e1[1], u[2] * e1[0] - u[0] * e1[2],
                        u[0] * e1[1] - u[1] * e1[0]};
  for (int k = 0; k < 3; ++k) {
    _e1[k] = e1[k];
    _e2[k] = e2[k];
    _origin[k] = plane.Position()[k];
  }

  Weld(points);
  CollectEdges(points.size() / 2);
  SplitTJunctions();
  WalkLoops();
  Nest();
  Triangulate(weights);
}

void RobustCap::Weld(std::span<const Vector3> points) {
  const size_t count = points.size();
  _xy.resize(count);
  _rep.assign(count, -1);
  double maxAbs = 0;
  for (size_t i = 0; i < count; ++i) {
    const Vector3& p = points[i];
    if (!Finite(p)) continue;
    const double d[3] = {p.x - _origin[0], p.y - _origin[1], p.z - _origin[2]};
    _xy[i] = {d[0] * _e1[0] + d[1] * _e1[1] + d[2] * _e1[2], d[0] * _e2[0] + d[1] * _e2[1] + d[2] * _e2[2]};
    _rep[i] = static_cast<int32_t>(i);
    maxAbs = std::max({maxAbs, std::abs(static_cast<double>(p.x)), std::abs(static_cast<double>(p.y)),
                       std::abs(static_cast<double>(p.z))});
  }
  _tolerance = std::max(maxAbs * kWeldScale, std::numeric_limits<double>::min());
  const double cell = _tolerance * kCellsPerTolerance;
  const double tol2 = _tolerance * _tolerance;

  // Hash grid of the points placed so far: a cell's points are a linked list.
  const size_t slots = std::bit_ceil(std::max<size_t>(16, count * 2));
  std::vector<WeldSlot>& table = _weldTable;
  std::vector<int32_t>& next = _weldNext;
  table.assign(slots, WeldSlot{0, 0, -1});
  next.assign(count, -1);
  const double perCell = 1.0 / cell;
  const auto cellOf = [&](double v) {
    return static_cast<int64_t>(std::clamp(std::floor(v * perCell), -4.0e18, 4.0e18));
  };
  const auto slotOf = [&](int64_t cx, int64_t cy) -> WeldSlot& {
    size_t s =
        MixBits(static_cast<uint64_t>(cx) * 0x9e3779b97f4a7c15ULL ^ static_cast<uint64_t>(cy)) & (slots - 1);
    while (table[s].head >= 0 && (table[s].x != cx || table[s].y != cy)) s = (s + 1) & (slots - 1);
    return table[s];
  };
  for (size_t i = 0; i < count; ++i) {
    if (_rep[i] < 0) continue;
    const Point2 p = _xy[i];
    const int64_t cx = cellOf(p.x), cy = cellOf(p.y);
    // Neighbouring cells only when the point is within the tolerance of a
    // border (rarely: cells are 64 tolerances wide).
    const double fx = p.x * perCell - static_cast<double>(cx), fy = p.y * perCell - static_cast<double>(cy);
    const double margin = 2.0 / kCellsPerTolerance;  // a tolerance, with room for rounding
    const int64_t x0 = fx < margin ? cellOf(p.x - _tolerance) : cx;
    const int64_t x1 = fx > 1 - margin ? cellOf(p.x + _tolerance) : cx;
    const int64_t y0 = fy < margin ? cellOf(p.y - _tolerance) : cy;
    const int64_t y1 = fy > 1 - margin ? cellOf(p.y + _tolerance) : cy;
    for (int64_t x = x0; x <= x1; ++x) {
      for (int64_t y = y0; y <= y1; ++y) {
        for (int32_t q = slotOf(x, y).head; q >= 0; q = next[static_cast<size_t>(q)]) {
          const double dx = _xy[static_cast<size_t>(q)].x - p.x, dy = _xy[static_cast<size_t>(q)].y - p.y;
          if (dx * dx + dy * dy > tol2) continue;
          // Union, keeping the lowest-numbered point as the representative.
          const int32_t ra = Find(_rep, static_cast<int32_t>(i)), rb = Find(_rep, q);
          if (ra != rb) _rep[static_cast<size_t>(std::max(ra, rb))] = std::min(ra, rb);
        }
      }
    }
    WeldSlot& s = slotOf(cx, cy);
    if (s.head < 0) {
      s.x = cx;
      s.y = cy;
    }
    next[i] = s.head;
    s.head = static_cast<int32_t>(i);
  }
  for (size_t i = 0; i < count; ++i) {
    if (_rep[i] < 0) continue;
    _rep[i] = Find(_rep, static_cast<int32_t>(i));
    if (!(points[i] == points[static_cast<size_t>(_rep[i])])) ++_report.weldedPoints;
  }
}

void RobustCap::CollectEdges(size_t segments) {
  _edges.clear();
  for (size_t k = 0; k < segments; ++k) {
    int32_t a = _rep[2 * k], b = _rep[2 * k + 1];
    if (a < 0 || b < 0 || a == b) continue;
    if (a > b) std::swap(a, b);
    _edges.push_back({a, b});
  }
  // An edge met an even number of times cancels out: under the odd rule a
  // doubled surface encloses nothing.
  std::sort(_edges.begin(), _edges.end(),
            [](const Edge& x, const Edge& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
  size_t out = 0;
  for (size_t i = 0; i < _edges.size();) {
    size_t j = i;
    while (j < _edges.size() && _edges[j].a == _edges[i].a && _edges[j].b == _edges[i].b) ++j;
    if ((j - i) % 2 == 1) _edges[out++] = _edges[i];
    i = j;
  }
  _edges.resize(out);
}

void RobustCap::SplitTJunctions() {
  std::vector<int32_t>& degree = _degree;
  degree.assign(_xy.size(), 0);
  for (const Edge& e : _edges) {
    ++degree[static_cast<size_t>(e.a)];
    ++degree[static_cast<size_t>(e.b)];
  }
  std::vector<int32_t>& odd = _odd;
  odd.clear();
  for (size_t v = 0; v < degree.size(); ++v)
    if (degree[v] % 2 == 1) odd.push_back(static_cast<int32_t>(v));
  if (odd.empty() ||
      static_cast<double>(odd.size()) * static_cast<double>(_edges.size()) > kMaxTJunctionTests)
    return;
  const double tol2 = _tolerance * _tolerance;
  for (const int32_t v : odd) {
    const Point2 p = _xy[static_cast<size_t>(v)];
    for (size_t e = 0; e < _edges.size(); ++e) {
      const Edge edge = _edges[e];
      if (edge.a == v || edge.b == v) continue;
      const Point2 a = _xy[static_cast<size_t>(edge.a)], b = _xy[static_cast<size_t>(edge.b)];
      const double dx = b.x - a.x, dy = b.y - a.y;
      const double len2 = dx * dx + dy * dy;
      const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
      if (!(t > 0 && t < 1)) continue;
      const double ex = a.x + dx * t - p.x, ey = a.y + dy * t - p.y;
      if (ex * ex + ey * ey > tol2) continue;
      // v lies on the edge's inside: the edge becomes two through v.
      _edges[e] = {std::min(edge.a, v), std::max(edge.a, v)};
      _edges.push_back({std::min(v, edge.b), std::max(v, edge.b)});
      ++_report.tJunctions;
      break;
    }
  }
}

void RobustCap::WalkLoops() {
  _loopPoints.clear();
  _loopBegin.assign(1, 0);
  const size_t vertices = _xy.size();
  // Adjacency lists (both directions of every edge).
  std::vector<int32_t>& begin = _adjBegin;
  begin.assign(vertices + 1, 0);
  for (const Edge& e : _edges) {
    ++begin[static_cast<size_t>(e.a) + 1];
    ++begin[static_cast<size_t>(e.b) + 1];
  }
  for (size_t v = 0; v < vertices; ++v) begin[v + 1] += begin[v];
  std::vector<int32_t>& fill = _adjFill;
  fill.assign(begin.begin(), begin.end() - 1);
  std::vector<int32_t>& incident = _incident;
  incident.resize(2 * _edges.size());
  for (size_t e = 0; e < _edges.size(); ++e) {
    incident[static_cast<size_t>(fill[static_cast<size_t>(_edges[e].a)]++)] = static_cast<int32_t>(e);
    incident[static_cast<size_t>(fill[static_cast<size_t>(_edges[e].b)]++)] = static_cast<int32_t>(e);
  }
  std::vector<uint8_t>& used = _used;
  used.assign(_edges.size(), 0);
  std::vector<int32_t>& cursor = _cursor;
  cursor.assign(begin.begin(), begin.end() - 1);  // first edge of a vertex not yet looked at
  const auto nextEdge = [&](int32_t v) -> int32_t {
    auto& c = cursor[static_cast<size_t>(v)];
    while (c < begin[static_cast<size_t>(v) + 1] &&
           used[static_cast<size_t>(incident[static_cast<size_t>(c)])])
      ++c;
    return c < begin[static_cast<size_t>(v) + 1] ? incident[static_cast<size_t>(c)] : -1;
  };
  const auto walk = [&](int32_t start) {
    const size_t first = _loopPoints.size();
    _loopPoints.push_back(start);
    int32_t v = start;
    for (int32_t e = nextEdge(v); e >= 0; e = nextEdge(v)) {
      used[static_cast<size_t>(e)] = 1;
      v = _edges[static_cast<size_t>(e)].a == v ? _edges[static_cast<size_t>(e)].b
                                                : _edges[static_cast<size_t>(e)].a;
      _loopPoints.push_back(v);
    }
    if (v == start) {
      _loopPoints.pop_back();  // closed: the start is not repeated
    } else {
      ++_report.openChains;  // closed by the straight edge from its end back to its start
    }
    if (_loopPoints.size() - first < 3) {
      _loopPoints.resize(first);  // two points enclose nothing
    } else {
      _loopBegin.push_back(_loopPoints.size());
    }
  };
  // Chains first, from their odd ends (each such walk stops at another odd end),
  // then the closed loops that remain.
  for (size_t v = 0; v < vertices; ++v) {
    if ((begin[v + 1] - begin[v]) % 2 == 1 && nextEdge(static_cast<int32_t>(v)) >= 0)
      walk(static_cast<int32_t>(v));
  }
  for (size_t v = 0; v < vertices; ++v) {
    while (nextEdge(static_cast<int32_t>(v)) >= 0) walk(static_cast<int32_t>(v));
  }
}

void RobustCap::Nest() {
  const size_t loops = _loopBegin.size() - 1;
  struct Info {
    double area, minX, minY, maxX, maxY;
  };
  std::vector<Info> info(loops);
  for (size_t l = 0; l < loops; ++l) {
    Info& in = info[l];
    in = {0, std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
          std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    const size_t b = _loopBegin[l], e = _loopBegin[l + 1];
    for (size_t k = b; k < e; ++k) {
      const Point2 p = _xy[static_cast<size_t>(_loopPoints[k])];
      const Point2 q = _xy[static_cast<size_t>(_loopPoints[k + 1 < e ? k + 1 : b])];
      in.area += p.x * q.y - q.x * p.y;
      in.minX = std::min(in.minX, p.x);
      in.minY = std::min(in.minY, p.y);
      in.maxX = std::max(in.maxX, p.x);
      in.maxY = std::max(in.maxY, p.y);
    }
    in.area = std::abs(in.area) * 0.5;
  }
  std::vector<int32_t>& order = _order;
  order.resize(loops);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int32_t x, int32_t y) {
    return info[static_cast<size_t>(x)].area > info[static_cast<size_t>(y)].area;
  });
  const auto contains = [&](size_t outer, Point2 p) {
    // Even-odd ray crossing test.
    bool inside = false;
    const size_t b = _loopBegin[outer], e = _loopBegin[outer + 1];
    for (size_t k = b; k < e; ++k) {
      const Point2 a = _xy[static_cast<size_t>(_loopPoints[k])];
      const Point2 c = _xy[static_cast<size_t>(_loopPoints[k + 1 < e ? k + 1 : b])];
      if ((a.y > p.y) != (c.y > p.y) && p.x < a.x + (p.y - a.y) * (c.x - a.x) / (c.y - a.y)) inside = !inside;
    }
    return inside;
  };
  _loopParent.assign(loops, -1);
  _loopDepth.assign(loops, 0);
  // With many loops (a cut through many separate parts), a grid over the
  // loops' boxes lists for each cell the loops whose box covers it, by rank,
  // so that a probe looks only at the loops of its own cell, not at every
  // larger loop.
  constexpr size_t kGridFrom = 64;
  const size_t side =
      loops > kGridFrom ? static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(loops)))) : 1;
  double gx = 0, gy = 0, cw = 1, ch = 1;
  std::vector<std::vector<int32_t>> cells;
  const auto cellX = [&](double x) {
    return static_cast<size_t>(std::clamp((x - gx) / cw, 0.0, static_cast<double>(side - 1)));
  };
  const auto cellY = [&](double y) {
    return static_cast<size_t>(std::clamp((y - gy) / ch, 0.0, static_cast<double>(side - 1)));
  };
  if (side > 1) {
    double x1 = std::numeric_limits<double>::lowest(), y1 = x1;
    gx = gy = std::numeric_limits<double>::max();
    for (const Info& in : info) {
      gx = std::min(gx, in.minX);
      gy = std::min(gy, in.minY);
      x1 = std::max(x1, in.maxX);
      y1 = std::max(y1, in.maxY);
    }
    cw = x1 > gx ? (x1 - gx) / static_cast<double>(side) : 1.0;
    ch = y1 > gy ? (y1 - gy) / static_cast<double>(side) : 1.0;
    cells.resize(side * side);
    for (size_t r = 0; r < loops; ++r) {
      const Info& in = info[static_cast<size_t>(order[r])];
      for (size_t y = cellY(in.minY); y <= cellY(in.maxY); ++y) {
        for (size_t x = cellX(in.minX); x <= cellX(in.maxX); ++x)
          cells[y * side + x].push_back(static_cast<int32_t>(r));
      }
    }
  }
  for (size_t i = 0; i < loops; ++i) {
    const auto l = static_cast<size_t>(order[i]);
    // A point of the loop that is no corner: the middle of its first edge.
    const Point2 a = _xy[static_cast<size_t>(_loopPoints[_loopBegin[l]])];
    const Point2 b = _xy[static_cast<size_t>(_loopPoints[_loopBegin[l] + 1])];
    const Point2 probe{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
    // Larger loops, the smallest first: the first that contains the probe is the parent.
    const auto tryParent = [&](size_t j) {
      const auto o = static_cast<size_t>(order[j]);
      const Info& c = info[o];
      if (probe.x < c.minX || probe.x > c.maxX || probe.y < c.minY || probe.y > c.maxY) return false;
      if (!contains(o, probe)) return false;
      _loopParent[l] = static_cast<int32_t>(o);
      _loopDepth[l] = _loopDepth[o] + 1;
      return true;
    };
    if (side > 1) {
      const std::vector<int32_t>& cell = cells[cellY(probe.y) * side + cellX(probe.x)];
      auto it = std::lower_bound(cell.begin(), cell.end(), static_cast<int32_t>(i));
      while (it != cell.begin() && !tryParent(static_cast<size_t>(*--it))) {
      }
    } else {
      for (size_t j = i; j-- > 0;) {
        if (tryParent(j)) break;
      }
    }
  }
}

namespace {

// Twice the signed area of (a, b, c): positive when counter-clockwise.
inline double Orient(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Ear clipping pays off over the tessellator on small and middle outlines;
// bigger ones (a cut through a dense mesh) stay with the tessellator, whose
// time grows as n log n where clipping's may grow as n times the reflex corners.
constexpr size_t kMaxClippedCorners = 4096;

}  // namespace

bool RobustCap::IsSimple(size_t l) {
  const size_t b = _loopBegin[l], n = _loopBegin[l + 1] - b;
  const auto at = [&](size_t k) { return _xy[static_cast<size_t>(_loopPoints[b + k])]; };
  // No corner twice (a pinch point), checked with a mark per point that is
  // new for every loop looked at.
  if (_seenMark.size() < _xy.size()) _seenMark.resize(_xy.size(), 0);
  if (++_seenGeneration == 0) {
    std::fill(_seenMark.begin(), _seenMark.end(), 0u);
    _seenGeneration = 1;
  }
  for (size_t k = 0; k < n; ++k) {
    uint32_t& mark = _seenMark[static_cast<size_t>(_loopPoints[b + k])];
    if (mark == _seenGeneration) return false;
    mark = _seenGeneration;
  }
  // Neighbouring edges must not fold back onto each other.
  for (size_t k = 0; k < n; ++k) {
    const Point2 p = at(k), q = at((k + 1) % n), r = at((k + 2) % n);
    if (Orient(p.x, p.y, q.x, q.y, r.x, r.y) == 0 &&
        (q.x - p.x) * (r.x - q.x) + (q.y - p.y) * (r.y - q.y) <= 0)
      return false;
  }
  // Any two edges that are not neighbours must not touch: a grid of about one
  // cell per edge over the loop's box, each edge listed in the cells its box
  // covers, and the pairs of each cell compared.
  double x0 = std::numeric_limits<double>::max(), y0 = x0;
  double x1 = std::numeric_limits<double>::lowest(), y1 = x1;
  for (size_t k = 0; k < n; ++k) {
    const Point2 p = at(k);
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  const size_t side = std::max<size_t>(1, static_cast<size_t>(std::sqrt(static_cast<double>(n))));
  const double cw = x1 > x0 ? (x1 - x0) / static_cast<double>(side) : 1.0;
  const double ch = y1 > y0 ? (y1 - y0) / static_cast<double>(side) : 1.0;
  const auto cellX = [&](double x) {
    return static_cast<size_t>(std::clamp((x - x0) / cw, 0.0, static_cast<double>(side - 1)));
  };
  const auto cellY = [&](double y) {
    return static_cast<size_t>(std::clamp((y - y0) / ch, 0.0, static_cast<double>(side - 1)));
  };
  _cellBegin.assign(side * side + 1, 0);
  const auto forCells = [&](size_t k, auto&& visit) {
    const Point2 p = at(k), q = at((k + 1) % n);
    const size_t cx0 = cellX(std::min(p.x, q.x)), cx1 = cellX(std::max(p.x, q.x));
    const size_t cy0 = cellY(std::min(p.y, q.y)), cy1 = cellY(std::max(p.y, q.y));
    for (size_t y = cy0; y <= cy1; ++y)
      for (size_t x = cx0; x <= cx1; ++x) visit(y * side + x);
  };
  size_t listed = 0;
  for (size_t k = 0; k < n; ++k) {
    forCells(k, [&](size_t c) {
      ++_cellBegin[c + 1];
      ++listed;
    });
    if (listed > 16 * n) return false;  // long edges across a fine grid: leave it to the tessellator
  }
  for (size_t c = 0; c < side * side; ++c) _cellBegin[c + 1] += _cellBegin[c];
  _cellEdges.resize(listed);
  _adjFill.assign(_cellBegin.begin(), _cellBegin.end() - 1);
  for (size_t k = 0; k < n; ++k)
    forCells(k, [&](size_t c) { _cellEdges[static_cast<size_t>(_adjFill[c]++)] = static_cast<int32_t>(k); });
  for (size_t c = 0; c < side * side; ++c) {
    const auto cb = static_cast<size_t>(_cellBegin[c]), ce = static_cast<size_t>(_cellBegin[c + 1]);
    for (size_t i = cb; i < ce; ++i) {
      const auto ei = static_cast<size_t>(_cellEdges[i]);
      const Point2 a = at(ei), a2 = at((ei + 1) % n);
      for (size_t j = i + 1; j < ce; ++j) {
        const auto ej = static_cast<size_t>(_cellEdges[j]);
        if ((ei + 1) % n == ej || (ej + 1) % n == ei) continue;  // neighbours share a corner
        const Point2 c0 = at(ej), c1 = at((ej + 1) % n);
        if (std::max(a.x, a2.x) < std::min(c0.x, c1.x) || std::max(c0.x, c1.x) < std::min(a.x, a2.x) ||
            std::max(a.y, a2.y) < std::min(c0.y, c1.y) || std::max(c0.y, c1.y) < std::min(a.y, a2.y))
          continue;
        const double o1 = Orient(a.x, a.y, a2.x, a2.y, c0.x, c0.y),
                     o2 = Orient(a.x, a.y, a2.x, a2.y, c1.x, c1.y);
        const double o3 = Orient(c0.x, c0.y, c1.x, c1.y, a.x, a.y),
                     o4 = Orient(c0.x, c0.y, c1.x, c1.y, a2.x, a2.y);
        // Touching counts: boxes overlap and no edge has the other strictly on one side.
        if (!((o1 > 0 && o2 > 0) || (o1 < 0 && o2 < 0) || (o3 > 0 && o4 > 0) || (o3 < 0 && o4 < 0)))
          return false;
      }
    }
  }
  return true;
}

bool RobustCap::ClipEars(size_t l) {
  const size_t b = _loopBegin[l], n = _loopBegin[l + 1] - b;
  if (n < 3 || n > kMaxClippedCorners) return false;
  if (!IsSimple(l)) return false;
  const auto corner = [&](size_t k) { return _loopPoints[b + k]; };
  const auto xy = [&](size_t k) { return _xy[static_cast<size_t>(_loopPoints[b + k])]; };
  // Walk the ring counter-clockwise whichever way the loop runs.
  double area = 0;
  for (size_t k = 0; k < n; ++k) {
    const Point2 p = xy(k), q = xy((k + 1) % n);
    area += p.x * q.y - q.x * p.y;
  }
  if (!(area != 0)) return false;
  const bool forward = area > 0;
  _ringPrev.resize(n);
  _ringNext.resize(n);
  for (size_t k = 0; k < n; ++k) {
    const auto kn = static_cast<int32_t>((k + 1) % n), kp = static_cast<int32_t>((k + n - 1) % n);
    _ringNext[k] = forward ? kn : kp;
    _ringPrev[k] = forward ? kp : kn;
  }
  const auto orientAt = [&](size_t k) {
    const Point2 p = xy(static_cast<size_t>(_ringPrev[k])), q = xy(k),
                 r = xy(static_cast<size_t>(_ringNext[k]));
    return Orient(p.x, p.y, q.x, q.y, r.x, r.y);
  };
  // Corners that are not strictly convex may block an ear; convex corners stay
  // convex as ears are cut off, so the list only shrinks.
  _isReflex.assign(n, 0);
  _reflex.clear();
  for (size_t k = 0; k < n; ++k) {
    if (orientAt(k) <= 0) {
      _isReflex[k] = 1;
      _reflex.push_back(static_cast<int32_t>(k));
    }
  }
  const auto isEar = [&](size_t k) {
    if (_isReflex[k]) return false;
    const auto kp = static_cast<size_t>(_ringPrev[k]), kn = static_cast<size_t>(_ringNext[k]);
    const Point2 p = xy(kp), q = xy(k), r = xy(kn);
    for (const int32_t ri : _reflex) {
      const auto v = static_cast<size_t>(ri);
      if (v == kp || v == kn || _isReflex[v] != 1) continue;
      const Point2 s = xy(v);
      // On the border counts as inside: such a corner would make a sliver or a crossing.
      if (Orient(p.x, p.y, q.x, q.y, s.x, s.y) >= 0 && Orient(q.x, q.y, r.x, r.y, s.x, s.y) >= 0 &&
          Orient(r.x, r.y, p.x, p.y, s.x, s.y) >= 0)
        return false;
    }
    return true;
  };
  const size_t start = _earCorners.size();
  size_t left = n, k = 0, sinceClip = 0;
  while (left > 3) {
    if (isEar(k)) {  // k is convex here
      const auto kp = static_cast<size_t>(_ringPrev[k]), kn = static_cast<size_t>(_ringNext[k]);
      _earCorners.insert(_earCorners.end(), {corner(kp), corner(k), corner(kn)});
      _ringNext[kp] = static_cast<int32_t>(kn);
      _ringPrev[kn] = static_cast<int32_t>(kp);
      _isReflex[k] = 2;  // gone
      --left;
      if (_isReflex[kp] == 1 && orientAt(kp) > 0) _isReflex[kp] = 0;
      if (_isReflex[kn] == 1 && orientAt(kn) > 0) _isReflex[kn] = 0;
      if (_isReflex[kp] == 0 && orientAt(kp) <= 0) break;  // rounding broke the polygon: give up
      if (_isReflex[kn] == 0 && orientAt(kn) <= 0) break;
      k = kp;
      sinceClip = 0;
      continue;
    }
    k = static_cast<size_t>(_ringNext[k]);
    if (++sinceClip > left) break;  // a full round without an ear
  }
  if (left == 3) {
    const auto kp = static_cast<size_t>(_ringPrev[k]), kn = static_cast<size_t>(_ringNext[k]);
    if (orientAt(k) > 0) {
      _earCorners.insert(_earCorners.end(), {corner(kp), corner(k), corner(kn)});
      return true;
    }
  }
  _earCorners.resize(start);
  return false;
}

void RobustCap::Triangulate(std::span<const BoneWeight> inputWeights) {
  const size_t loops = _loopBegin.size() - 1;
  if (loops == 0) return;
  std::vector<std::vector<int32_t>>& holes = _holes;
  if (holes.size() < loops) holes.resize(loops);
  for (size_t l = 0; l < loops; ++l) holes[l].clear();
  for (size_t l = 0; l < loops; ++l) {
    if (_loopDepth[l] % 2 == 1) {
      holes[static_cast<size_t>(_loopParent[l])].push_back(static_cast<int32_t>(l));
      ++_report.holes;
    }
  }
  // The tessellator's copy of the coordinates is made once, when the first
  // polygon needs it (the added corners follow the cut points in _xy).
  bool coordsReady = false;
  const bool withWeights = !inputWeights.empty();
  for (size_t l = 0; l < loops; ++l) {
    if (_loopDepth[l] % 2 == 1) continue;
    const auto polygon = static_cast<int32_t>(_centres.size());
    // The uv centre: the mean of the outline's own points, as the fan takes it.
    double sum[3] = {0, 0, 0};
    for (size_t k = _loopBegin[l]; k < _loopBegin[l + 1]; ++k) {
      const Vector3& p = _positions[static_cast<size_t>(_loopPoints[k])];
      for (int c = 0; c < 3; ++c) sum[c] += p[c];
    }
    const auto m = static_cast<double>(_loopBegin[l + 1] - _loopBegin[l]);
    _centres.emplace_back(static_cast<float>(sum[0] / m), static_cast<float>(sum[1] / m),
                          static_cast<float>(sum[2] / m));

    if (holes[l].empty()) {
      _earCorners.clear();
      if (ClipEars(l)) {
        for (size_t k = 0; k + 2 < _earCorners.size(); k += 3) {
          _triangles.insert(_triangles.end(), {_earCorners[k], _earCorners[k + 1], _earCorners[k + 2]});
          _trianglePolygon.push_back(polygon);
        }
        ++_report.clippedPolygons;
        continue;
      }
    }
    if (!_tessellator) _tessellator = std::make_unique<Tessellator>();
    TessHandle& handle = _tessellator->handle;
    Tessellation& t = _tessellator->state;
    if (!coordsReady) {
      t.added.clear();
      t.error = 0;
      t.firstAdded = static_cast<int32_t>(_positions.size());
      std::vector<GLdouble>& coords = _tessellator->coords;
      coords.assign(3 * _xy.size(), 0.0);
      for (size_t v = 0; v < _xy.size(); ++v) {
        coords[3 * v] = _xy[v].x;
        coords[3 * v + 1] = _xy[v].y;
      }
      coordsReady = true;
    }
    const auto contour = [&](size_t c) {
      gluTessBeginContour(handle.tess);
      for (size_t k = _loopBegin[c]; k < _loopBegin[c + 1]; ++k) {
        const auto v = static_cast<size_t>(_loopPoints[k]);
        gluTessVertex(handle.tess, &_tessellator->coords[3 * v],
                      reinterpret_cast<void*>(static_cast<intptr_t>(v) + 1));
      }
      gluTessEndContour(handle.tess);
    };
    t.corners.clear();
    gluTessBeginPolygon(handle.tess, &t);
    contour(l);
    for (const int32_t h : holes[l]) contour(static_cast<size_t>(h));
    gluTessEndPolygon(handle.tess);
    if (t.error != 0) {
      const std::string why = reinterpret_cast<const char*>(gluErrorString(t.error));
      _tessellator.reset();  // a tessellator that failed is not used again
      throw std::runtime_error("robust cap: the tessellator failed: " + why);
    }
    // The added corners of this polygon, made from their sources.
    while (_positions.size() < static_cast<size_t>(t.firstAdded) + t.added.size()) {
      const Tessellation::Added& a = t.added[_positions.size() - static_cast<size_t>(t.firstAdded)];
      double p[3] = {0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        if (a.source[k] < 0) continue;
        const Vector3& s = _positions[static_cast<size_t>(a.source[k])];
        for (int c = 0; c < 3; ++c) p[c] += static_cast<double>(a.weight[k]) * s[c];
      }
      _positions.emplace_back(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
      _xy.push_back({a.xy[0], a.xy[1]});
      if (withWeights) _weights.push_back(BlendWeights(_weights, a.source, a.weight));
      ++_report.addedPoints;
    }
    // Counter-clockwise in the plane's frame faces the normal.
    for (size_t k = 0; k + 2 < t.corners.size(); k += 3) {
      int32_t c0 = t.corners[k], c1 = t.corners[k + 1], c2 = t.corners[k + 2];
      const Point2 p0 = _xy[static_cast<size_t>(c0)], p1 = _xy[static_cast<size_t>(c1)],
                   p2 = _xy[static_cast<size_t>(c2)];
      if ((p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x) < 0) std::swap(c1, c2);
      _triangles.insert(_triangles.end(), {c0, c1, c2});
      _trianglePolygon.push_back(polygon);
    }
  }
  _report.polygons = _centres.size();
}

}  // namespace Scindra
