// Plane cut of a mesh snapshot, with caps.
//
// The cut runs in three steps over one scratch record:
//  1. a counting pass: the side of every vertex once, the side pattern of every
//     triangle, and for each split triangle its two crossing corners (stored in
//     the scratch record, in split order);
//  2. the cap walk over the crossing points (CapOutlineWalker), which gives the
//     exact size of both pieces so that every output list is reserved once;
//  3. the emission pass: whole triangles copied by index, split triangles as
//     four oriented triangles, then the cap fans.
// The pieces come out exactly as a single pass that emits as it goes would make
// them: the same triangles, corners and attributes in the same order.
#include "cutting/MeshCut.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <numeric>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cutting/CapCentreWeight.h"
#include "cutting/CapOutlineWalker.h"
#include "cutting/CutterMesh.h"
#include "cutting/CutterMeshSide.h"
#include "cutting/CutterPlane.h"
#include "engine/log/Debug.h"
#include "engine/math/Ray.h"

namespace Scindra {

namespace {

// One corner with all its attributes.
struct Corner {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
  BoneWeight boneWeight;
};

}  // namespace

struct MeshCut::MeshCutData {
  MeshCutData(const CutterMesh& victimMesh, const CutterPlane& blade) : VictimMesh(victimMesh), Blade(blade) {
    LeftSide.SetTargetMesh(victimMesh);
    RightSide.SetTargetMesh(victimMesh);
  }

  const CutterMesh& VictimMesh;
  const CutterPlane& Blade;
  CutterMeshSide LeftSide;
  CutterMeshSide RightSide;
  // Two crossing points per split triangle, in split order: entries 2k and
  // 2k + 1 are the ends of the segment where the plane crosses split triangle k.
  std::vector<Vector3> NewVertices;
  std::vector<BoneWeight> NewBoneWeights;  // parallel to NewVertices with bone weights, else empty
  // The taken test of the cap walk lives in the walker (exact-equality classes).
  CapOutlineWalker CapWalker;
  std::vector<Vector3> CapVertpolygon;
  std::vector<BoneWeight> CapBoneWeightpolygon;

  // Beyond the reference record: what the two passes and the caps share.
  bool withWeights = false;
  std::vector<uint8_t> vertexSide;    // GetSide of every snapshot vertex, computed once
  std::vector<Vector3> newNormals;    // parallel to NewVertices
  std::vector<Vector2> newUVs;        // parallel to NewVertices
};

namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::out_of_range("MeshCut::Cut: " + what); }

// Checks everything the passes read, so that they can index without checks.
void Validate(const CutterMesh& m) {
  const size_t n = m.Vertices.size();
  if (m.Normals.size() < n) {
    Fail("the snapshot has " + std::to_string(m.Normals.size()) + " normals for " + std::to_string(n) + " vertices");
  }
  if (m.UVs.size() < n) {
    Fail("the snapshot has " + std::to_string(m.UVs.size()) + " uvs for " + std::to_string(n) + " vertices");
  }
  if (m.HasBoneWeight() && m.BoneWeights.size() != n) {
    throw std::invalid_argument("MeshCut::Cut: the snapshot has " + std::to_string(m.BoneWeights.size()) +
                                " bone weights for " + std::to_string(n) + " vertices (need none or one each)");
  }
  for (int32_t s = 0; s < m.SubMeshCount(); ++s) {
    const std::vector<int32_t>& idx = m.GetIndices(s);
    if (idx.size() % 3 != 0) {
      Fail("the index list of sub-mesh " + std::to_string(s) + " has " + std::to_string(idx.size()) +
           " entries, not a multiple of three");
    }
    for (size_t i = 0; i < idx.size(); ++i) {
      if (static_cast<uint32_t>(idx[i]) >= n) {
        Fail("index " + std::to_string(idx[i]) + " at position " + std::to_string(i) + " of sub-mesh " +
             std::to_string(s) + " is outside the " + std::to_string(n) + " vertices");
      }
    }
  }
}

