// Chains the segments of a cut outline into cap polygons.
//
// Input: the cut points of a plane cut, two per split triangle; points 2k and
// 2k + 1 are the ends of segment k, oriented either way. The polygons are
// exactly those of the straightforward walk, which for every point i not yet
// taken starts a polygon (i, i + 1) and then repeats passes over the segments in
// list order, appending the far end of the first segment whose near end is
// nearly equal (squared distance < 9.99999944e-11) to the polygon's current last
// point and whose far end is not yet taken, until a whole pass appends nothing.
// "Taken" uses exact equality (so -0 equals 0, and a NaN point is never taken).
//
// That walk rescans every segment for every appended point and searches the
// taken list linearly. Here the taken test is a flag per exact-equality class
// and the continuation search probes a hash grid (cells of 2^-13 world units,
// wider than the tolerance) for segments whose ends lie near the last point,
// keeping the first match at or after the current scan position in segment
// order; a match that lies before the scan position is only found when the next
// pass starts again at segment 0, just as in the plain walk. Cost: linear in the
// number of points for outlines whose points each meet a few others.
//
// Not thread-safe: one walker per cut. A walker keeps its scratch between
// walks, so one that walks again reuses its buffers; MeshCut keeps one walker
// per thread for this reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Vector3.h"

namespace Scindra {

class CapOutlineWalker {
 public:
  // Walks all polygons of `points` (an even number of points; std::invalid_argument
  // otherwise). Afterwards Polygon(p) lists polygon p as indices into `points`,
  // in walking order. Throws std::out_of_range when a polygon would start at
  // the last point (it has no partner); the polygons found before stay readable.
  void Walk(std::span<const Vector3> points);

  size_t PolygonCount() const { return _offsets.empty() ? 0 : _offsets.size() - 1; }
  std::span<const int32_t> Polygon(size_t p) const {
    return std::span<const int32_t>(_corners).subspan(_offsets[p], _offsets[p + 1] - _offsets[p]);
  }
  // Sum of the sizes of all polygons.
  size_t CornerCount() const { return _corners.size(); }

 private:
  struct Match {
    int32_t segment;  // -1: none
    int32_t point;    // the point to append
  };

  void BuildClasses(std::span<const Vector3> points);
  void BuildGrid(std::span<const Vector3> points);
  bool IsTaken(int32_t point) const;
  void MarkTaken(int32_t point);
  Match FirstMatch(std::span<const Vector3> points, const Vector3& last, int32_t fromSegment);
  int32_t FindCell(int64_t cx, int64_t cy, int64_t cz) const;
  int32_t NextLive(int32_t entry);

  // Exact-equality class of every point (-1 for points with a NaN component)
  // and a taken flag per class.
  std::vector<int32_t> _classOf;
  std::vector<uint8_t> _classTaken;
  std::vector<int32_t> _classSlots;  // open-addressing table: a representative point per class

  // Hash grid over the finite points: cell keys, the slot table that finds a
  // cell by key, and per cell a range of point indices in ascending order.
  struct CellKey {
    int64_t x, y, z;
  };
  std::vector<CellKey> _cellKeys;
  std::vector<int32_t> _cellSlots;
  std::vector<int32_t> _cellOf;     // per point, -1 when not finite
  std::vector<int32_t> _cellBegin;  // cell c holds _cellPoints[_cellBegin[c] ... _cellBegin[c + 1])
  std::vector<int32_t> _cellPoints;
  // Per entry of _cellPoints: itself while live, else a position further on;
  // an entry dies when its point's partner is taken (it can match no more).
  std::vector<int32_t> _nextLive;

  std::vector<int32_t> _corners;
  std::vector<size_t> _offsets;
};

}  // namespace Scindra
