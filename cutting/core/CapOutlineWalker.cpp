// Cap outline walk with exact-equality classes and a hash grid.
#include "cutting/core/CapOutlineWalker.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

#include "cutting/core/PointHash.h"
#include "engine/math/Finite.h"

namespace Scindra {

namespace {

// Grid cell edge: 2^-13 world units (about 1.22e-4). Two points that are nearly
// equal differ by less than about 1.0000002e-5 on every axis, so a query box
// of +-1.1e-5 around the last point covers them and spans at most two cells
// per axis (mostly one). Smaller cells mean more probes per query, larger ones
// more points per cell to step over; this size measured best on dense
// outlines. A power of two keeps x * kCellScale exact in double.
constexpr double kCellScale = 8192.0;
constexpr double kQueryRadius = 1.1e-5;
// Cell coordinates are clamped so that huge coordinates stay representable;
// clamping is monotone, so neighbouring values stay in the same or adjacent cells.
constexpr double kCellLimit = 1152921504606846976.0;  // 2^60

int64_t CellCoord(double v) {
  const double c = std::floor(v * kCellScale);
  return static_cast<int64_t>(std::clamp(c, -kCellLimit, kCellLimit));
}

bool HasNaN(const Vector3& p) { return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z); }

// Bit patterns equal exactly when the values are equal, once -0 is folded
// into +0 (adding +0 does that) and NaN is kept out.
struct ExactKey {
  uint32_t x, y, z;
  bool operator==(const ExactKey&) const = default;
};
ExactKey KeyOf(const Vector3& p) {
  return {std::bit_cast<uint32_t>(p.x + 0.0f), std::bit_cast<uint32_t>(p.y + 0.0f),
          std::bit_cast<uint32_t>(p.z + 0.0f)};
}

uint64_t HashOf(const ExactKey& k) {
  return MixBits((static_cast<uint64_t>(k.x) << 32 | k.y) ^ MixBits(k.z + 0x9e3779b97f4a7c15ULL));
}
uint64_t HashOf(int64_t x, int64_t y, int64_t z) {
  return MixBits(static_cast<uint64_t>(x) ^
                 MixBits(static_cast<uint64_t>(y) ^ MixBits(static_cast<uint64_t>(z))));
}

size_t TableSize(size_t entries) { return std::bit_ceil(std::max<size_t>(16, entries * 2)); }

}  // namespace

void CapOutlineWalker::BuildClasses(std::span<const Vector3> points) {
  const size_t n = points.size();
  _classOf.assign(n, -1);
  _classTaken.clear();
  _classSlots.assign(TableSize(n), -1);
  const size_t mask = _classSlots.size() - 1;
  for (size_t j = 0; j < n; ++j) {
    if (HasNaN(points[j])) continue;  // NaN equals nothing: never taken
    const ExactKey key = KeyOf(points[j]);
    for (size_t s = HashOf(key) & mask;; s = (s + 1) & mask) {
      const int32_t rep = _classSlots[s];
      if (rep < 0) {
        _classSlots[s] = static_cast<int32_t>(j);
        _classOf[j] = static_cast<int32_t>(_classTaken.size());
        _classTaken.push_back(0);
        break;
      }
      if (KeyOf(points[static_cast<size_t>(rep)]) == key) {
        _classOf[j] = _classOf[static_cast<size_t>(rep)];
        break;
      }
    }
  }
}

int32_t CapOutlineWalker::FindCell(int64_t cx, int64_t cy, int64_t cz) const {
  const size_t mask = _cellSlots.size() - 1;
  for (size_t s = HashOf(cx, cy, cz) & mask;; s = (s + 1) & mask) {
    const int32_t cell = _cellSlots[s];
    if (cell < 0) return -1;
    const CellKey& k = _cellKeys[static_cast<size_t>(cell)];
    if (k.x == cx && k.y == cy && k.z == cz) return cell;
  }
}

void CapOutlineWalker::BuildGrid(std::span<const Vector3> points) {
  const size_t n = points.size();
  _cellKeys.clear();
  _cellSlots.assign(TableSize(n), -1);
  _cellOf.assign(n, -1);
  const size_t mask = _cellSlots.size() - 1;
  for (size_t j = 0; j < n; ++j) {
    // A point with an infinite or NaN component is nearly equal to nothing
    // (its differences are infinite or NaN), so it never needs to be found.
    if (!Finite(points[j])) continue;
    const CellKey key{CellCoord(points[j].x), CellCoord(points[j].y), CellCoord(points[j].z)};
    for (size_t s = HashOf(key.x, key.y, key.z) & mask;; s = (s + 1) & mask) {
      const int32_t cell = _cellSlots[s];
      if (cell < 0) {
        _cellSlots[s] = static_cast<int32_t>(_cellKeys.size());
        _cellOf[j] = static_cast<int32_t>(_cellKeys.size());
        _cellKeys.push_back(key);
        break;
      }
      const CellKey& k = _cellKeys[static_cast<size_t>(cell)];
      if (k.x == key.x && k.y == key.y && k.z == key.z) {
        _cellOf[j] = cell;
        break;
      }
    }
  }
  // Counting sort of the points by cell; ascending point order within a cell
  // is ascending segment order, which the first-match search relies on.
  const size_t cells = _cellKeys.size();
  _cellBegin.assign(cells + 1, 0);
  for (size_t j = 0; j < n; ++j)
    if (_cellOf[j] >= 0) ++_cellBegin[static_cast<size_t>(_cellOf[j]) + 1];
  for (size_t c = 0; c < cells; ++c) _cellBegin[c + 1] += _cellBegin[c];
  // _nextLive doubles as the fill cursor per cell while the points are placed.
  _nextLive.assign(_cellBegin.begin(), _cellBegin.end() - 1);
  _cellPoints.resize(static_cast<size_t>(_cellBegin[cells]));
  for (size_t j = 0; j < n; ++j)
    if (_cellOf[j] >= 0)
      _cellPoints[static_cast<size_t>(_nextLive[static_cast<size_t>(_cellOf[j])]++)] =
          static_cast<int32_t>(j);
  // Every entry starts live (its own next-live position); one sentinel at the end.
  _nextLive.resize(_cellPoints.size() + 1);
  std::iota(_nextLive.begin(), _nextLive.end(), 0);
}