// A finite mesh gives finite pieces. The crossing arithmetic of a split edge
// has two ways to lose its number on finite corners: a ray parallel to the
// plane (the left corner counts as off the plane, the right one as on it
// because it lies within 0.00001 of the plane's point) meets it nowhere, and
// 0 * infinity in its hit point makes the distance NaN; and corners near the
// float limit overflow their difference. Only then is the crossing taken
// from the corners' signed distances to the plane in double precision. An
// edge at one distance all along crosses at its right corner: what the same
// arithmetic gives for a parallel ray without a zero component (an infinite
// distance, clamped to 1), and the corner that counts as lying on the plane.
float FiniteCrossing(const CutterPlane& blade, const Vector3& a, const Vector3& b) {
  const auto distanceOf = [&](const Vector3& p) {
    const Vector3& n = blade.Normal();
    const Vector3& q = blade.Position();
    return static_cast<double>(n.x) * (static_cast<double>(p.x) - q.x) +
           static_cast<double>(n.y) * (static_cast<double>(p.y) - q.y) +
           static_cast<double>(n.z) * (static_cast<double>(p.z) - q.z);
  };
  const double da = distanceOf(a), db = distanceOf(b);
  if (!std::isfinite(da) || !std::isfinite(db)) return std::numeric_limits<float>::quiet_NaN();  // non-finite input
  if (da == db) return 1.0f;
  const double t = da / (da - db);
  return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

// a + (b - a) * c; where that overflows for finite a and b (only near the
// float limit) it is computed in double, which lands between a and b.
inline float BlendFinite(float a, float b, float c) {
  const float r = a + (b - a) * c;
  if (std::isfinite(r) || !std::isfinite(a) || !std::isfinite(b)) return r;
  return static_cast<float>(static_cast<double>(a) + (static_cast<double>(b) - a) * c);
}
inline Vector3 BlendFinite(const Vector3& a, const Vector3& b, float c) {
  return {BlendFinite(a.x, b.x, c), BlendFinite(a.y, b.y, c), BlendFinite(a.z, b.z, c)};
}
inline Vector2 BlendFinite(const Vector2& a, const Vector2& b, float c) {
  return {BlendFinite(a.x, b.x, c), BlendFinite(a.y, b.y, c)};
}

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The fan's centre where the float sum overflows (points near the float
// limit): the mean in double, which lies among the points. Non-finite points
// keep the float result.
Vector3 FiniteCentre(std::span<const Vector3> poly, const Vector3& floatCentre) {
  double sum[3] = {0, 0, 0};
  for (const Vector3& v : poly) {
    if (!IsFinite(v)) return floatCentre;
    for (int a = 0; a < 3; ++a) sum[a] += v[a];
  }
  const auto m = static_cast<double>(poly.size());
  return Vector3(static_cast<float>(sum[0] / m), static_cast<float>(sum[1] / m), static_cast<float>(sum[2] / m));
}

// The cap uv where the float projection overflows: in double, clamped to the
// float range (a uv that far out has no better value). Non-finite input keeps
// the float result.
Vector2 FiniteProjection(const Vector3& v, const Vector3& centre, const Vector3& r, const Vector3& u) {
  const Vector3 d = v - centre;
  if (!IsFinite(v) || !IsFinite(centre) || !IsFinite(r) || !IsFinite(u)) {
    return Vector2(0.5f + Vector3::Dot(d, r), 0.5f + Vector3::Dot(d, u));
  }
  double dr = 0.5, du = 0.5;
  for (int a = 0; a < 3; ++a) {
    const double da = static_cast<double>(v[a]) - centre[a];
    dr += da * r[a];
    du += da * u[a];
  }
  constexpr double kMax = std::numeric_limits<float>::max();
  return Vector2(static_cast<float>(std::clamp(dr, -kMax, kMax)), static_cast<float>(std::clamp(du, -kMax, kMax)));
}

Corner ReadCorner(const CutterMesh& m, int32_t index, bool withWeights) {
  const auto i = static_cast<size_t>(index);
  Corner c{m.Vertices[i], m.Normals[i], m.UVs[i], BoneWeight{}};
  if (withWeights) c.boneWeight = m.BoneWeights[i];
  return c;
}

// Appends one corner to a side's per-corner lists (their room is reserved).
inline void PushCorner(CutterMeshSide& side, const Vector3& p, const Vector3& n, const Vector2& uv,
                       const BoneWeight& bw, bool withWeights) {
  side.Vertices.push_back(p);
  side.Normals.push_back(n);
  side.UVs.push_back(uv);
  if (withWeights) side.BoneWeights.push_back(bw);
}

inline void PushCopy(CutterMeshSide& side, const CutterMesh& m, int32_t p1, int32_t p2, int32_t p3,
                     bool withWeights) {
  for (const int32_t p : {p1, p2, p3}) {
    const auto i = static_cast<size_t>(p);
    side.Vertices.push_back(m.Vertices[i]);
    side.Normals.push_back(m.Normals[i]);
    side.UVs.push_back(m.UVs[i]);
    if (withWeights) side.BoneWeights.push_back(m.BoneWeights[i]);
  }
}

// The oriented add: corners 0, 1, 2, or 2, 1, 0 when they face away from `face`.
inline void PushOriented(CutterMeshSide& side, const Corner& c0, const Corner& c1, const Corner& c2,
                         const Vector3& face, bool withWeights) {
  const bool reversed = CutterMeshSide::NeedsReversal(c0.position, c1.position, c2.position, face);
  const Corner& first = reversed ? c2 : c0;
  const Corner& third = reversed ? c0 : c2;
  PushCorner(side, first.position, first.normal, first.uv, first.boneWeight, withWeights);
  PushCorner(side, c1.position, c1.normal, c1.uv, c1.boneWeight, withWeights);
  PushCorner(side, third.position, third.normal, third.uv, third.boneWeight, withWeights);
}

// The left pair (A0, A1) and the right pair (B0, B1) of a split triangle: the
// first corner of a side fills both slots, a second one overwrites slot 1.
struct SplitCorners {
  Corner a[2];
  Corner b[2];
};

SplitCorners Gather(const CutterMesh& m, const std::array<bool, 3>& sides, const int32_t (&index)[3], bool withWeights) {
  SplitCorners s;
  bool haveLeft = false, haveRight = false;
  for (int k = 0; k < 3; ++k) {
    const Corner c = ReadCorner(m, index[k], withWeights);
    if (sides[static_cast<size_t>(k)]) {
      if (!haveLeft) s.a[0] = c;
      s.a[1] = c;
      haveLeft = true;
    } else {
      if (!haveRight) s.b[0] = c;
      s.b[1] = c;
      haveRight = true;
    }
  }
  return s;
}

}  // namespace

