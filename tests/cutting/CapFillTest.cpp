#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

#include "cutting/core/CapCentreWeight.h"
#include "cutting/core/CapOutlineWalker.h"
#include "cutting/core/CutterMesh.h"
#include "cutting/core/CutterPlane.h"
#include "cutting/core/MeshCut.h"
#include "engine/log/Debug.h"
#include "tests/cutting/CutTestSupport.h"

namespace Scindra {
namespace {

std::vector<std::vector<int32_t>> Walk(const std::vector<Vector3>& points) {
  CapOutlineWalker walker;
  walker.Walk(points);
  std::vector<std::vector<int32_t>> out;
  for (size_t p = 0; p < walker.PolygonCount(); ++p) {
    const auto poly = walker.Polygon(p);
    out.emplace_back(poly.begin(), poly.end());
  }
  return out;
}

const Vector3 a(-1, 0, -1), b(1, 0, -1), c(1, 0, 1), d(-1, 0, 1);

TEST(CapOutlineWalker, ChainsSegmentsOfEitherOrientation) {
  using Polys = std::vector<std::vector<int32_t>>;
  const Vector3 e(5, 0, 5), f(6, 0, 5), g(6, 0, 6);
  const Vector3 bNear = b + Vector3(0, 0, 4e-6f);  // nearly, not exactly, b
  struct Case {
    const char* what;
    std::vector<Vector3> points;
    Polys polygons;
  } cases[] = {
      {"square, mixed orientation", {a, b, c, b, c, d, a, d}, {{0, 1, 2, 5}}},
      {"a taken end blocks the segment", {c, d, b, c, a, b}, {{0, 1}, {2, 3}, {4, 5}}},
      {"reversed chain, one pass per point", {d, a, c, d, b, c, a, b}, {{0, 1, 7, 5}}},
      {"two outlines", {a, b, b, c, e, f, f, g, c, a, g, e}, {{0, 1, 3}, {4, 5, 7}}},
      {"open chain", {a, b, b, c}, {{0, 1, 3}}},
      {"one segment", {a, b}, {{0, 1}}},
      // The matching end bNear is only nearly b, so it stays untaken and later
      // starts a polygon of its own (from bNear to c).
      {"nearly equal end", {a, b, bNear, c, c, d}, {{0, 1, 3, 5}, {2, 3}}},
      // ... while here the walk comes back to it from c in a second pass.
      {"nearly equal end reached again", {a, b, bNear, c}, {{0, 1, 3, 2}}},
      // -0 is the taken point 0, so the walk does not append it.
      {"minus zero equals zero", {Vector3(0, 0, 0), b, b, c, c, Vector3(-0.0f, 0, -0.0f)}, {{0, 1, 3}}},
  };
  for (const Case& k : cases) EXPECT_EQ(Walk(k.points), k.polygons) << k.what;
}

TEST(CapOutlineWalker, LoneLastPointAndOddInputAreErrors) {
  // b is taken when the walk leaves it along (b, c), so the segment (b, d) is
  // never followed and d is left without a partner.
  CapOutlineWalker walker;
  EXPECT_THROW(walker.Walk(std::vector<Vector3>{a, b, b, c, b, d}), std::out_of_range);
  EXPECT_EQ(walker.PolygonCount(), 1u);  // the polygon before stays readable
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A NaN point is never taken, so as the last point it is always left alone.
  EXPECT_THROW(walker.Walk(std::vector<Vector3>{a, Vector3(nan, 0, 0)}), std::out_of_range);
  EXPECT_THROW(walker.Walk(std::vector<Vector3>{a, b, c}), std::invalid_argument);
  EXPECT_NO_THROW(walker.Walk(std::vector<Vector3>{}));
  EXPECT_EQ(walker.PolygonCount(), 0u);
}

BoneWeight Bw(int32_t b0, int32_t b1, int32_t b2, int32_t b3, float w0, float w1, float w2, float w3) {
  BoneWeight w;
  w.boneIndex0 = b0, w.boneIndex1 = b1, w.boneIndex2 = b2, w.boneIndex3 = b3;
  w.weight0 = w0, w.weight1 = w1, w.weight2 = w2, w.weight3 = w3;
  return w;
}

TEST(CapCentreBoneWeight, KeepsTheFourStrongestBones) {
  struct Case {
    const char* what;
    std::vector<BoneWeight> corners;
    BoneWeight centre;
  } cases[] = {
      {"sums 3: 1.25, 2: 0.5, 4: 0.25, 0: 0",
       {Bw(2, 3, 0, 0, 0.5f, 0.5f, 0, 0), Bw(3, 4, 0, 0, 0.75f, 0.25f, 0, 0)},
       Bw(3, 2, 4, 0, 0.625f, 0.25f, 0.125f, 0)},
      {"equal sums keep first-met order",
       {Bw(7, 2, 0, 0, 0.5f, 0.5f, 0, 0)},
       Bw(7, 2, 0, 0, 0.5f, 0.5f, 0, 0)},
      {"six bones: the four largest, renormalised",
       {Bw(1, 2, 3, 4, 0.4f, 0.3f, 0.2f, 0.1f), Bw(5, 6, 1, 2, 0.05f, 0.05f, 0.4f, 0.5f)},
       Bw(1, 2, 3, 4, 0.8f / 1.9f, 0.8f / 1.9f, 0.2f / 1.9f, 0.1f / 1.9f)},
      {"all weights zero: equal shares",
       {Bw(4, 9, 0, 0, 0, 0, 0, 0), Bw(9, 0, 0, 0, 0, 0, 0, 0)},
       Bw(4, 9, 0, 0, 1.0f / 3, 1.0f / 3, 1.0f / 3, 0)},
      {"no corners", {}, BoneWeight{}},
  };
  for (const Case& k : cases) {
    const BoneWeight got = CapCentreBoneWeight(k.corners);
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(got.boneIndex(s), k.centre.boneIndex(s)) << k.what << " slot " << s;
      EXPECT_FLOAT_EQ(got.weight(s), k.centre.weight(s)) << k.what << " slot " << s;
    }
  }
}

// A tetrahedron whose faces, in order, give the cut segments (a, b), (c, b),
// (c, d), (a, d) for the plane y = 0 with normal (0, 1, 0): each cut point is
// the middle of one edge between an upper and a lower vertex.
CutterMesh Tetrahedron(Vector3 offset) {
  const std::vector<Vector3> v{Vector3(0, 1, -2) + offset, Vector3(0, 1, 2) + offset,
                               Vector3(-2, -1, 0) + offset, Vector3(2, -1, 0) + offset};
  return CutterMesh::FromArrays(v, v, std::vector<Vector2>(4), {}, {{0, 2, 3, 1, 0, 3, 1, 3, 2, 0, 1, 2}});
}

void ExpectNear(const Vector3& x, const Vector3& y) {
  EXPECT_NEAR(x.x, y.x, 1e-5f);
  EXPECT_NEAR(x.y, y.y, 1e-5f);
  EXPECT_NEAR(x.z, y.z, 1e-5f);
}

TEST(CapFill, FanAroundTheCentreFacingAwayFromEachPiece) {
  Debug::SetConsoleEnabled(false);
  const auto pieces = MeshCut().Cut(Tetrahedron({}), CutterPlane({0, 0, 0}, {0, 1, 0}));
  ASSERT_TRUE(pieces);
  const Vector3 centre(0, 0, 0);
  const Vector3 leftFan[4][3] = {{a, b, centre}, {b, c, centre}, {c, d, centre}, {d, a, centre}};
  const Vector2 uvA(1.5f, -0.5f), uvB(1.5f, 1.5f), uvC(-0.5f, 1.5f), uvD(-0.5f, -0.5f), uvM(0.5f, 0.5f);
  const Vector2 leftUV[4][3] = {{uvA, uvB, uvM}, {uvB, uvC, uvM}, {uvC, uvD, uvM}, {uvD, uvA, uvM}};
  for (size_t p = 0; p < 2; ++p) {
    const CutterMesh& piece = (*pieces)[p];
    const std::vector<int32_t>& cap = piece.GetIndices(1);
    ASSERT_EQ(cap.size(), 12u);
    for (size_t t = 0; t < 4; ++t) {
      for (size_t k = 0; k < 3; ++k) {
        // The right piece holds the same triangles reversed: (C, b, a), ...
        const size_t corner = p == 0 ? k : 2 - k;
        const auto i = static_cast<size_t>(cap[3 * t + k]);
        ExpectNear(piece.Vertices[i], leftFan[t][corner]);
        EXPECT_NEAR(piece.UVs[i].x, leftUV[t][corner].x, 1e-5f);
        EXPECT_NEAR(piece.UVs[i].y, leftUV[t][corner].y, 1e-5f);
        EXPECT_EQ(piece.Normals[i], p == 0 ? Vector3(0, -1, 0) : Vector3(0, 1, 0));
      }
    }
  }
}

TEST(CapFill, SeparateOutlinesShareTheOneCapSubMesh) {
  Debug::SetConsoleEnabled(false);
  CutterMesh first = Tetrahedron({});
  const CutterMesh second = Tetrahedron({10, 0, 0});
  std::vector<int32_t> idx = first.GetIndices(0);
  for (const int32_t i : second.GetIndices(0)) idx.push_back(i + 4);
  first.Vertices.insert(first.Vertices.end(), second.Vertices.begin(), second.Vertices.end());
  first.Normals = first.Vertices;
  first.UVs.resize(8);
  first.SetIndices({idx});
  const auto pieces = MeshCut().Cut(first, CutterPlane({0, 0, 0}, {0, 1, 0}));
  ASSERT_TRUE(pieces);
  for (size_t p = 0; p < 2; ++p) {
    const CutterMesh& piece = (*pieces)[p];
    const std::vector<int32_t>& cap = piece.GetIndices(1);
    ASSERT_EQ(cap.size(), 24u);                  // two fans of four triangles
    const size_t centreCorner = p == 0 ? 2 : 0;  // the right piece's fans are reversed
    ExpectNear(piece.Vertices[static_cast<size_t>(cap[centreCorner])], {0, 0, 0});
    ExpectNear(piece.Vertices[static_cast<size_t>(cap[12 + centreCorner])], {10, 0, 0});
  }
}

TEST(CapFill, PlaneAlongZMapsEveryCapCornerToTheMiddle) {
  Debug::SetConsoleEnabled(false);
  const auto pieces = MeshCut().Cut(CutTesting::Cube(1), CutterPlane({0, 0, 0.1f}, {0, 0, 1}));
  ASSERT_TRUE(pieces);
  for (const auto& piece : *pieces) {
    const std::vector<int32_t>& cap = piece.GetIndices(1);
    ASSERT_FALSE(cap.empty());
    // u is parallel to n, r is zero: only the rounding of the centre remains.
    for (const int32_t i : cap) {
      EXPECT_EQ(piece.UVs[static_cast<size_t>(i)].x, 0.5f);
      EXPECT_NEAR(piece.UVs[static_cast<size_t>(i)].y, 0.5f, 1e-6f);
    }
  }
}

TEST(CapFill, CentreWeightOfAZeroWeightOutlineIsNeverNaN) {
  Debug::SetConsoleEnabled(false);
  CutterMesh m = Tetrahedron({});
  m = CutterMesh::FromArrays(m.Vertices, m.Normals, m.UVs,
                             std::vector<BoneWeight>(4, Bw(6, 2, 0, 0, 0, 0, 0, 0)), {m.GetIndices(0)});
  const auto pieces = MeshCut().Cut(m, CutterPlane({0, 0, 0}, {0, 1, 0}));
  ASSERT_TRUE(pieces);
  const CutterMesh& left = (*pieces)[0];
  const BoneWeight centre = left.BoneWeights[static_cast<size_t>(left.GetIndices(1)[2])];
  EXPECT_EQ(centre, Bw(6, 2, 0, 0, 1.0f / 3, 1.0f / 3, 1.0f / 3, 0));
}

}  // namespace
}  // namespace Scindra
