/*
 * Checks how CutterMeshSide gathers triangles, both by vertex index from a target mesh and from
 * corner values passed in directly. The tests set the target first, then size SubIndices, then add
 * triangles, because an add without a target or with an unknown sub-mesh is expected to throw.
 * Source attributes are numbered so that each copied value shows which corner it came from.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "cutting/core/CutterMesh.h"
#include "cutting/core/CutterMeshSide.h"

namespace Scindra {
namespace {

// Every attribute is derived from the vertex number: vertex 7 has position (7, 0, 0), normal (0,
// 7, 0), uv (7, -7) and bone 7. The mesh has no index lists, since the tests pass indices
// themselves.
CutterMesh TenVertices(bool withWeights) {
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<BoneWeight> w;
  for (int i = 0; i < 10; ++i) {
    const auto f = static_cast<float>(i);
    v.emplace_back(f, 0, 0);
    n.emplace_back(0, f, 0);
    uv.emplace_back(f, -f);
    BoneWeight b;
    b.boneIndex0 = i;
    b.weight0 = 1;
    w.push_back(b);
  }
  return CutterMesh::FromArrays(v, n, uv, withWeights ? w : std::vector<BoneWeight>{}, {});
}

TEST(CutterMeshSide, CopiesByIndexWithoutSharing) {
  const CutterMesh target = TenVertices(true);
  CutterMeshSide side;
  side.SetTargetMesh(target);
  side.SubIndices.resize(2);
  side.AddTriangle(4, 7, 9, 1);
  // The same triangle again must append three new vertices instead of reusing the first three.
  side.AddTriangle(4, 7, 9, 1);
  EXPECT_EQ(side.Vertices,
            (std::vector<Vector3>{{4, 0, 0}, {7, 0, 0}, {9, 0, 0}, {4, 0, 0}, {7, 0, 0}, {9, 0, 0}}));
  EXPECT_EQ(side.Normals[1], Vector3(0, 7, 0));
  EXPECT_EQ(side.UVs[2], Vector2(9, -9));
  ASSERT_EQ(side.BoneWeights.size(), 6u);
  EXPECT_EQ(side.BoneWeights[5].boneIndex0, 9);
  EXPECT_EQ(side.Triangles, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  // The list refers to the side's own vertices, 0 to 5, not to the target's 4, 7 and 9.
  EXPECT_EQ(side.SubIndices[1], (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(side.SubIndices[0].empty());
}

TEST(CutterMeshSide, OrientedTriangleFacesTheFaceNormal) {
  const Vector3 p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // Two equal corners give a zero cross product, so the triangle faces neither way and must keep
  // its order for either face normal.
  const Vector3 coincident[3] = {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}};
  // The lengths 1, 2 and 3 serve as tags that show where each corner's normal went.
  const Vector3 n[3] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  const Vector2 uv[3] = {{0, 0}, {1, 0}, {2, 0}};
  BoneWeight w[3];
  for (int i = 0; i < 3; ++i) w[i].boneIndex0 = i;
  struct Case {
    const char* what;
    const Vector3* points;
    Vector3 face;
    bool reversed;
  } cases[] = {
      {"facing", p, {0, 0, 1}, false},
      {"facing away", p, {0, 0, -1}, true},
      {"long face normal away", p, {0, 0, -50}, true},
      {"zero face normal", p, {0, 0, 0}, false},
      {"two coincident corners", coincident, {0, 0, -1}, false},
      {"two coincident corners, other way", coincident, {0, 0, 1}, false},
  };
  const CutterMesh target = TenVertices(true);
  for (const Case& c : cases) {
    CutterMeshSide side;
    side.SetTargetMesh(target);
    side.SubIndices.resize(1);
    side.AddTriangle(std::span<const Vector3>(c.points, 3), n, uv, w, c.face, 0);
    // A reversal swaps the first and last corner and keeps the middle one, and all attributes must
    // move with their corner.
    const int order[3] = {c.reversed ? 2 : 0, 1, c.reversed ? 0 : 2};
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(side.Vertices[static_cast<size_t>(k)], c.points[order[k]]) << c.what;
      EXPECT_EQ(side.Normals[static_cast<size_t>(k)], n[order[k]]) << c.what;
      EXPECT_EQ(side.UVs[static_cast<size_t>(k)], uv[order[k]]) << c.what;
      EXPECT_EQ(side.BoneWeights[static_cast<size_t>(k)].boneIndex0, order[k]) << c.what;
    }
  }
}

TEST(CutterMeshSide, TargetWithoutBoneWeightsRecordsNone) {
  const CutterMesh target = TenVertices(false);
  CutterMeshSide side;
  side.SetTargetMesh(target);
  side.SubIndices.resize(1);
  side.AddTriangle(0, 1, 2, 0);
  const Vector3 p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const Vector2 uv[3];
  // The empty weights are accepted because the target has none; with a skinned target the same
  // call must throw.
  side.AddTriangle(p, p, uv, {}, {0, 0, 1}, 0);  // no bone weights given at all
  EXPECT_EQ(side.Vertices.size(), 6u);
  EXPECT_TRUE(side.BoneWeights.empty());

  // The sub-mesh lists go too, so SubIndices has to be sized again before the next triangle.
  side.ClearAll();
  EXPECT_TRUE(side.Vertices.empty() && side.Triangles.empty() && side.SubIndices.empty());
}

TEST(CutterMeshSide, BadCallsThrowWithoutAppending) {
  const CutterMesh target = TenVertices(true);
  CutterMeshSide noTarget;
  // std::out_of_range derives from std::logic_error, so this check would accept either.
  EXPECT_THROW(noTarget.AddTriangle(0, 1, 2, 0), std::logic_error);

  CutterMeshSide side;
  side.SetTargetMesh(target);
  side.SubIndices.resize(1);
  const Vector3 p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const Vector2 uv[3];
  const BoneWeight w[3];
  EXPECT_THROW(side.AddTriangle(0, 1, 2, 1), std::out_of_range);
  // Index 10 is one past the last of the ten vertices.
  EXPECT_THROW(side.AddTriangle(0, 1, 10, 0), std::out_of_range);
  EXPECT_THROW(side.AddTriangle(-1, 1, 2, 0), std::out_of_range);
  EXPECT_THROW(side.AddTriangle(std::span<const Vector3>(p, 2), p, uv, w, {}, 0), std::out_of_range);
  EXPECT_THROW(side.AddTriangle(p, p, uv, {}, {}, 0), std::out_of_range);  // target has bone weights
  EXPECT_THROW(side.AddTriangle(p, p, uv, w, {}, -1), std::out_of_range);
  // After all the failed calls nothing may be left behind, so input has to be checked before the
  // first append; a half-added triangle would put the arrays out of step.
  EXPECT_TRUE(side.Vertices.empty());
  EXPECT_TRUE(side.SubIndices[0].empty());
}

}  // namespace
}  // namespace Scindra