void MeshCut::CutFace(int32_t /*submesh*/, const std::array<bool, 3>& sides, int32_t index1, int32_t index2,
                      int32_t index3, MeshCutData& data) const {
  // Counting pass part of a split: the two crossing corners N0, N1, stored in
  // split order for the cap walk and the emission pass.
  const int32_t index[3] = {index1, index2, index3};
  const SplitCorners s = Gather(data.VictimMesh, sides, index, data.withWeights);
  for (int j = 0; j < 2; ++j) {
    const Corner& a = s.a[j];
    const Corner& b = s.b[j];
    const Vector3 toB = b.position - a.position;
    const Ray ray(a.position, toB);
    float distance = 0.0f;
    data.Blade.Raycast(ray, distance);
    float c;
    if (ray.direction() == Vector3::zero()) {
      // An edge of 0.00001 world units or less has no direction: the distance
      // would be NaN and so would every attribute of the new corner. Any point
      // of so short an edge is as good as the exact crossing: take the middle.
      // (An edge whose length overflows loses its direction too, but it is no
      // short edge.)
      c = std::isinf(toB.magnitude()) ? FiniteCrossing(data.Blade, a.position, b.position) : 0.5f;
    } else {
      const float t = distance / toB.magnitude();
      c = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
      if (std::isnan(c)) c = FiniteCrossing(data.Blade, a.position, b.position);
    }
    data.NewVertices.push_back(BlendFinite(a.position, b.position, c));
    data.newUVs.push_back(BlendFinite(a.uv, b.uv, c));
    // The blended normal is deliberately not normalised again.
    data.newNormals.push_back(BlendFinite(a.normal, b.normal, c));
    if (data.withWeights) {
      // Slot by slot; the bone indices are A's, B's are not looked at.
      BoneWeight w = a.boneWeight;
      w.weight0 = BlendFinite(a.boneWeight.weight0, b.boneWeight.weight0, c);
      w.weight1 = BlendFinite(a.boneWeight.weight1, b.boneWeight.weight1, c);
      w.weight2 = BlendFinite(a.boneWeight.weight2, b.boneWeight.weight2, c);
      w.weight3 = BlendFinite(a.boneWeight.weight3, b.boneWeight.weight3, c);
      data.NewBoneWeights.push_back(w);
    }
  }
}

