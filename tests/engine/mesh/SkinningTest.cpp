#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/mesh/Mesh.h"
#include "engine/mesh/ProceduralMesh.h"
#include "engine/mesh/Skinning.h"

namespace {

void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

size_t FindVertex(const std::vector<Vector3>& v, const Vector3& p) {
  for (size_t i = 0; i < v.size(); ++i)
    if (Vector3::NearlyEqual(v[i], p)) return i;
  ADD_FAILURE() << "no vertex at " << p.x << "," << p.y << "," << p.z;
  return 0;
}

// Two bones 2 units apart along y; the tube's radius is 0.5.
RopeTube TwoBoneTube() {
  RopeTubeDef def;
  def.length = 2;
  def.radius = 0.5f;
  def.boneCount = 2;
  def.radialSegments = 4;
  def.lengthSegments = 2;
  def.capped = false;
  return ProceduralMesh::Rope(def);
}

}  // namespace

TEST(Skinning, BentTwoBoneTubeMatchesHandValues) {
  const RopeTube rope = TwoBoneTube();
  // Bone 1 turned +90 degrees about z (right becomes up) at its rest place;
  // the renderer sits at x = 10 in the world.
  const Matrix4x4 bones[] = {
      Matrix4x4::identity(),
      Matrix4x4::TRS({0, 2, 0}, Quaternion::AngleAxis(90, Vector3::forward()), Vector3::one())};
  const Matrix4x4 worldToRenderer = Matrix4x4::Translate({-10, 0, 0});
  const Skinning::Result baked = Skinning::Bake(*rope.mesh, bones, worldToRenderer);

  const auto rest = rope.mesh->vertices();
  ASSERT_EQ(baked.vertices.size(), rest.size());
  struct Case {
    Vector3 restPosition, bakedPosition, bakedNormal;
  };
  const Case cases[] = {
      // Root ring: bone 0 only, not moved.
      {{0.5f, 0, 0}, {-9.5f, 0, 0}, {1, 0, 0}},
      // Far ring: bone 1 only: (0.5, 0, 0) from the bone, turned to (0, 0.5, 0), lifted by 2.
      {{0.5f, 2, 0}, {-10, 2.5f, 0}, {0, 1, 0}},
      {{0, 2, 0.5f}, {-10, 2, 0.5f}, {0, 0, 1}},
      // Middle ring: half of (0.5, 1, 0) and half of (1, 2.5, 0).
      {{0.5f, 1, 0}, {-9.25f, 1.75f, 0}, {0.70710678f, 0.70710678f, 0}},
      // Half of (-0.5, 1, 0) and half of (1, 1.5, 0).
      {{-0.5f, 1, 0}, {-9.75f, 1.25f, 0}, {-0.70710678f, -0.70710678f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.restPosition.x << "," << c.restPosition.y << ","
                                    << c.restPosition.z);
    const size_t i = FindVertex(rest, c.restPosition);
    ExpectVec(baked.vertices[i], c.bakedPosition);
    ExpectVec(baked.normals[i], c.bakedNormal);
  }
}

TEST(Skinning, RestPoseGivesBackTheMeshAndScaleBendsNormalsCorrectly) {
  const RopeTube rope = ProceduralMesh::Rope();
  // Bones at rest under a rope root placed and turned in the world; the
  // renderer at the root: the bake is the mesh itself.
  const Matrix4x4 root = Matrix4x4::TRS({3, -1, 2}, Quaternion::Euler(10, 20, 30), Vector3::one());
  std::vector<Matrix4x4> bones;
  for (const Matrix4x4& rest : rope.boneRestPoses) bones.push_back(root * rest);
  const Skinning::Result baked = Skinning::Bake(*rope.mesh, bones, root.inverse());
  const auto v = rope.mesh->vertices();
  const auto n = rope.mesh->normals();
  for (size_t i = 0; i < v.size(); ++i) {
    ExpectVec(baked.vertices[i], v[i], 1e-4f);
    ExpectVec(baked.normals[i], n[i], 1e-4f);
  }

  // A bone stretched 2x along y: a normal (1, 1, 0) of a slanted face
  // becomes (1, 0.5, 0) normalised (inverse transpose), not (1, 2, 0).
  Mesh slanted;
  slanted.SetVertices({{1, 0, 0}});
  slanted.SetNormals({Vector3(1, 1, 0).normalized()});
  BoneWeight w;
  w.set(0, 0, 1.0f);
  slanted.SetBoneWeights({w});
  slanted.SetBindposes({Matrix4x4::identity()});
  const Matrix4x4 stretch[] = {Matrix4x4::Scale({1, 2, 1})};
  const Skinning::Result s = Skinning::Bake(slanted, stretch, Matrix4x4::identity());
  ExpectVec(s.normals[0], Vector3(1, 0.5f, 0).normalized());
}

TEST(Skinning, UnweightedMeshesAndBadInput) {
  // No bone weights: drawn as it is.
  const auto box = ProceduralMesh::Box();
  const Skinning::Result same = Skinning::Bake(*box, {}, Matrix4x4::identity());
  EXPECT_EQ(same.vertices, box->vertices());

  const RopeTube rope = TwoBoneTube();
  const Matrix4x4 oneBone[] = {Matrix4x4::identity()};
  // Two bind poses, one bone matrix.
  EXPECT_THROW(Skinning::Bake(*rope.mesh, oneBone, Matrix4x4::identity()), std::invalid_argument);
  // A weighted bone index past the bones, named in the message.
  const auto v = rope.mesh->vertices();
  std::vector<BoneWeight> weights(v.size());
  for (BoneWeight& b : weights) b.set(0, 0, 1.0f);
  weights[3].set(1, 7, 0.5f);
  const Matrix4x4 bones[] = {Matrix4x4::identity(), Matrix4x4::identity()};
  const auto bind = rope.mesh->bindposes();
  try {
    Skinning::Bake(v, {}, weights, bind, bones, Matrix4x4::identity());
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("vertex 3"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("bone 7"), std::string::npos) << e.what();
  }
  // A zero weight on any index is ignored.
  weights[3].set(1, 99, 0.0f);
  EXPECT_NO_THROW(Skinning::Bake(v, {}, weights, bind, bones, Matrix4x4::identity()));
  // Normals of the wrong length.
  const std::vector<Vector3> twoNormals(2);
  EXPECT_THROW(Skinning::Bake(v, twoNormals, weights, bind, bones, Matrix4x4::identity()),
               std::invalid_argument);
}
