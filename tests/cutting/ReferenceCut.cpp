/*
 * Cuts a mesh by a plane in one pass and closes both halves. Triangles with all corners on one
 * side are passed on by index; the others go to RefCutFace, which splits them and appends two
 * crossing points to the shared RefData. Once all submeshes are done, RefCapping chains those
 * points into polygons and RefFillCap fans each polygon into both sides. The points lie in pairs,
 * 2k and 2k + 1 being the ends of one cut segment, and the walk depends on that order.
 * ReferenceCapWalk follows the same walk on bare points and returns indices, so that the order
 * itself can be compared.
 */
#include "tests/cutting/ReferenceCut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "cutting/core/CapCentreWeight.h"
#include "cutting/core/CutterMeshSide.h"
#include "engine/math/Ray.h"

namespace Scindra::CutTesting {

namespace {

// Points are marked as taken by value, not by index, so taking one also takes every other entry
// that compares equal to it. The test is ==, while the walk joins segments with the looser
// NearlyEqual.
bool InTracker(const std::vector<Vector3>& tracker, const Vector3& p) {
  return std::find(tracker.begin(), tracker.end(), p) != tracker.end();
}

struct RefCorner {
  Vector3 p, n;
  Vector2 uv;
  BoneWeight w;
};

// Holds references, so the mesh and the plane must outlive it. newBoneWeights runs parallel to
// newVertices, or stays empty when the victim has no bone weights.
struct RefData {
  const CutterMesh& victim;
  const CutterPlane& blade;
  CutterMeshSide left, right;
  std::vector<Vector3> newVertices;
  std::vector<BoneWeight> newBoneWeights;
};

// Needs corners on both sides of the plane. One side then has a single corner, which fills both of
// its slots, so that a[j] to b[j] are the two crossed edges. With sides {true, false, false}, a is
// corner 0 twice and b is corners 1 and 2: the cut edges are 0-1 and 0-2.
void RefCutFace(int32_t s, const std::array<bool, 3>& sides, const int32_t (&index)[3], RefData& d) {
  const CutterMesh& m = d.victim;
  const bool w = m.HasBoneWeight();
  RefCorner a[2], b[2];
  bool haveA = false, haveB = false;
  for (int k = 0; k < 3; ++k) {
    const auto i = static_cast<size_t>(index[k]);
    const RefCorner c{m.Vertices[i], m.Normals[i], m.UVs[i], w ? m.BoneWeights[i] : BoneWeight{}};
    if (sides[static_cast<size_t>(k)]) {
      if (haveA)
        a[1] = c;
      else
        a[0] = a[1] = c;
      haveA = true;
    } else {
      if (haveB)
        b[1] = c;
      else
        b[0] = b[1] = c;
      haveB = true;
    }
  }
  RefCorner n[2];
  for (int j = 0; j < 2; ++j) {
    const RefCorner& A = a[j];
    const RefCorner& B = b[j];
    const Ray ray(A.p, B.p - A.p);
    float dist = 0;
    d.blade.Raycast(ray, dist);
    // Turns the hit distance into a fraction of the edge from A to B: a hit 1 along an edge of
    // length 4 gives 0.25.
    const float t = dist / (B.p - A.p).magnitude();
    float c = std::clamp(t, 0.0f, 1.0f);
    // std::clamp promises nothing for NaN, so a NaN fraction is carried over by hand.
    if (std::isnan(t)) c = t;
    // The cut's one deliberate change: an edge too short to have a direction
    // is crossed at its middle instead of at NaN.
    if (ray.direction() == Vector3::zero()) c = 0.5f;
    n[j].p = A.p + (B.p - A.p) * c;
    n[j].uv = A.uv + (B.uv - A.uv) * c;
    n[j].n = A.n + (B.n - A.n) * c;
    if (w) {
      // Starting from A's copy keeps A's remaining fields; only the four weights are blended, slot
      // by slot. A weight0 going from 1 to 0.5 is 0.875 at c = 0.25.
      BoneWeight bw = A.w;
      bw.weight0 = A.w.weight0 + (B.w.weight0 - A.w.weight0) * c;
      bw.weight1 = A.w.weight1 + (B.w.weight1 - A.w.weight1) * c;
      bw.weight2 = A.w.weight2 + (B.w.weight2 - A.w.weight2) * c;
      bw.weight3 = A.w.weight3 + (B.w.weight3 - A.w.weight3) * c;
      n[j].w = bw;
      d.newBoneWeights.push_back(bw);
    }
    d.newVertices.push_back(n[j].p);
  }
  const auto add = [&](CutterMeshSide& side, const RefCorner& c0, const RefCorner& c1, const RefCorner& c2,
                       const Vector3& face) {
    const Vector3 p[3] = {c0.p, c1.p, c2.p};
    const Vector3 nn[3] = {c0.n, c1.n, c2.n};
    const Vector2 uv[3] = {c0.uv, c1.uv, c2.uv};
    const BoneWeight bw[3] = {c0.w, c1.w, c2.w};
    side.AddTriangle(p, nn, uv, bw, face, s);
  };
  // Two triangles per side cover the quad a[0], a[1], n[1], n[0]. On the side of the lone corner
  // a[0] equals a[1], so the second triangle has no area.
  add(d.left, a[0], n[0], n[1], n[0].n);
  add(d.left, a[0], a[1], n[1], n[1].n);
  add(d.right, b[0], n[0], n[1], n[0].n);
  add(d.right, b[0], b[1], n[1], n[1].n);
}

// Joins each polygon edge to the mean of the corners, giving m triangles per side. The wrap from
// the last corner to the first closes the outline, so poly must not repeat its start.
void RefFillCap(RefData& d, const std::vector<Vector3>& poly, const std::vector<BoneWeight>& weights) {
  const bool w = d.victim.HasBoneWeight();
  const Vector3 n = d.blade.Normal();
  const size_t m = poly.size();
  Vector3 centre = Vector3::zero();
  for (const Vector3& v : poly) centre += v;
  centre /= static_cast<float>(m);
  const BoneWeight cw = w ? CapCentreBoneWeight(weights) : BoneWeight{};
  const Vector3 u(n.y, -n.x, n.z);
  const Vector3 r = Vector3::Cross(n, u);
  const auto uvOf = [&](const Vector3& v) {
    // The offset puts the centre at (0.5, 0.5), the value the fan's hub gets below. Distances are
    // not scaled, so a large cap can leave the 0 to 1 range.
    return Vector2(0.5f + Vector3::Dot(v - centre, r), 0.5f + Vector3::Dot(v - centre, u));
  };
  for (size_t i = 0; i < m; ++i) {
    const size_t j = (i + 1) % m;
    const Vector3 p[3] = {poly[i], poly[j], centre};
    const Vector2 uv[3] = {uvOf(poly[i]), uvOf(poly[j]), Vector2(0.5f, 0.5f)};
    const BoneWeight bw[3] = {w ? weights[i] : BoneWeight{}, w ? weights[j] : BoneWeight{}, cw};
    const Vector3 down[3] = {-n, -n, -n};
    const Vector3 up[3] = {n, n, n};
    // The last index list is the one ReferenceCut appended for the cap. Both sides get the same
    // corner order and differ only in the normal.
    d.left.AddTriangle(p, down, uv, bw, -n, static_cast<int32_t>(d.left.SubIndices.size()) - 1);
    d.right.AddTriangle(p, up, uv, bw, n, static_cast<int32_t>(d.right.SubIndices.size()) - 1);
  }
}

// Starts a polygon at the first untaken point and extends it from its last point until a full pass
// over the segments adds nothing. The closing segment adds no point, because its far end is
// already taken.
void RefCapping(RefData& d) {
  const std::vector<Vector3>& nv = d.newVertices;
  const std::vector<BoneWeight>& nb = d.newBoneWeights;
  const bool w = d.victim.HasBoneWeight();
  std::vector<Vector3> tracker;
  for (size_t i = 0; i < nv.size(); ++i) {
    if (InTracker(tracker, nv[i])) continue;
    // The start moves point by point, not pair by pair, so it can reach the last point, which has
    // no successor to pair with.
    if (i + 1 >= nv.size()) throw std::out_of_range("reference cap walk: no partner");
    std::vector<Vector3> poly{nv[i], nv[i + 1]};
    std::vector<BoneWeight> pw;
    if (w) pw = {nb[i], nb[i + 1]};
    tracker.push_back(nv[i]);
    tracker.push_back(nv[i + 1]);
    for (bool added = true; added;) {
      added = false;
      for (size_t k = 0; k < nv.size(); k += 2) {
        // Read again for each segment, so one pass can add several points when the segments happen
        // to lie in walking order.
        const Vector3 last = poly.back();
        if (Vector3::NearlyEqual(nv[k], last) && !InTracker(tracker, nv[k + 1])) {
          tracker.push_back(nv[k + 1]);
          poly.push_back(nv[k + 1]);
          if (w) pw.push_back(nb[k + 1]);
          added = true;
        } else if (Vector3::NearlyEqual(nv[k + 1], last) && !InTracker(tracker, nv[k])) {
          tracker.push_back(nv[k]);
          poly.push_back(nv[k]);
          if (w) pw.push_back(nb[k]);
          added = true;
        }
      }
    }
    RefFillCap(d, poly, pw);
  }
}

// The index lists keep their order, so the piece has the victim's submeshes first and the cap as
// its last one.
CutterMesh RefPiece(const CutterMeshSide& side) {
  CutterMesh m;
  m.Vertices = side.Vertices;
  m.Triangles = side.Triangles;
  m.Normals = side.Normals;
  m.UVs = side.UVs;
  m.BoneWeights = side.BoneWeights;
  m.SetIndices(side.SubIndices);
  return m;
}

}  // namespace

// Keeps the same rules as RefCapping, and the two must change together. A square given as AB, BC,
// CD, DA yields {0, 1, 3, 5}: each step adds the far end of the segment that matched. On failure
// the polygons finished so far stay in the result.
ReferenceWalk ReferenceCapWalk(std::span<const Vector3> nv) {
  ReferenceWalk out;
  std::vector<Vector3> tracker;
  for (size_t i = 0; i < nv.size(); ++i) {
    if (InTracker(tracker, nv[i])) continue;
    if (i + 1 >= nv.size()) {
      out.failed = true;
      return out;
    }
    std::vector<int32_t> poly{static_cast<int32_t>(i), static_cast<int32_t>(i + 1)};
    tracker.push_back(nv[i]);
    tracker.push_back(nv[i + 1]);
    for (bool added = true; added;) {
      added = false;
      for (size_t k = 0; k < nv.size(); k += 2) {
        const Vector3 last = nv[static_cast<size_t>(poly.back())];
        if (Vector3::NearlyEqual(nv[k], last) && !InTracker(tracker, nv[k + 1])) {
          tracker.push_back(nv[k + 1]);
          poly.push_back(static_cast<int32_t>(k + 1));
          added = true;
        } else if (Vector3::NearlyEqual(nv[k + 1], last) && !InTracker(tracker, nv[k])) {
          tracker.push_back(nv[k]);
          poly.push_back(static_cast<int32_t>(k));
          added = true;
        }
      }
    }
    out.polygons.push_back(std::move(poly));
  }
  return out;
}

// The left piece gets the corners for which GetSide is true, the right piece the others.
std::optional<MeshCut::Pieces> ReferenceCut(const CutterMesh& victim, const CutterPlane& blade) {
  RefData d{victim, blade, {}, {}, {}, {}};
  d.left.SetTargetMesh(victim);
  d.right.SetTargetMesh(victim);
  for (int32_t s = 0; s < victim.SubMeshCount(); ++s) {
    const std::vector<int32_t>& idx = victim.GetIndices(s);
    // Both sides get a list for every submesh, even one that stays empty, so that index s means
    // the same submesh in the victim and in both pieces.
    d.left.SubIndices.emplace_back();
    d.right.SubIndices.emplace_back();
    for (size_t i = 0; i < idx.size(); i += 3) {
      const int32_t index[3] = {idx[i], idx[i + 1], idx[i + 2]};
      const std::array<bool, 3> sides = {blade.GetSide(victim.Vertices[static_cast<size_t>(index[0])]),
                                         blade.GetSide(victim.Vertices[static_cast<size_t>(index[1])]),
                                         blade.GetSide(victim.Vertices[static_cast<size_t>(index[2])])};
      if (sides[0] == sides[1] && sides[1] == sides[2]) {
        (sides[0] ? d.left : d.right).AddTriangle(index[0], index[1], index[2], s);
      } else {
        RefCutFace(s, sides, index, d);
      }
    }
  }
  // A side without vertices means the plane does not divide the mesh, so there is nothing to cap.
  if (d.left.Vertices.empty() || d.right.Vertices.empty()) return std::nullopt;
  // Must follow the submesh loop and precede RefCapping: without this extra list the cap triangles
  // would land in the victim's last submesh.
  d.left.SubIndices.emplace_back();
  d.right.SubIndices.emplace_back();
  RefCapping(d);
  return MeshCut::Pieces{RefPiece(d.left), RefPiece(d.right)};
}

}  // namespace Scindra::CutTesting