std::optional<MeshCut::Pieces> MeshCut::Cut(const CutterMesh& victim, const CutterPlane& blade) const {
  Validate(victim);
  MeshCutData data(victim, blade);
  data.withWeights = victim.HasBoneWeight();
  const int32_t subMeshCount = victim.SubMeshCount();

  // Step 1: sides once per vertex, then the counting pass.
  const size_t vertexCount = victim.Vertices.size();
  data.vertexSide.resize(vertexCount);
  for (size_t v = 0; v < vertexCount; ++v) data.vertexSide[v] = blade.GetSide(victim.Vertices[v]) ? 1 : 0;

  // Whole triangles of each side and split triangles, over all sub-meshes.
  size_t leftWhole = 0, rightWhole = 0, split = 0;
  std::array<bool, 3> sides{};
  for (int32_t s = 0; s < subMeshCount; ++s) {
    const std::vector<int32_t>& idx = victim.GetIndices(s);
    for (size_t i = 0; i < idx.size(); i += 3) {
      const unsigned pattern = data.vertexSide[static_cast<size_t>(idx[i])] |
                               data.vertexSide[static_cast<size_t>(idx[i + 1])] << 1 |
                               data.vertexSide[static_cast<size_t>(idx[i + 2])] << 2;
      if (pattern == 7) {
        ++leftWhole;
      } else if (pattern == 0) {
        ++rightWhole;
      } else {
        ++split;
        sides = {(pattern & 1) != 0, (pattern & 2) != 0, (pattern & 4) != 0};
        CutFace(s, sides, idx[i], idx[i + 1], idx[i + 2], data);
      }
    }
  }

  if ((leftWhole == 0 && split == 0) || (rightWhole == 0 && split == 0)) {
    Debug::Log("No need cutting, because all verticies are in one side.");
    return std::nullopt;
  }

  // Step 2: the cap polygons, before any output is written, so that the
  // pieces can be sized exactly (and a cap that cannot be paired fails first).
  data.CapWalker.Walk(data.NewVertices);
  const size_t capCorners = 3 * data.CapWalker.CornerCount();
  const size_t leftCorners = 3 * leftWhole + 6 * split + capCorners;
  const size_t rightCorners = 3 * rightWhole + 6 * split + capCorners;
  if (std::max(leftCorners, rightCorners) > static_cast<size_t>(INT32_MAX)) {
    throw std::length_error("MeshCut::Cut: a piece would have more than 2^31 - 1 corners");
  }
  data.LeftSide.Reserve(leftCorners);
  data.RightSide.Reserve(rightCorners);
  data.LeftSide.SubIndices.resize(static_cast<size_t>(subMeshCount) + 1);
  data.RightSide.SubIndices.resize(static_cast<size_t>(subMeshCount) + 1);

  // Step 3: emission, sub-mesh by sub-mesh. A sub-mesh's triangles are
  // contiguous on each side, so its index list is a run of consecutive indices.
  CutterMeshSide& left = data.LeftSide;
  CutterMeshSide& right = data.RightSide;
  const bool w = data.withWeights;
  size_t splitIndex = 0;
  const auto fillRun = [](std::vector<int32_t>& list, size_t begin, size_t end) {
    list.resize(end - begin);
    std::iota(list.begin(), list.end(), static_cast<int32_t>(begin));
  };
  for (int32_t s = 0; s < subMeshCount; ++s) {
    const std::vector<int32_t>& idx = victim.GetIndices(s);
    const size_t leftBegin = left.Vertices.size(), rightBegin = right.Vertices.size();
    for (size_t i = 0; i < idx.size(); i += 3) {
      const int32_t p1 = idx[i], p2 = idx[i + 1], p3 = idx[i + 2];
      const unsigned pattern = data.vertexSide[static_cast<size_t>(p1)] |
                               data.vertexSide[static_cast<size_t>(p2)] << 1 |
                               data.vertexSide[static_cast<size_t>(p3)] << 2;
      if (pattern == 7) {
        PushCopy(left, victim, p1, p2, p3, w);
      } else if (pattern == 0) {
        PushCopy(right, victim, p1, p2, p3, w);
      } else {
        sides = {(pattern & 1) != 0, (pattern & 2) != 0, (pattern & 4) != 0};
        const int32_t index[3] = {p1, p2, p3};
        const SplitCorners c = Gather(victim, sides, index, w);
        Corner n[2];
        for (int j = 0; j < 2; ++j) {
          const size_t k = 2 * splitIndex + static_cast<size_t>(j);
          n[j] = Corner{data.NewVertices[k], data.newNormals[k], data.newUVs[k],
                        w ? data.NewBoneWeights[k] : BoneWeight{}};
        }
        ++splitIndex;
        PushOriented(left, c.a[0], n[0], n[1], n[0].normal, w);
        PushOriented(left, c.a[0], c.a[1], n[1], n[1].normal, w);
        PushOriented(right, c.b[0], n[0], n[1], n[0].normal, w);
        PushOriented(right, c.b[0], c.b[1], n[1], n[1].normal, w);
      }
    }
    fillRun(left.SubIndices[static_cast<size_t>(s)], leftBegin, left.Vertices.size());
    fillRun(right.SubIndices[static_cast<size_t>(s)], rightBegin, right.Vertices.size());
  }

  const size_t leftCapBegin = left.Vertices.size(), rightCapBegin = right.Vertices.size();
  Capping(data);
  fillRun(left.SubIndices.back(), leftCapBegin, left.Vertices.size());
  fillRun(right.SubIndices.back(), rightCapBegin, right.Vertices.size());

  Pieces pieces;
  for (int p = 0; p < 2; ++p) {
    CutterMeshSide& side = p == 0 ? left : right;
    CutterMesh& piece = pieces[static_cast<size_t>(p)];
    side.Triangles.resize(side.Vertices.size());
    std::iota(side.Triangles.begin(), side.Triangles.end(), 0);
    // The builders are dropped with the scratch record: their lists become
    // the piece's arrays without a copy.
    piece.Vertices = std::move(side.Vertices);
    piece.Triangles = std::move(side.Triangles);
    piece.Normals = std::move(side.Normals);
    piece.UVs = std::move(side.UVs);
    piece.BoneWeights = std::move(side.BoneWeights);
    piece.SetIndices(std::move(side.SubIndices));
    piece._hasBoneWeight = data.withWeights;
  }
  Debug::Log("cutter finish");
  return pieces;
}

