// Snapshots of engine meshes and cut sources (static and skinned).
#include <stdexcept>

#include "CutterTestSupport.h"
#include "cutting/core/CutterMesh.h"
#include "cutting/cutter/CutterMeshSnapshot.h"
#include "cutting/cutter/CutterObject.h"
#include "cutting/cutter/CutterTarget.h"
#include "cutting/cutter/CuttingComponents.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "examples/cutting/CutterDemoScene.h"
#include "examples/cutting/CuttingDemoComponents.h"

namespace Scindra {
namespace {

// Shows that the snapshot is a deep copy: the mesh's vertices and its second index list are
// overwritten after the snapshot, and the checks still expect the first values. The two submeshes
// are the halves of a unit square sharing the edge 1-2, so a mix-up of the lists would show.
TEST(CutterMeshSnapshot, CopiesEveryArrayAndSubMeshOfTheEngineMesh) {
  auto mesh = std::make_shared<::Mesh>("two parts");
  mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  mesh->SetNormals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
  mesh->SetUV({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
  mesh->SetSubMeshCount(2);
  mesh->SetTriangles({0, 1, 2}, 0);
  mesh->SetTriangles({1, 3, 2}, 1);

  const CutterMesh snapshot = SnapshotMesh(mesh);
  // Later changes of the source must not reach the snapshot.
  mesh->SetVertices({{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}});
  mesh->SetTriangles({2, 1, 0}, 1);

  EXPECT_EQ(snapshot.SubMeshCount(), 2);
  EXPECT_EQ(snapshot.GetIndices(0), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(snapshot.GetIndices(1), (std::vector<int32_t>{1, 3, 2}));
  // Indices are held per submesh and read through GetIndices; the flat Triangles array is not
  // filled by a snapshot.
  EXPECT_TRUE(snapshot.Triangles.empty());
  EXPECT_EQ(snapshot.Vertices[3], Vector3(1, 1, 0));
  EXPECT_EQ(snapshot.UVs[3], Vector2(1, 1));
  EXPECT_EQ(snapshot.Normals.size(), 4u);
  // The source was given no bone weights, and the snapshot must report that rather than fill in
  // default ones.
  EXPECT_FALSE(snapshot.HasBoneWeight());
  EXPECT_TRUE(snapshot.BoneWeights.empty());
}

// A skinned source gives one bone weight per vertex. A null mesh pointer throws
// std::invalid_argument instead of giving an empty snapshot.
TEST(CutterMeshSnapshot, BoneWeightsAreCopiedAndAMissingMeshIsRefused) {
  const RopeTube rope = ProceduralMesh::Rope();
  const CutterMesh snapshot = SnapshotMesh(rope.mesh);
  EXPECT_TRUE(snapshot.HasBoneWeight());
  EXPECT_EQ(snapshot.BoneWeights.size(), snapshot.Vertices.size());
  EXPECT_THROW(SnapshotMesh(std::shared_ptr<::Mesh>()), std::invalid_argument);
}

using CutterTargetTest = FreshEngineTest;

// SetMesh ignores a handle that refers to nothing and keeps the transform set before. Two kinds
// are tried after a valid one: a default handle, and a handle whose object has been destroyed.
TEST_F(CutterTargetTest, MeshKeepsItsTransformWhenGivenAMissingOne) {
  const Handle<GameObject> box = CutterTesting::MakeBoxObject("Box");
  const Handle<CutterTarget> target = box->AddComponent<CutterTarget>();
  // Before the first SetMesh there is no scene object, and the name is empty rather than an error.
  EXPECT_FALSE(target->SceneObject());
  EXPECT_EQ(target->Name(), "");
  target->SetMesh(box->transform());
  target->SetMesh(Handle<Transform>());
  const Handle<GameObject> gone = GameObject::Create("Gone");
  // The handle is taken while the object still lives, so it is a stale handle and not just another
  // default one.
  const Handle<Transform> goneTransform = gone->transform();
  Object::DestroyImmediate(gone);
  target->SetMesh(goneTransform);
  EXPECT_EQ(target->Mesh(), box->transform());
  EXPECT_EQ(target->SceneObject(), box);
  EXPECT_EQ(target->Name(), "Box");
  EXPECT_FALSE(target->NeedsConvertLocal());
  target->Cutted({});  // no receivers: nothing happens
}

// Cutted needs no mesh on the target to raise the event. The handler runs inside the call, since
// its results are checked right after it, and it writes to locals by reference, so those must
// outlive any call.
TEST_F(CutterTargetTest, CuttedRaisesOnCuttedWithTheTargetAndPieces) {
  const Handle<CutterTarget> target = GameObject::Create("T")->AddComponent<CutterTarget>();
  Handle<CutterTarget> seen;
  size_t pieces = 0;
  target->OnCutted += [&](Handle<CutterTarget> t, const std::vector<Handle<GameObject>>& p) {
    seen = t;
    pieces = p.size();
  };
  target->Cutted({GameObject::Create("a"), GameObject::Create("b")});
  EXPECT_EQ(seen, target);
  EXPECT_EQ(pieces, 2u);
}

// Cloning must redirect the target's mesh reference to the matching transform inside the clone,
// while the cut material stays shared with the source. If the reference were copied as it is,
// cutting the clone would act on the first rope.
TEST_F(CutterTargetTest, ACloneOfARopeTargetsTheClonesOwnMesh) {
  RegisterCuttingComponents();
  RegisterCuttingDemoComponents();
  EXPECT_NE(ComponentRegistry::Find("CutterTarget"), nullptr);
  EXPECT_NE(ComponentRegistry::Find("Cutter"), nullptr);
  EXPECT_NE(ComponentRegistry::Find("CutOnKey"), nullptr);
  const CutterDemoScene scene = BuildDemoRope(CutterDemoSceneDef(), "Rope");
  // Set before Instantiate, so that the clone has a real material to carry over and the last check
  // compares more than two unset values.
  scene.target->SetCutMaterial(CutterTesting::NamedMaterial("Cap"));
  const Handle<GameObject> clone = Object::Instantiate(scene.rope);
  const Handle<CutterTarget> cloneTarget = clone->GetComponent<CutterTarget>();
  ASSERT_TRUE(cloneTarget);
  ASSERT_TRUE(cloneTarget->Mesh());
  EXPECT_NE(cloneTarget->Mesh(), scene.target->Mesh());
  // Being different from the source's transform is not enough; it must also lie within the clone's
  // own hierarchy.
  EXPECT_TRUE(cloneTarget->Mesh()->IsChildOf(clone->transform()));
  EXPECT_EQ(cloneTarget->CutMaterial(), scene.target->CutMaterial());
}

using CutterObjectTest = FreshEngineTest;

// A static source gives no bind poses and asks for a scale adjustment, the opposite of the skinned
// rope in the next test.
TEST_F(CutterObjectTest, StaticTargetOnItsOwnObject) {
  const Handle<GameObject> box = CutterTesting::MakeBoxObject("Crate");
  const Handle<CutterTarget> target = box->AddComponent<CutterTarget>();
  target->SetMesh(box->transform());

  const CutterObject object(target, false);
  box->SetName("Renamed");  // the snapshot keeps the name of request time
  EXPECT_TRUE(object.NeedsScaleAdjust);
  EXPECT_TRUE(object.Bindposes().empty());
  EXPECT_EQ(object.Name(), "Crate");
  EXPECT_EQ(object.Target(), target);
  // The holder's own instance, not the shared asset.
  EXPECT_EQ(object.Mesh(), box->GetComponent<MeshFilter>()->mesh());
  EXPECT_EQ(object.SubMeshCount(), 1);
  EXPECT_EQ(object.CutterMesh.Vertices.size(), 24u);
}

// Baked vertices already carry the renderer's world scale, so each bind pose has to take that
// scale out again before the usual mesh-to-bone transform.
TEST_F(CutterObjectTest, SkinnedRopeIsBakedWithBindPosesUndoingTheTargetScale) {
  CutterDemoSceneDef def;
  def.scale = Vector3(2, 2, 2);
  const CutterDemoScene scene = BuildDemoRope(def, "Rope");
  EXPECT_TRUE(scene.target->NeedsConvertLocal());

  const CutterObject object(scene.target, true);
  EXPECT_FALSE(object.NeedsScaleAdjust);
  // The name comes from the object that holds the mesh, not from the name given to the rope as a
  // whole.
  EXPECT_EQ(object.Name(), "RopeMesh");
  ASSERT_EQ(object.Bindposes().size(), 12u);
  const Matrix4x4 meshToWorld = scene.renderer->transform()->localToWorldMatrix();
  // The inverse of the scale 2 set above. It stands rightmost in the product and so acts first: a
  // coordinate baked at 2 becomes 1, and meshToWorld then scales it back to 2.
  const Matrix4x4 half = Matrix4x4::Scale(Vector3(0.5f, 0.5f, 0.5f));
  for (size_t i = 0; i < 12; ++i) {
    const Matrix4x4 expected = scene.bones[i]->worldToLocalMatrix() * meshToWorld * half;
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(object.Bindposes()[i][k], expected[k], 1e-4f) << "bone " << i;
  }

  // The snapshot is the current (bent) pose, with the renderer's world scale,
  // and keeps the source's bone weights.
  ::Mesh baked;
  // A separate bake of the same pose serves as the expected result. The counts are compared first,
  // as an ASSERT, because the next check reads the last vertex of both.
  scene.renderer->BakeMesh(baked);
  ASSERT_EQ(object.CutterMesh.Vertices.size(), baked.vertices().size());
  CutterTesting::ExpectNear(object.CutterMesh.Vertices.back(), baked.vertices().back(), 1e-5f);
  EXPECT_EQ(object.CutterMesh.BoneWeights.size(), object.CutterMesh.Vertices.size());
  EXPECT_NE(object.Mesh(), scene.renderer->sharedMesh());
}

// The first object bakes in its constructor, the second only in CompleteSnapshot. A bone is turned
// in between, so the results agree only if the deferred one kept the pose from its construction.
TEST_F(CutterObjectTest, ADeferredSkinnedBakeEqualsTheBakeAtRequestTime) {
  CutterDemoSceneDef def;
  // The scale is uneven on purpose: positions and normals then transform differently, so treating
  // normals like positions would show in the comparison.
  def.scale = Vector3(2, 1, 2);
  const CutterDemoScene scene = BuildDemoRope(def, "Rope");
  const CutterObject now(scene.target, true);
  CutterObject later(scene.target, true, CutterObject::SkinnedBake::Deferred);
  EXPECT_FALSE(later.IsComplete());
  // The pose the bake reads is the one at request time, not at completion.
  scene.bones[3]->SetLocalRotation(Quaternion::Euler(0, 0, 40));
  // Cutting before completion throws std::logic_error, and the object stays usable: the snapshot
  // is completed right afterwards.
  EXPECT_THROW(later.Cut(CutterPlane({0, 0, 0}, {0, 1, 0})), std::logic_error);
  later.CompleteSnapshot();
  ASSERT_TRUE(later.IsComplete());
  ASSERT_EQ(later.CutterMesh.Vertices.size(), now.CutterMesh.Vertices.size());
  for (size_t v = 0; v < now.CutterMesh.Vertices.size(); ++v) {
    // Positions and normals are computed in both bakes, so they are compared within a tolerance.
    // The UVs, bone weights and indices below do not depend on the pose and must match exactly.
    CutterTesting::ExpectNear(later.CutterMesh.Vertices[v], now.CutterMesh.Vertices[v], 1e-4f);
    CutterTesting::ExpectNear(later.CutterMesh.Normals[v], now.CutterMesh.Normals[v], 1e-4f);
  }
  EXPECT_EQ(later.CutterMesh.UVs, now.CutterMesh.UVs);
  EXPECT_EQ(later.CutterMesh.BoneWeights, now.CutterMesh.BoneWeights);
  EXPECT_EQ(later.CutterMesh.GetIndices(0), now.CutterMesh.GetIndices(0));
  EXPECT_EQ(later.Bindposes().size(), now.Bindposes().size());
  EXPECT_EQ(later.Mesh()->name, now.Mesh()->name);
}

// Each unusable source throws std::invalid_argument from the constructor, so no half-built
// CutterObject is left behind.
TEST_F(CutterObjectTest, SourcesThatCannotBeSnapshotAreRefused) {
  // No mesh transform.
  const Handle<CutterTarget> bare = GameObject::Create("Bare")->AddComponent<CutterTarget>();
  EXPECT_THROW(CutterObject(bare, false), std::invalid_argument);

  // A mesh object with neither a holder nor a skinned renderer.
  const Handle<GameObject> empty = GameObject::Create("Empty");
  const Handle<CutterTarget> onEmpty = empty->AddComponent<CutterTarget>();
  onEmpty->SetMesh(empty->transform());
  // Written out instead of EXPECT_THROW because the message is checked too: it must name the
  // object in quotes. ADD_FAILURE catches the case where nothing is thrown.
  try {
    CutterObject object(onEmpty, false);
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("'Empty'"), std::string::npos) << e.what();
  }

  // A skinned renderer with a destroyed bone.
  const CutterDemoScene scene = BuildDemoRope(CutterDemoSceneDef(), "Rope");
  // The bone is destroyed after the rope is complete, so the missing bone is the only thing that
  // sets this source apart from the valid ropes above.
  Object::DestroyImmediate(scene.bones.back()->gameObject());
  EXPECT_THROW(CutterObject(scene.target, false), std::invalid_argument);
}

}  // namespace
}  // namespace Scindra
