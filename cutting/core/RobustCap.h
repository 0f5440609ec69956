// The robust cap of a plane cut: closes a cut face of any shape.
//
// Input: the cut points of a plane cut, two per split triangle (points 2k and
// 2k + 1 are the ends of segment k, oriented either way), their bone weights
// (or none) and the plane. Output: cap triangles over the cut points (and over
// the few points the triangulator adds where outlines cross), each wound so
// that its geometric normal cross(c1 - c0, c2 - c0) points along the plane's
// normal, and for each triangle the polygon it belongs to.
//
// Steps, all in double precision in the plane's own 2D frame:
//  1. weld: points closer than a tolerance (2^-21 of the largest coordinate,
//     a few float steps) become one, the lowest-numbered point of the group;
//  2. edges: one per segment between welded points; zero-length ones are
//     dropped, and an edge present twice cancels (a doubled surface encloses
//     nothing);
//  3. T-junctions: an odd end that lies on another edge splits that edge;
//  4. loops: the edges are walked into closed loops; chains that still end
//     somewhere (an open input mesh) are closed by the straight edge between
//     their ends and counted;
//  5. nesting: each loop's parent is the smallest loop containing it; loops at
//     even depth are outer outlines, at odd depth holes of their parent;
//  6. each outline with its holes is triangulated by GLU's tessellator under
//     the odd winding rule (which also copes with loops that touch or cross);
//     an outline without holes that is a simple polygon (no corner twice, no
//     two edges touching but neighbours at their shared corner) is cut into
//     ears instead, which is several times cheaper and covers the same area
//     with the outline's own corners; whenever the clipping gets stuck the
//     outline goes to the tessellator after all.
//
// Not thread-safe: one RobustCap per cut (its buffers are kept between builds).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "cutting/core/CutOptions.h"
#include "engine/math/BoneWeight.h"
#include "engine/math/Vector3.h"

namespace Scindra {

class CutterPlane;

class RobustCap {
 public:
  RobustCap();
  ~RobustCap();
  RobustCap(const RobustCap&) = delete;
  RobustCap& operator=(const RobustCap&) = delete;

  // Builds the cap of `points` (an even number) with `weights` parallel to them
  // or empty. Throws std::invalid_argument for an odd number of points and
  // std::runtime_error when the tessellator gives up (it names why).
  // Non-finite points are left out (they cannot be placed on the plane).
  void Build(std::span<const Vector3> points, std::span<const BoneWeight> weights, const CutterPlane& plane);

  // Cap corners: the cut points first (index i is cut point i), then the points
  // the triangulator added. Positions and bone weights (empty without weights).
  const std::vector<Vector3>& Positions() const { return _positions; }
  const std::vector<BoneWeight>& Weights() const { return _weights; }
  // Three corner indices per triangle, facing the plane's normal.
  const std::vector<int32_t>& Triangles() const { return _triangles; }
  size_t TriangleCount() const { return _triangles.size() / 3; }
  // Per triangle, its polygon; per polygon, the mean of its outer outline's
  // points (the centre of its uv projection).
  const std::vector<int32_t>& TrianglePolygon() const { return _trianglePolygon; }
  const std::vector<Vector3>& PolygonCentres() const { return _centres; }
  const CapReport& Report() const { return _report; }

 private:
  struct Point2 {
    double x, y;
  };
  struct Edge {
    int32_t a, b;
  };
  struct WeldSlot {
    int64_t x, y;
    int32_t head;
  };
  struct Tessellator;  // GLU's tessellator with what its callbacks fill (RobustCap.cpp)

  void Weld(std::span<const Vector3> points);
  void CollectEdges(size_t segments);
  void SplitTJunctions();
  void WalkLoops();
  void Nest();
  void Triangulate(std::span<const BoneWeight> inputWeights);
  // Ear clipping of loop l when it is a simple polygon: appends its triangles
  // to _earCorners and returns true, or returns false (and appends nothing).
  bool ClipEars(size_t l);
  bool IsSimple(size_t l);

  // Per cut point: its 2D coordinates and its welded representative (-1: left out).
  std::vector<Point2> _xy;
  std::vector<int32_t> _rep;
  double _tolerance = 0;
  std::vector<Edge> _edges;
  // Loops as runs of representative points: loop l is _loopPoints[_loopBegin[l] ... _loopBegin[l + 1]).
  std::vector<int32_t> _loopPoints;
  std::vector<size_t> _loopBegin;
  std::vector<int32_t> _loopParent;  // -1 for a top-level outline
  std::vector<int32_t> _loopDepth;
  // Kept from one build to the next, as every list here: the weld's hash grid
  // (a cell's points are a linked list), each outline's holes, the tessellator.
  std::vector<WeldSlot> _weldTable;
  std::vector<int32_t> _weldNext;
  std::vector<std::vector<int32_t>> _holes;
  std::unique_ptr<Tessellator> _tessellator;
  // Working lists of the steps above, kept so that a build allocates nothing
  // once the sizes have been seen.
  std::vector<int32_t> _degree, _odd, _adjBegin, _adjFill, _incident, _cursor;
  std::vector<uint8_t> _used;
  std::vector<int32_t> _order;
  // The ear clipping's lists: the loop's ring (prev, next), its reflex corners,
  // the triangles made so far, and the simplicity check's edge grid.
  std::vector<int32_t> _ringPrev, _ringNext, _reflex, _earCorners;
  std::vector<uint8_t> _isReflex;
  std::vector<int32_t> _cellBegin, _cellEdges;
  std::vector<uint32_t> _seenMark;
  uint32_t _seenGeneration = 0;

  std::vector<Vector3> _positions;
  std::vector<BoneWeight> _weights;
  std::vector<Point2> _cornerXY;  // parallel to _positions
  std::vector<int32_t> _triangles;
  std::vector<int32_t> _trianglePolygon;
  std::vector<Vector3> _centres;
  CapReport _report;
  // Frame of the plane: origin and two unit axes with cross(e1, e2) = normal.
  double _origin[3] = {0, 0, 0};
  double _e1[3] = {0, 0, 0};
  double _e2[3] = {0, 0, 0};
};

}  // namespace Scindra