void MeshCut::Capping(MeshCutData& data) const {
  // The walk already ran (it sized the pieces); fill its polygons in order.
  const CapOutlineWalker& walker = data.CapWalker;
  for (size_t p = 0; p < walker.PolygonCount(); ++p) {
    data.CapVertpolygon.clear();
    data.CapBoneWeightpolygon.clear();
    for (const int32_t k : walker.Polygon(p)) {
      data.CapVertpolygon.push_back(data.NewVertices[static_cast<size_t>(k)]);
      if (data.withWeights) data.CapBoneWeightpolygon.push_back(data.NewBoneWeights[static_cast<size_t>(k)]);
    }
    FillCap(data);
  }
}

void MeshCut::FillCap(MeshCutData& data) const {
  const std::vector<Vector3>& poly = data.CapVertpolygon;
  const std::vector<BoneWeight>& weights = data.CapBoneWeightpolygon;
  const size_t m = poly.size();
  if (m == 0) return;
  const Vector3 n = data.Blade.Normal();

  Vector3 centre = Vector3::zero();
  for (const Vector3& v : poly) centre += v;
  centre /= static_cast<float>(m);
  if (!IsFinite(centre)) centre = FiniteCentre(poly, centre);

  const BoneWeight centreWeight = data.withWeights ? CapCentreBoneWeight(weights) : BoneWeight{};

  // Planar projection around the centre; one uv unit is one unit of the
  // snapshot's frame. u is only perpendicular to n when n.z is 0 (and parallel
  // to it for n along z, which maps every corner to (0.5, 0.5)).
  const Vector3 u(n.y, -n.x, n.z);
  const Vector3 r = Vector3::Cross(n, u);
  const auto uvOf = [&](const Vector3& v) {
    const Vector3 d = v - centre;
    const Vector2 uv(0.5f + Vector3::Dot(d, r), 0.5f + Vector3::Dot(d, u));
    return std::isfinite(uv.x) && std::isfinite(uv.y) ? uv : FiniteProjection(v, centre, r, u);
  };
  const Vector2 centreUV(0.5f, 0.5f);
  const Vector3 down = -n;
  const bool w = data.withWeights;
  for (size_t i = 0; i < m; ++i) {
    const size_t j = (i + 1) % m;
    const BoneWeight wi = w ? weights[i] : BoneWeight{};
    const BoneWeight wj = w ? weights[j] : BoneWeight{};
    const Vector2 uvi = uvOf(poly[i]), uvj = uvOf(poly[j]);
    const Corner leftCorners[3] = {{poly[i], down, uvi, wi}, {poly[j], down, uvj, wj}, {centre, down, centreUV, centreWeight}};
    PushOriented(data.LeftSide, leftCorners[0], leftCorners[1], leftCorners[2], down, w);
    const Corner rightCorners[3] = {{poly[i], n, uvi, wi}, {poly[j], n, uvj, wj}, {centre, n, centreUV, centreWeight}};
    PushOriented(data.RightSide, rightCorners[0], rightCorners[1], rightCorners[2], n, w);
  }
}

}  // namespace Scindra
