/*
 * Tests MeshCut::Cut on inputs from one hand-worked triangle to closed solids, damaged data and
 * several threads. A typical test builds a small mesh, cuts it with the fixture's cutter and
 * inspects the pair of pieces: entry 0 is the left piece, on the side the plane's normal points
 * to, and entry 1 the right. A piece keeps the input's sub-meshes in order and adds the cap as the
 * last one. Many checks pick vertices by position in that layout, so a change in the order of
 * corners or triangles fails them even when the shape stays the same.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "cutting/core/CutterMesh.h"
#include "cutting/core/CutterPlane.h"
#include "cutting/core/MeshCut.h"
#include "engine/log/Debug.h"
#include "engine/math/Finite.h"
#include "tests/cutting/CutTestSupport.h"

namespace Scindra {
namespace {

using CutTesting::Cube;
using CutTesting::TriangleSoup;
using CutTesting::UvSphere;

// Must match the cutter's log message letter for letter, spelling included. The tests count log
// entries by this text, so changing it on one side only would make the expected count of one come
// out as zero.
constexpr const char* kOneSide = "No need cutting, because all verticies are in one side.";

// Googletest builds a new fixture for each test, so no test sees a cutter used by another. The
// console switch is global, though: TearDown turns it back on whatever its state was before, and
// tests that read the log do so through LogCapture.
class MeshCutTest : public ::testing::Test {
 protected:
  void SetUp() override { Debug::SetConsoleEnabled(false); }
  void TearDown() override { Debug::SetConsoleEnabled(true); }
  MeshCut cut;
};

// The tolerance is absolute, which suits the coordinates between 0 and 1 compared here; it would
// be too strict for large ones.
void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-6f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-6f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-6f) << what;
}

// The plane x = 0.5 crosses two edges: (0,0,0)-(1,0,0) at n0 = (0.5, 0, 0) and (0,1,0)-(1,0,0) at
// n1 = (0.5, 0.5, 0). Only (1,0,0) lies in front, so the left piece has one real triangle and one
// of zero area, while the right piece's four-cornered remainder takes two real ones.
TEST_F(MeshCutTest, SplitTriangleGivesTwoTrianglesPerSideAndAFlatCap) {
  LogCapture log;
  const CutterMesh m = TriangleSoup({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  const auto pieces = cut.Cut(m, CutterPlane({0.5f, 0, 0}, {1, 0, 0}));
  ASSERT_TRUE(pieces);
  const CutterMesh& left = (*pieces)[0];
  const CutterMesh& right = (*pieces)[1];
  const Vector3 n0(0.5f, 0, 0), n1(0.5f, 0.5f, 0);
  // Triangle 1 reversed to face (0, 0, 1), then the zero-area triangle 2 as given.
  const Vector3 expectLeft[6] = {n1, n0, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, n1};
  // Triangle 3 as given, triangle 4 reversed.
  const Vector3 expectRight[6] = {{0, 0, 0}, n0, n1, n1, {0, 1, 0}, {0, 0, 0}};
  ASSERT_EQ(left.Vertices.size(), 12u);  // 6 split corners + a two-point cap (2 triangles)
  ASSERT_EQ(right.Vertices.size(), 12u);
  for (int i = 0; i < 6; ++i) {
    ExpectNear(left.Vertices[static_cast<size_t>(i)], expectLeft[i], "left");
    ExpectNear(right.Vertices[static_cast<size_t>(i)], expectRight[i], "right");
  }
  for (const CutterMesh* piece : {&left, &right}) {
    EXPECT_EQ(piece->SubMeshCount(), 2);
    EXPECT_EQ(piece->GetIndices(0), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(piece->GetIndices(1), (std::vector<int32_t>{6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(piece->Triangles, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_TRUE(piece->BoneWeights.empty());
  }
  // The triangles with area face (0, 0, 1) like the source.
  for (const CutterMesh* piece : {&left, &right}) {
    // Only the first triangle is measured, because the left piece's second has no area. For the
    // left, the edges from n1 are (0, -0.5, 0) and (0.5, -0.5, 0), whose cross product has z =
    // 0.25.
    const Vector3 g =
        Vector3::Cross(piece->Vertices[1] - piece->Vertices[0], piece->Vertices[2] - piece->Vertices[0]);
    EXPECT_GT(g.z, 0);
  }
  EXPECT_EQ(log.Count("cutter finish"), 1);
  EXPECT_EQ(log.Count(kOneSide), 0);
}

// Each case must give no pieces, exactly one "one side" message and no "finish" message. The first
// two use the same triangle and plane point with the normal reversed, so both sides are tried. An
// empty mesh and a zero normal, which cannot separate anything, take the same quiet way out
// instead of throwing.
TEST_F(MeshCutTest, NothingToCut) {
  struct Case {
    const char* what;
    CutterMesh mesh;
    CutterPlane plane;
  } cases[] = {
      {"all on the right", TriangleSoup({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
       CutterPlane({2, 0, 0}, {1, 0, 0})},
      {"all on the left", TriangleSoup({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
       CutterPlane({2, 0, 0}, {-1, 0, 0})},
      {"no triangles", TriangleSoup({}), CutterPlane({0, 0, 0}, {1, 0, 0})},
      {"zero normal", Cube(1), CutterPlane({0, 0, 0}, {0, 0, 0})},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so that the counts below belong to that case alone.
    LogCapture log;
    EXPECT_FALSE(cut.Cut(c.mesh, c.plane)) << c.what;
    EXPECT_EQ(log.Count(kOneSide), 1) << c.what;
    EXPECT_EQ(log.Count("cutter finish"), 0) << c.what;
  }
}

TEST_F(MeshCutTest, CornerOnThePlaneCountsAsRightAndWholeTrianglesGiveAnEmptyCap) {
  // Triangle 0 touches the plane x = 0 with one corner and is otherwise on the
  // right; triangle 1 is wholly on the left. Nothing is split.
  const CutterMesh m = TriangleSoup({{0, 0, 0}, {-1, 0, 0}, {-1, 1, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}});
  const auto pieces = cut.Cut(m, CutterPlane({0, 0, 0}, {1, 0, 0}));
  ASSERT_TRUE(pieces);
  EXPECT_EQ((*pieces)[0].Vertices, (std::vector<Vector3>{{1, 0, 0}, {2, 0, 0}, {1, 1, 0}}));
  EXPECT_EQ((*pieces)[1].Vertices, (std::vector<Vector3>{{0, 0, 0}, {-1, 0, 0}, {-1, 1, 0}}));
  for (const auto& piece : *pieces) {
    // The cap's sub-mesh is added even when no triangle was split, so the last sub-mesh is the cap
    // here too, with an empty list.
    EXPECT_EQ(piece.SubMeshCount(), 2);
    EXPECT_TRUE(piece.GetIndices(1).empty());
  }
}

// A sub-mesh with no triangles on one side keeps its empty slot there, so sub-mesh numbers mean
// the same in both pieces and in the source. Vertices follow the sub-mesh order without sharing:
// on the right, 0 to 5 come from the split triangle, 6 to 8 from the whole one and 9 to 14 from
// the cap.
TEST_F(MeshCutTest, SubMeshesKeepTheirListsAndTheCapComesLast) {
  // Sub-mesh 0 is crossed by the plane x = 0.5; sub-mesh 1 lies wholly on the right.
  const std::vector<Vector3> v{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-3, 0, 0}, {-2, 0, 0}, {-3, 1, 0}};
  const CutterMesh m = CutterMesh::FromArrays(v, std::vector<Vector3>(6, Vector3(0, 0, 1)),
                                              std::vector<Vector2>(6), {}, {{0, 1, 2}, {3, 4, 5}});
  const auto pieces = cut.Cut(m, CutterPlane({0.5f, 0, 0}, {1, 0, 0}));
  ASSERT_TRUE(pieces);
  const CutterMesh& left = (*pieces)[0];
  const CutterMesh& right = (*pieces)[1];
  ASSERT_EQ(left.SubMeshCount(), 3);
  ASSERT_EQ(right.SubMeshCount(), 3);
  EXPECT_EQ(left.GetIndices(0).size(), 6u);
  EXPECT_TRUE(left.GetIndices(1).empty());
  EXPECT_EQ(left.GetIndices(2), (std::vector<int32_t>{6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(right.GetIndices(0), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(right.GetIndices(1), (std::vector<int32_t>{6, 7, 8}));
  EXPECT_EQ(right.Vertices[6], Vector3(-3, 0, 0));
  EXPECT_EQ(right.GetIndices(2), (std::vector<int32_t>{9, 10, 11, 12, 13, 14}));
}

TEST_F(MeshCutTest, CrossingCornerBlendsNormalUvAndBoneWeightsFromTheLeftCorner) {
  // The edge A-B is vertical and the plane y = 0 halves it exactly (c = 0.5).
  BoneWeight a, b, c;
  a.boneIndex0 = 3, a.boneIndex1 = 5, a.weight0 = 0.75f, a.weight1 = 0.25f;
  b.boneIndex0 = 5, b.boneIndex1 = 6, b.weight0 = 0.5f, b.weight1 = 0.5f;
  c = b;
  const CutterMesh m =
      CutterMesh::FromArrays({{0, 1, 0}, {0, -1, 0}, {1, -1, 0}}, {{1, 0, 0}, {0, 1, 0}, {0, 1, 0}},
                             {{0, 0}, {1, 1}, {1, 1}}, {a, b, c}, {{0, 1, 2}});
  const auto pieces = cut.Cut(m, CutterPlane({5, 0, 0}, {0, 1, 0}));
  ASSERT_TRUE(pieces);
  const CutterMesh& left = (*pieces)[0];
  // Left triangle 1 is (A, N0, N1) in the given order: corner 1 is N0.
  EXPECT_EQ(left.Vertices[1], Vector3(0, 0, 0));
  EXPECT_EQ(left.Normals[1], Vector3(0.5f, 0.5f, 0));  // not normalised again
  EXPECT_EQ(left.UVs[1], Vector2(0.5f, 0.5f));
  // Weights blend slot by slot and the bone indices come from the left corner A; they are not
  // matched bone by bone. Slot 0 gives (0.75 + 0.5) / 2 = 0.625 and slot 1 gives (0.25 + 0.5) / 2
  // = 0.375, although B's slots name bones 5 and 6.
  BoneWeight expected;
  expected.boneIndex0 = 3, expected.boneIndex1 = 5, expected.weight0 = 0.625f, expected.weight1 = 0.375f;
  EXPECT_EQ(left.BoneWeights[1], expected);
  EXPECT_EQ(left.BoneWeights.size(), left.Vertices.size());
  EXPECT_EQ((*pieces)[1].BoneWeights.size(), (*pieces)[1].Vertices.size());
}

TEST_F(MeshCutTest, TooShortCrossedEdgeGivesAFiniteCorner) {
  // The edge A-B is shorter than 0.00001: it has no direction to cast along.
  const CutterMesh m = TriangleSoup({{0, 4e-6f, 0}, {0, -4e-6f, 0}, {1, -1, 0}});
  // The plane's point is far away on purpose. A corner within 0.00001 of that point counts as on
  // the plane, so with the origin as the point both A and B, each 4e-6 from it, would be on the
  // right and their edge would not be crossed at all.
  const auto pieces = cut.Cut(m, CutterPlane({100, 0, 0}, {0, 1, 0}));
  ASSERT_TRUE(pieces);
  for (const auto& piece : *pieces) {
    for (const Vector3& p : piece.Vertices) EXPECT_TRUE(std::isfinite(p.x + p.y + p.z));
    for (const Vector2& uv : piece.UVs) EXPECT_TRUE(std::isfinite(uv.x + uv.y));
  }
  EXPECT_EQ((*pieces)[0].Vertices[1], Vector3(0, 0, 0));  // the middle of the short edge
}

// The generic lambda lets each array pick its own overload of Finite. An empty BoneWeights array
// passes, so a mesh without weights needs no special case; the index lists are not looked at.
bool AllFinite(const CutterMesh& m) {
  const auto finite = [](const auto& v) { return Finite(v); };
  return std::all_of(m.Vertices.begin(), m.Vertices.end(), finite) &&
         std::all_of(m.Normals.begin(), m.Normals.end(), finite) &&
         std::all_of(m.UVs.begin(), m.UVs.end(), finite) &&
         std::all_of(m.BoneWeights.begin(), m.BoneWeights.end(), finite);
}

TEST_F(MeshCutTest, FiniteMeshesGiveFinitePieces) {
  // An edge parallel to the plane whose right corner lies within 0.00001 of the
  // plane's point (so it counts as on the plane while the left corner does
  // not): the ray along it never meets the plane. And corners near the float
  // limit, whose differences and sums overflow.
  constexpr float big = 3e38f;
  // Two of these weights add up to 6e38, beyond the float limit of about 3.4e38, so a blend that
  // sums before it scales would give infinity. The normals and UVs below use the same size for the
  // same reason.
  BoneWeight heavy;
  heavy.boneIndex0 = 1, heavy.boneIndex1 = 2, heavy.weight0 = big, heavy.weight1 = big;
  struct Case {
    const char* what;
    std::vector<Vector3> corners;
    CutterPlane plane;
    bool weights;
    std::optional<Vector3> firstCutPoint;  // where the parallel edge crosses
  } cases[] = {
      {"edge along x, just above the plane y = 0",
       {{1, 1e-6f, 0}, {0, 1e-6f, 0}, {0.5f, -1, 0}},
       CutterPlane({0, 0, 0}, {0, 1, 0}),
       false,
       Vector3(0, 1e-6f, 0)},
      {"edge along z on the plane point of an x plane",
       {{2e-6f, 0, 3}, {2e-6f, 0, 0}, {-1, 1, 0}},
       CutterPlane({0, 0, 0}, {1, 0, 0}),
       true,
       Vector3(2e-6f, 0, 0)},
      {"oblique plane, edge parallel to it",
       {{1.000003f, 0, 1.000001f}, {3e-6f, 0, 1e-6f}, {0, -1, 0}},
       CutterPlane({0, 0, 0}, {1, 0, -1}),
       true,
       std::nullopt},
      {"corners near the float limit",
       {{0, 1, 0}, {big, -1, 0}, {-big, -1, big}},
       CutterPlane({0, 0, 0}, {0, 1, 0}),
       true,
       std::nullopt},
  };
  for (const Case& c : cases) {
    // The triangle and a second copy of it facing the other way, so that both
    // sides of the plane get whole cut outlines.
    std::vector<Vector3> v = c.corners;
    // Swapping the last two corners turns the copy round. It comes after the original, so vertex 1
    // of the left piece still belongs to the first triangle's cut, which the firstCutPoint check
    // relies on.
    v.insert(v.end(), {c.corners[0], c.corners[2], c.corners[1]});
    std::vector<BoneWeight> w;
    if (c.weights) w.assign(6, heavy);
    const CutterMesh m =
        CutterMesh::FromArrays(v, std::vector<Vector3>(6, Vector3(big, -big, 0)),
                               std::vector<Vector2>(6, Vector2(big, -big)), w, {{0, 1, 2, 3, 4, 5}});
    const auto pieces = cut.Cut(m, c.plane);
    ASSERT_TRUE(pieces) << c.what;
    for (const CutterMesh& piece : *pieces) EXPECT_TRUE(AllFinite(piece)) << c.what;
    if (c.firstCutPoint) {
      // With no meeting point along a parallel edge, the cut uses the right corner itself, so the
      // expected point equals the second corner of the case exactly.
      EXPECT_EQ((*pieces)[0].Vertices[1], *c.firstCutPoint) << c.what;
    }
  }
}

TEST_F(MeshCutTest, PiecesCarryTheirBoneWeightsIntoTheNextCut) {
  CutterMesh skinned = UvSphere(1, 10, 12);
  std::vector<BoneWeight> weights(skinned.Vertices.size());
  for (size_t i = 0; i < weights.size(); ++i) {
    weights[i].boneIndex0 = static_cast<int32_t>(i % 3);
    weights[i].boneIndex1 = 3;
    // Maps a height from -1 to 1 on the unit sphere to a weight from 0 to 1: y = 0.5 gives 0.75,
    // leaving 0.25 for bone 3. The weights thus vary between the ends of cut edges, and wrongly
    // carried ones show up.
    weights[i].weight0 = skinned.Vertices[i].y * 0.5f + 0.5f;
    weights[i].weight1 = 1 - weights[i].weight0;
  }
  skinned = CutterMesh::FromArrays(skinned.Vertices, skinned.Normals, skinned.UVs, weights,
                                   {skinned.GetIndices(0)});
  const auto first = cut.Cut(skinned, CutterPlane({0, 0.1f, 0}, {0, 1, 0}));
  ASSERT_TRUE(first);
  const CutterMesh& piece = (*first)[1];
  ASSERT_TRUE(piece.HasBoneWeight());
  const auto again = cut.Cut(piece, CutterPlane({0.2f, 0, 0}, {1, 0, 0.3f}));
  ASSERT_TRUE(again);
  // The same as cutting a fresh snapshot made from the piece's arrays.
  std::vector<std::vector<int32_t>> lists;
  // Copies the cap's list along with the others, so the snapshot has the same sub-meshes as the
  // piece. A difference between the two results would mean that the piece holds something its
  // public arrays do not show.
  for (int32_t s = 0; s < piece.SubMeshCount(); ++s) lists.push_back(piece.GetIndices(s));
  const CutterMesh snapshot =
      CutterMesh::FromArrays(piece.Vertices, piece.Normals, piece.UVs, piece.BoneWeights, lists);
  EXPECT_EQ(CutTesting::FirstDifference(again, cut.Cut(snapshot, CutterPlane({0.2f, 0, 0}, {1, 0, 0.3f}))),
            std::nullopt);
  for (const CutterMesh& p : *again) {
    EXPECT_TRUE(p.HasBoneWeight());
    EXPECT_EQ(p.BoneWeights.size(), p.Vertices.size());
  }
  // Without weights in, none out.
  const auto plain = cut.Cut(Cube(1), CutterPlane({0, 0.1f, 0}, {0, 1, 0}));
  ASSERT_TRUE(plain);
  EXPECT_FALSE((*plain)[0].HasBoneWeight());
}

// Each case damages a fresh cube in one way and expects a set exception type and a fragment of its
// message. Wrong array lengths and indices give out_of_range, except for bone weights, which give
// invalid_argument. Only the fragment is searched for, so the wording around it may change. An
// exception of another type escapes both handlers and fails the test.
TEST_F(MeshCutTest, BadInputIsRejectedNamingTheProblem) {
  struct Case {
    const char* what;
    void (*spoil)(CutterMesh&);
    bool indexError;  // std::out_of_range, else std::invalid_argument
    const char* message;
  } cases[] = {
      {"short normals", [](CutterMesh& m) { m.Normals.pop_back(); }, true, "normals"},
      {"short uvs", [](CutterMesh& m) { m.UVs.clear(); }, true, "uvs"},
      {"index list not in threes", [](CutterMesh& m) { m.GetIndices(0).push_back(0); }, true,
       "multiple of three"},
      {"index beyond the vertices", [](CutterMesh& m) { m.GetIndices(0)[7] = 24; }, true,
       "index 24 at position 7"},
      {"negative index", [](CutterMesh& m) { m.GetIndices(0)[0] = -1; }, true, "index -1"},
      {"short bone weights",
       [](CutterMesh& m) {
         m = CutterMesh::FromArrays(m.Vertices, m.Normals, m.UVs, std::vector<BoneWeight>(3),
                                    {m.GetIndices(0)});
       },
       false, "bone weights"},
      {"long bone weights",
       [](CutterMesh& m) {
         m = CutterMesh::FromArrays(m.Vertices, m.Normals, m.UVs, std::vector<BoneWeight>(25),
                                    {m.GetIndices(0)});
       },
       false, "bone weights"},
  };
  for (const Case& c : cases) {
    CutterMesh m = Cube(1);
    c.spoil(m);
    for (const CutterPlane& plane :
         {CutterPlane({0, 0.1f, 0}, {0, 1, 0}), CutterPlane({0, 5, 0}, {0, 1, 0})}) {
      // Also when the plane misses the mesh: bad data is never "nothing to cut".
      try {
        (void)cut.Cut(m, plane);
        ADD_FAILURE() << c.what << ": no error";
      } catch (const std::out_of_range& e) {
        EXPECT_TRUE(c.indexError) << c.what;
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
      } catch (const std::invalid_argument& e) {
        EXPECT_FALSE(c.indexError) << c.what;
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
      }
    }
  }
}

// Nothing is asserted about the result: pieces, no pieces and out_of_range all pass, while another
// exception fails the test. The damage covers positions and normals, and two of the planes have a
// NaN or infinite normal as well, so the side test and the walk along the cut both meet values
// that compare oddly.
TEST_F(MeshCutTest, NonFiniteInputNeitherCrashesNorHangs) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  CutterMesh m = UvSphere(1, 8, 12);
  m.Vertices[3] = {nan, 0.5f, 0};
  m.Vertices[10] = {inf, -inf, 0};
  m.Vertices[20].y = -inf;
  m.Normals[5] = {nan, nan, nan};
  m.Normals[14] = {inf, 0, 0};
  for (const Vector3& normal : {Vector3(0, 1, 0), Vector3(1, 1, 0), Vector3(nan, 0, 0), Vector3(inf, 1, 0)}) {
    try {
      (void)cut.Cut(m, CutterPlane({0, 0.1f, 0}, normal));
    } catch (const std::out_of_range&) {
      // A NaN cut point can be left without a partner: a reported failure is fine.
    }
  }
}

// A closed input must have no open edge and a positive signed volume, which means its triangles
// face outwards; both are asserted first, since the checks on the pieces mean nothing without
// them. The volumes must then add up to the whole within one part in ten thousand, which a missing
// or doubled cap would upset.
TEST_F(MeshCutTest, ClosedMeshesGiveClosedPiecesWithOutwardCaps) {
  struct Case {
    const char* what;
    CutterMesh mesh;
    CutterPlane plane;
  } cases[] = {
      {"cube, oblique", Cube(1), CutterPlane({0.1f, 0.2f, 0.05f}, {1, 2, 3})},
      {"cube, axis plane", Cube(1), CutterPlane({0, 0.3f, 0}, {0, 1, 0})},
      {"sphere, oblique", UvSphere(2, 16, 24), CutterPlane({0.2f, -0.3f, 0.1f}, {0.3f, 1, -0.2f})},
      {"sphere, off centre", UvSphere(2, 16, 24), CutterPlane({0, 1.5f, 0}, {0, -1, 0.1f})},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(CutTesting::OpenEdgeBalance(c.mesh), 0) << c.what;
    const double whole = CutTesting::SignedVolume(c.mesh);
    ASSERT_GT(whole, 0) << c.what;
    const auto pieces = cut.Cut(c.mesh, c.plane);
    ASSERT_TRUE(pieces) << c.what;
    double sum = 0;
    for (size_t p = 0; p < 2; ++p) {
      const CutterMesh& piece = (*pieces)[p];
      EXPECT_EQ(CutTesting::OpenEdgeBalance(piece), 0) << c.what << " piece " << p;
      const double vol = CutTesting::SignedVolume(piece);
      EXPECT_GT(vol, 0) << c.what << " piece " << p;
      sum += vol;
      // Cap triangles face away from their piece: -n for the left, +n for the right.
      const std::vector<int32_t>& cap = piece.GetIndices(piece.SubMeshCount() - 1);
      ASSERT_FALSE(cap.empty()) << c.what;
      // The left piece lies in front of the plane, so its outside at the cut is behind it, against
      // the normal; for the right piece it is the other way round.
      const float sign = p == 0 ? -1.0f : 1.0f;
      for (size_t i = 0; i < cap.size(); i += 3) {
        const Vector3& a = piece.Vertices[static_cast<size_t>(cap[i])];
        const Vector3 g = Vector3::Cross(piece.Vertices[static_cast<size_t>(cap[i + 1])] - a,
                                         piece.Vertices[static_cast<size_t>(cap[i + 2])] - a);
        // The small negative allowance lets through cap triangles of nearly no area, whose cross
        // product may round to either side of zero. The stored normal is compared exactly, because
        // it should be the plane's normal with at most its sign changed.
        EXPECT_GE(sign * Vector3::Dot(g, c.plane.Normal()), -1e-6f) << c.what;
        EXPECT_EQ(piece.Normals[static_cast<size_t>(cap[i])], c.plane.Normal() * sign) << c.what;
      }
    }
    EXPECT_NEAR(sum, whole, 1e-4 * whole) << c.what;
  }
}

TEST_F(MeshCutTest, ConcurrentCutsWithOneMeshCutMatchSerialCuts) {
  const CutterMesh sphere = UvSphere(1, 24, 32);
  std::vector<CutterPlane> planes;
  // The plane points run from x = -0.4 to 0.05 * 15 - 0.4 = 0.35 at height 0.1, inside the unit
  // sphere, so every plane really cuts it, while the normals turn about the y axis to vary the
  // work.
  for (int i = 0; i < 16; ++i) {
    const auto f = static_cast<float>(i);
    planes.emplace_back(Vector3(0.05f * f - 0.4f, 0.1f, 0), Vector3(std::cos(f), 1, std::sin(f)));
  }
  std::vector<std::optional<MeshCut::Pieces>> serial;
  for (const CutterPlane& p : planes) serial.push_back(cut.Cut(sphere, p));
  // Sized before the threads start, so no element moves while they write. Thread t takes planes t,
  // t + 4, t + 8 and t + 12, so no two threads write the same element. They share `cut` and
  // `sphere` without a lock, which holds only as long as Cut changes no common state.
  std::vector<std::optional<MeshCut::Pieces>> parallel(planes.size());
  std::vector<std::thread> threads;
  for (size_t t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (size_t i = t; i < planes.size(); i += 4) parallel[i] = cut.Cut(sphere, planes[i]);
    });
  }
  // Joining first makes the results visible to this thread and ends the use of the locals that the
  // threads hold by reference.
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < planes.size(); ++i) {
    EXPECT_EQ(CutTesting::FirstDifference(serial[i], parallel[i]), std::nullopt) << "plane " << i;
  }
}

}  // namespace
}  // namespace Scindra
