/*
 * Checks that Mesh guards its own data: getters hand out copies, and setters validate their input
 * before they change anything. Most tests start from the same small quad, then call setters and
 * read the result back through the getters. Vertices have to be set before the triangles that
 * index them, and per-vertex arrays have to match the vertex count. The remaining tests cover
 * sub-meshes, bounds, computed normals and the state after Clear.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/mesh/Mesh.h"

namespace {

// A unit quad in the x-y plane as two triangles, plus one extra vertex.
Mesh Quad() {
  Mesh m("Quad");
  // Vertices go in first because SetTriangles checks every index against them. Vertex 4 is used by
  // no triangle, yet it counts towards the vertex count and the bounds.
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {5, 5, 5}});
  m.SetTriangles({0, 1, 2, 2, 1, 3});
  return m;
}

// Runs f and returns the text of the exception it throws. Catching std::exception by reference
// lets one helper serve both std::out_of_range and std::invalid_argument.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(Mesh, GettersReturnCopiesThatOutliveChanges) {
  Mesh m = Quad();
  m.SetUV({{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 0}});
  std::vector<Vector3> verts = m.vertices();
  std::vector<int32_t> tris = m.GetTriangles(0);
  verts[0] = {9, 9, 9};
  tris[0] = 4;
  EXPECT_EQ(m.vertices()[0], Vector3(0, 0, 0));
  EXPECT_EQ(m.GetTriangles(0)[0], 0);

  // A snapshot taken before a change keeps the old data.
  const std::vector<Vector3> snapshot = m.vertices();
  const std::vector<Vector2> uvSnapshot = m.uv();
  m.SetVertices({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}});
  // An empty list is accepted although the mesh has five vertices; other lengths that do not match
  // are refused.
  m.SetUV({});
  EXPECT_EQ(snapshot[1], Vector3(0, 1, 0));
  EXPECT_EQ(uvSnapshot.size(), 5u);
  EXPECT_EQ(m.vertexCount(), 5);
}

TEST(Mesh, SubMeshesHoldTheirOwnTriangles) {
  Mesh m = Quad();
  EXPECT_EQ(m.subMeshCount(), 1);
  // Raising the count keeps sub-mesh 0 and appends empty ones.
  m.SetSubMeshCount(3);
  EXPECT_EQ(m.GetTriangles(0), (std::vector<int32_t>{0, 1, 2, 2, 1, 3}));
  EXPECT_TRUE(m.GetTriangles(2).empty());
  m.SetTriangles({0, 1, 2}, 0);
  m.SetTriangles({2, 1, 3}, 2);
  // The sub-meshes are joined in order, and the empty sub-mesh 1 adds nothing.
  EXPECT_EQ(m.triangles(), (std::vector<int32_t>{0, 1, 2, 2, 1, 3}));
  EXPECT_EQ(m.GetIndices(2), (std::vector<int32_t>{2, 1, 3}));
  m.SetSubMeshCount(1);  // drops the last two with their triangles
  EXPECT_EQ(m.triangles(), (std::vector<int32_t>{0, 1, 2}));
  // Setting all triangles makes a single sub-mesh again.
  m.SetSubMeshCount(2);
  m.SetTriangles({3, 2, 1});
  EXPECT_EQ(m.subMeshCount(), 1);
  EXPECT_EQ(m.triangles(), (std::vector<int32_t>{3, 2, 1}));
}

TEST(Mesh, BadInputThrowsAndLeavesTheMeshAsItWas) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // One row is one bad call: act makes it on a fresh quad, and the other fields say which
  // exception and which words in its message are expected.
  struct Case {
    const char* what;
    std::function<void(Mesh&)> act;
    bool outOfRange;      // std::out_of_range, else std::invalid_argument
    const char* mention;  // the message names this
  };
  const Case cases[] = {
      {"sub-mesh past the end",
       [](Mesh& m) {
         m.SetTriangles({0, 1, 2}, 1);
       },
       true, "sub-mesh 1"},
      {"negative sub-mesh",
       [](Mesh& m) {
         m.SetTriangles({0, 1, 2}, -1);
       },
       true, "sub-mesh -1"},
      {"read past the end", [](Mesh& m) { (void)m.GetTriangles(1); }, true, "sub-mesh 1"},
      {"index beyond the vertices",
       [](Mesh& m) {
         m.SetTriangles({0, 1, 5}, 0);
       },
       false, "index 5"},
      {"negative index",
       [](Mesh& m) {
         m.SetTriangles({0, -1, 2}, 0);
       },
       false, "index -1"},
      {"index beyond, all-triangles setter",
       [](Mesh& m) {
         m.SetTriangles({0, 1, 2, 9, 1, 2});
       },
       false, "index 9"},
      {"not whole triangles",
       [](Mesh& m) {
         m.SetTriangles({0, 1}, 0);
       },
       false, "2 indices"},
      {"too few vertices for the triangles",
       [](Mesh& m) {
         // The stored triangles use indices up to 3, so two vertices are too few. Index 2 is out
         // of range as well, but the message has to name 3.
         m.SetVertices({{0, 0, 0}, {1, 1, 1}});
       },
       false, "index 3"},
      {"NaN vertex",
       [nan](Mesh& m) {
         // Five vertices keep the count valid, so the NaN in vertex 1 is the only reason to refuse
         // the call.
         m.SetVertices({{0, 0, 0}, {0, nan, 0}, {1, 0, 0}, {1, 1, 0}, {}});
       },
       false, "vertex 1"},
      {"normals of the wrong length",
       [](Mesh& m) {
         m.SetNormals({{0, 0, 1}});
       },
       false, "normals"},
      {"uvs of the wrong length",
       [](Mesh& m) {
         m.SetUV({{0, 0}, {1, 1}});
       },
       false, "uv"},
      {"bone weights of the wrong length", [](Mesh& m) { m.SetBoneWeights({BoneWeight{}}); }, false,
       "boneWeights"},
      {"weighted negative bone",
       [](Mesh& m) {
         // Five entries satisfy the length rule, which leaves the negative bone on vertex 3 as the
         // only error.
         std::vector<BoneWeight> w(5);
         w[3].set(0, -2, 1.0f);
         m.SetBoneWeights(w);
       },
       false, "vertex 3"},
      {"negative sub-mesh count", [](Mesh& m) { m.SetSubMeshCount(-1); }, false, "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mesh m = Quad();
    // EXPECT_THROW needs its exception type at compile time, hence the branch. Neither type
    // derives from the other, so throwing the wrong one fails the case.
    if (c.outOfRange)
      EXPECT_THROW(c.act(m), std::out_of_range);
    else
      EXPECT_THROW(c.act(m), std::invalid_argument);
    // The bad call is made again on the same mesh, which gives the same message only if the first
    // failure changed nothing.
    EXPECT_NE(MessageOf([&] { c.act(m); }).find(c.mention), std::string::npos)
        << MessageOf([&] { c.act(m); });
    // Unchanged.
    EXPECT_EQ(m.vertexCount(), 5);
    EXPECT_EQ(m.subMeshCount(), 1);
    EXPECT_EQ(m.triangles(), (std::vector<int32_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_TRUE(m.normals().empty());
  }
}

TEST(Mesh, ChangingTheVertexCountDropsStaleAttributes) {
  Mesh m = Quad();
  m.SetNormals(std::vector<Vector3>(5, Vector3::forward()));
  m.SetUV(std::vector<Vector2>(5));
  m.SetVertices(std::vector<Vector3>(5, Vector3::one()));  // same count: kept
  EXPECT_EQ(m.normals().size(), 5u);
  // Going from 5 to 7 vertices would leave normals and uvs with the wrong length, so they are
  // dropped and no error is raised.
  m.SetVertices(std::vector<Vector3>(7, Vector3::one()));
  EXPECT_TRUE(m.normals().empty());
  EXPECT_TRUE(m.uv().empty());
}

TEST(Mesh, BoundsNormalsAndClear) {
  Mesh m = Quad();
  // The maximum comes from the unused vertex 4: bounds cover the vertices, not just the triangles.
  EXPECT_EQ(m.bounds().min(), Vector3(0, 0, 0));
  EXPECT_EQ(m.bounds().max(), Vector3(5, 5, 5));

  // Two triangles of a bent strip: the shared corners average by area.
  Mesh bent;
  bent.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -2}, {9, 9, 9}});
  // (0, 1, 2) faces -z with area 0.5; (0, 3, 1) faces +x with area 1.
  bent.SetTriangles({0, 1, 2, 0, 3, 1});
  bent.RecalculateNormals();
  const std::vector<Vector3> n = bent.normals();
  ASSERT_EQ(n.size(), 5u);
  // Vertices 2 and 3 each belong to one triangle, so they take that triangle's normal unchanged.
  EXPECT_NEAR(n[2].z, -1.0f, 1e-6f);
  EXPECT_NEAR(n[3].x, 1.0f, 1e-6f);
  // Shared corners: cross sums (0, 0, -1) + (2, 0, 0), normalised.
  EXPECT_NEAR(n[0].x, 2.0f / std::sqrt(5.0f), 1e-6f);
  EXPECT_NEAR(n[0].z, -1.0f / std::sqrt(5.0f), 1e-6f);
  EXPECT_EQ(n[4], Vector3::zero());  // in no triangle

  // Tiny triangles still get unit normals.
  Mesh tiny;
  // Edges of 1e-4 give a cross product about 1e-8 long, which is below the length where
  // Vector3::Normalize returns zero. RecalculateNormals therefore can't rely on that threshold
  // here.
  tiny.SetVertices({{0, 0, 0}, {0, 0.0001f, 0}, {0.0001f, 0, 0}});
  tiny.SetTriangles({0, 1, 2});
  tiny.RecalculateNormals();
  EXPECT_NEAR(tiny.normals()[0].z, -1.0f, 1e-5f);

  // Bind poses and a second sub-mesh are added so that Clear has something to remove besides
  // vertices and triangles.
  bent.SetBindposes({Matrix4x4::identity()});
  bent.SetSubMeshCount(2);
  bent.Clear();
  EXPECT_EQ(bent.vertexCount(), 0);
  // Clear leaves one empty sub-mesh rather than none.
  EXPECT_EQ(bent.subMeshCount(), 1);
  EXPECT_TRUE(bent.triangles().empty());
  EXPECT_TRUE(bent.bindposes().empty());
  EXPECT_EQ(bent.bounds(), Bounds());
}