int32_t CapOutlineWalker::NextLive(int32_t e) {
  // Path halving: every visited dead entry is pointed past its successor, so
  // dead runs are crossed in amortised near-constant time.
  while (_nextLive[static_cast<size_t>(e)] != e) {
    const int32_t next = _nextLive[static_cast<size_t>(e)];
    _nextLive[static_cast<size_t>(e)] = _nextLive[static_cast<size_t>(next)];
    e = next;
  }
  return e;
}

bool CapOutlineWalker::IsTaken(int32_t point) const {
  const int32_t c = _classOf[static_cast<size_t>(point)];
  return c >= 0 && _classTaken[static_cast<size_t>(c)] != 0;
}

void CapOutlineWalker::MarkTaken(int32_t point) {
  const int32_t c = _classOf[static_cast<size_t>(point)];
  if (c >= 0) _classTaken[static_cast<size_t>(c)] = 1;
}

CapOutlineWalker::Match CapOutlineWalker::FirstMatch(std::span<const Vector3> points, const Vector3& last,
                                                     int32_t fromSegment) {
  Match best{-1, -1};
  if (!Finite(last)) return best;  // nothing is nearly equal to it
  int64_t lo[3], hi[3];
  for (int a = 0; a < 3; ++a) {
    lo[a] = CellCoord(static_cast<double>(last[a]) - kQueryRadius);
    hi[a] = CellCoord(static_cast<double>(last[a]) + kQueryRadius);
  }
  const int32_t fromPoint = 2 * fromSegment;
  for (int64_t cx = lo[0]; cx <= hi[0]; ++cx) {
    for (int64_t cy = lo[1]; cy <= hi[1]; ++cy) {
      for (int64_t cz = lo[2]; cz <= hi[2]; ++cz) {
        const int32_t cell = FindCell(cx, cy, cz);
        if (cell < 0) continue;
        const auto first = _cellPoints.begin() + _cellBegin[static_cast<size_t>(cell)];
        const auto end = _cellPoints.begin() + _cellBegin[static_cast<size_t>(cell) + 1];
        const auto cellEnd = static_cast<int32_t>(end - _cellPoints.begin());
        // Dead entries stay in place (the binary search needs the order) and are
        // skipped through the next-live links.
        auto e =
            NextLive(static_cast<int32_t>(std::lower_bound(first, end, fromPoint) - _cellPoints.begin()));
        for (; e < cellEnd; e = NextLive(e + 1)) {
          const int32_t j = _cellPoints[static_cast<size_t>(e)];
          const int32_t segment = j >> 1;
          if (best.segment >= 0 && segment >= best.segment) break;
          // A point whose partner is taken can never be followed again: the
          // taken set only grows. Drop it for good.
          if (IsTaken(j ^ 1)) {
            _nextLive[static_cast<size_t>(e)] = e + 1;
            continue;
          }
          // The segment's own order of tests: its first end, then its second.
          const int32_t p0 = 2 * segment, p1 = p0 + 1;
          if (Vector3::NearlyEqual(points[static_cast<size_t>(p0)], last) && !IsTaken(p1)) {
            best = {segment, p1};
            break;
          }
          if (Vector3::NearlyEqual(points[static_cast<size_t>(p1)], last) && !IsTaken(p0)) {
            best = {segment, p0};
            break;
          }
        }
      }
    }
  }
  return best;
}

void CapOutlineWalker::Walk(std::span<const Vector3> points) {
  _corners.clear();
  _offsets.assign(1, 0);
  if (points.size() % 2 != 0) {
    throw std::invalid_argument("CapOutlineWalker::Walk: " + std::to_string(points.size()) +
                                " cut points do not make whole segments");
  }
  if (points.size() > static_cast<size_t>(INT32_MAX / 2)) {
    throw std::length_error("CapOutlineWalker::Walk: too many cut points");
  }
  BuildClasses(points);
  BuildGrid(points);
  const auto n = static_cast<int32_t>(points.size());
  for (int32_t i = 0; i < n; ++i) {
    if (IsTaken(i)) continue;
    if (i + 1 >= n) {
      throw std::out_of_range("MeshCut cap: cut point " + std::to_string(i) +
                              " is the last one and has no partner to start a polygon with");
    }
    // The start pair is taken as it is; its second point is not tested.
    _corners.push_back(i);
    _corners.push_back(i + 1);
    MarkTaken(i);
    MarkTaken(i + 1);
    int32_t last = i + 1;
    int32_t from = 0;
    bool addedThisPass = false;
    for (;;) {
      const Match m = FirstMatch(points, points[static_cast<size_t>(last)], from);
      if (m.segment >= 0) {
        _corners.push_back(m.point);
        MarkTaken(m.point);
        last = m.point;
        from = m.segment + 1;  // the pass scans on from here with the new last point
        addedThisPass = true;
      } else if (addedThisPass) {
        from = 0;  // a new pass
        addedThisPass = false;
      } else {
        break;  // a whole pass added nothing
      }
    }
    _offsets.push_back(_corners.size());
  }
}

}  // namespace Scindra
