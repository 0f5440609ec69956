/*
 * Checks how CutterMesh stores its index lists and vertex arrays, from the empty mesh through
 * SetIndices to FromArrays. Sub-meshes are reached through GetIndices, which must throw for an
 * index outside the range.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "cutting/core/CutterMesh.h"

namespace Scindra {
namespace {

TEST(CutterMesh, EmptyMesh) {
  const CutterMesh m;
  EXPECT_EQ(m.SubMeshCount(), 0);
  EXPECT_FALSE(m.HasBoneWeight());
  EXPECT_TRUE(m.Vertices.empty() && m.Normals.empty() && m.UVs.empty() && m.BoneWeights.empty());
  EXPECT_THROW((void)m.GetIndices(0), std::out_of_range);
}

TEST(CutterMesh, SetIndicesTakesTheListsThemselves) {
  CutterMesh m;
  std::vector<std::vector<int32_t>> lists{{0, 1, 2}, {3, 4, 5}, {6, 7, 8, 9, 10, 11}};
  // Moving a vector keeps its buffer, so the same address afterwards proves that the list was not
  // copied.
  const int32_t* third = lists[2].data();
  m.SetIndices(std::move(lists));
  EXPECT_EQ(m.SubMeshCount(), 3);
  EXPECT_EQ(m.GetIndices(2).data(), third);  // not a copy
  m.GetIndices(2).push_back(12);
  EXPECT_EQ(m.GetIndices(2).size(), 7u);
  // The nearest bad values on either side of the valid 0 to 2.
  for (const int32_t bad : {-1, 3}) EXPECT_THROW((void)m.GetIndices(bad), std::out_of_range) << bad;
}

TEST(CutterMesh, SnapshotFromArrays) {
  const std::vector<Vector3> v{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  const std::vector<Vector3> n(4, Vector3(0, 0, 1));
  const std::vector<Vector2> uv(4);
  const CutterMesh plain = CutterMesh::FromArrays(v, n, uv, {}, {{0, 1, 2}, {1, 3, 2}});
  EXPECT_EQ(plain.SubMeshCount(), 2);
  EXPECT_EQ(plain.GetIndices(1), (std::vector<int32_t>{1, 3, 2}));
  // FromArrays fills only the sub-mesh lists; Triangles is a separate array and stays empty.
  EXPECT_TRUE(plain.Triangles.empty());
  EXPECT_FALSE(plain.HasBoneWeight());
  EXPECT_TRUE(plain.BoneWeights.empty());

  const CutterMesh skinned = CutterMesh::FromArrays(v, n, uv, std::vector<BoneWeight>(4), {{0, 1, 2}});
  EXPECT_TRUE(skinned.HasBoneWeight());
}

}  // namespace
}  // namespace Scindra
