#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/mesh/ProceduralMesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace {

void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

std::shared_ptr<Material> NamedMaterial(const char* name) {
  auto m = std::make_shared<Material>();
  m->name = name;
  return m;
}

class RenderComponents : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
};

}  // namespace

TEST_F(RenderComponents, MaterialsInstantiateOnFirstAccessSharedMaterialsDoNot) {
  const auto rope = NamedMaterial("Rope");
  const auto cap = NamedMaterial("Cap");
  Handle<GameObject> go = GameObject::Create("Piece");
  Handle<MeshRenderer> r = go->AddComponent<MeshRenderer>();
  r->SetSharedMaterials({rope, cap});
  EXPECT_EQ(r->sharedMaterial(), rope);

  const auto own = r->materials();
  ASSERT_EQ(own.size(), 2u);
  EXPECT_NE(own[0], rope);
  EXPECT_EQ(own[0]->name, "Rope (Instance)");
  EXPECT_EQ(own[1]->name, "Cap (Instance)");
  own[0]->SetFloat("_Destruction", 0.5f);
  EXPECT_EQ(rope->GetFloat("_Destruction"), 0.0f);  // the asset is untouched
  EXPECT_EQ(r->materials(), own);                   // same instances later
  EXPECT_EQ(r->sharedMaterials(), own);             // which are now its list

  // `material` instantiates the first entry only.
  Handle<MeshRenderer> r2 = GameObject::Create("Other")->AddComponent<MeshRenderer>();
  r2->SetSharedMaterials({rope, cap});
  EXPECT_EQ(r2->material()->name, "Rope (Instance)");
  EXPECT_EQ(r2->sharedMaterials()[1], cap);
  // Materials given through SetMaterials count as the renderer's own.
  const auto fade = NamedMaterial("Fade");
  r2->SetMaterials({fade, fade});
  EXPECT_EQ(r2->materials(), (std::vector<std::shared_ptr<Material>>{fade, fade}));
  // An empty list gives none.
  Handle<MeshRenderer> empty = GameObject::Create("Empty")->AddComponent<MeshRenderer>();
  EXPECT_EQ(empty->material(), nullptr);
  EXPECT_TRUE(empty->materials().empty());

  // A clone shares the instances as its shared materials and copies them when asked.
  Handle<GameObject> clone = Object::Instantiate(go);
  Handle<MeshRenderer> cr = clone->GetComponent<MeshRenderer>();
  EXPECT_EQ(cr->sharedMaterials(), own);
  EXPECT_NE(cr->materials()[0], own[0]);
}

TEST_F(RenderComponents, MeshFilterCopiesTheSharedMeshOnce) {
  const auto box = ProceduralMesh::Box();
  Handle<GameObject> go = GameObject::Create("Box");
  Handle<MeshFilter> f = go->AddComponent<MeshFilter>();
  f->SetSharedMesh(box);
  const auto own = f->mesh();
  EXPECT_NE(own, box);
  EXPECT_EQ(own->name, "Box Instance");
  EXPECT_EQ(own->vertices(), box->vertices());
  own->SetVertices(std::vector<Vector3>(24, Vector3::one()));
  EXPECT_NE(box->vertices()[0], Vector3::one());  // the asset is untouched
  EXPECT_EQ(f->mesh(), own);
  EXPECT_EQ(f->sharedMesh(), own);

  const auto given = std::make_shared<Mesh>("Split Mesh");
  f->SetMesh(given);
  EXPECT_EQ(f->mesh(), given);  // a given mesh is the holder's own
  f->SetSharedMesh(box);
  EXPECT_NE(f->mesh(), box);

  Handle<MeshFilter> none = GameObject::Create("None")->AddComponent<MeshFilter>();
  EXPECT_EQ(none->sharedMesh(), nullptr);
  ASSERT_NE(none->mesh(), nullptr);  // a new empty mesh
  EXPECT_EQ(none->mesh()->vertexCount(), 0);
}

TEST_F(RenderComponents, MeshRendererBoundsFollowTheTransform) {
  Handle<GameObject> go = GameObject::Create("Board");
  go->AddComponent<MeshFilter>()->SetSharedMesh(ProceduralMesh::Box({2, 1, 4}));
  Handle<MeshRenderer> r = go->AddComponent<MeshRenderer>();
  go->transform()->SetPosition({1, 2, 3});
  go->transform()->SetRotation(Quaternion::AngleAxis(90, Vector3::up()));
  go->transform()->SetLocalScale({1, 2, 1});
  const Bounds b = r->bounds();
  ExpectVec(b.center, {1, 2, 3});
  ExpectVec(b.size(), {4, 2, 2});  // x and z swap under the quarter turn, y doubles

  Handle<GameObject> bare = GameObject::Create("Bare");
  bare->transform()->SetPosition({5, 0, 0});
  const Bounds nothing = bare->AddComponent<MeshRenderer>()->bounds();
  ExpectVec(nothing.center, {5, 0, 0});
  ExpectVec(nothing.size(), Vector3::zero());
}

// A rope root, turned a quarter about y, placed at x = 10 and scaled (1, 2, 3),
// holding the renderer's object and a chain of two bones 2 units apart. Bone 1
// is bent +90 degrees about z (right becomes up).
class SkinnedRope : public RenderComponents {
 protected:
  void SetUp() override {
    RenderComponents::SetUp();
    RopeTubeDef def;
    def.length = 2;
    def.radius = 0.5f;
    def.boneCount = 2;
    def.radialSegments = 4;
    def.lengthSegments = 2;
    def.capped = false;
    tube = ProceduralMesh::Rope(def);

    root = GameObject::Create("RopeRoot");
    root->transform()->SetPosition({10, 0, 0});
    root->transform()->SetRotation(Quaternion::AngleAxis(90, Vector3::up()));
    root->transform()->SetLocalScale({1, 2, 3});
    meshObject = GameObject::Create("Rope");
    meshObject->transform()->SetParent(root->transform(), false);
    bone0 = GameObject::Create("Bone0");
    bone0->transform()->SetParent(root->transform(), false);
    bone1 = GameObject::Create("Bone1");
    bone1->transform()->SetParent(bone0->transform(), false);
    bone1->transform()->SetLocalPosition({0, 2, 0});
    bone1->transform()->SetLocalRotation(Quaternion::AngleAxis(90, Vector3::forward()));

    renderer = meshObject->AddComponent<SkinnedMeshRenderer>();
    renderer->SetSharedMesh(tube.mesh);
    renderer->SetBones({bone0->transform(), bone1->transform()});
    renderer->SetRootBone(bone0->transform());
  }

  size_t VertexAt(const Vector3& p) const {
    const auto v = tube.mesh->vertices();
    for (size_t i = 0; i < v.size(); ++i)
      if (Vector3::NearlyEqual(v[i], p)) return i;
    ADD_FAILURE() << "no vertex at " << p.x << "," << p.y << "," << p.z;
    return 0;
  }

  RopeTube tube;
  Handle<GameObject> root, meshObject, bone0, bone1;
  Handle<SkinnedMeshRenderer> renderer;
};

TEST_F(SkinnedRope, BakeIsInTheRenderersFrameWithItsLossyScale) {
  Mesh baked("Baked");
  renderer->BakeMesh(baked);
  EXPECT_EQ(baked.name, "Baked");
  EXPECT_EQ(baked.vertexCount(), tube.mesh->vertexCount());
  EXPECT_EQ(baked.triangles(), tube.mesh->triangles());
  EXPECT_EQ(baked.uv(), tube.mesh->uv());
  EXPECT_TRUE(baked.boneWeights().empty());

  // Bent in the rope's own frame (by hand): (0.5, 1, 0) -> (0.75, 1.75, 0) and
  // so on; then only the lossy scale (1, 2, 3) applies: the root's turn and
  // place cancel out in the renderer's frame.
  struct Case {
    Vector3 rest, baked, normal;
  };
  const Case cases[] = {
      {{0.5f, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}},
      {{0.5f, 2, 0}, {0, 5, 0}, {0, 1, 0}},
      {{0, 2, 0.5f}, {0, 4, 1.5f}, {0, 0, 1}},
      {{0.5f, 1, 0}, {0.75f, 3.5f, 0}, Vector3(0.5f, 0.25f, 0).normalized()},
      {{-0.5f, 1, 0}, {0.25f, 2.5f, 0}, Vector3(-0.5f, -0.25f, 0).normalized()},
  };
  const auto v = baked.vertices();
  const auto n = baked.normals();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rest.x << "," << c.rest.y << "," << c.rest.z);
    const size_t i = VertexAt(c.rest);
    ExpectVec(v[i], c.baked);
    ExpectVec(n[i], c.normal);
  }
  ExpectVec(baked.bounds().max(), {0.75f, 5.0f, 1.5f});
}

TEST_F(SkinnedRope, TheRenderersOwnTransformDoesNotMoveTheRope) {
  const Bounds before = renderer->bounds();
  // World box by hand: the bent tube spans x -0.5 ... 0.75, y 0 ... 2.5,
  // z -0.5 ... 0.5 in the rope frame; (1, 2, 3) scale and the quarter turn
  // about y (x -> -z, z -> x) then x = 10.
  ExpectVec(before.min(), {10 - 1.5f, 0, -0.75f});
  ExpectVec(before.max(), {10 + 1.5f, 5, 0.5f});

  meshObject->transform()->SetLocalPosition({5, 0, 0});
  meshObject->transform()->SetLocalRotation(Quaternion::AngleAxis(30, Vector3::right()));
  const Bounds after = renderer->bounds();
  ExpectVec(after.min(), before.min());
  ExpectVec(after.max(), before.max());
}

TEST_F(SkinnedRope, RefusesToBakeWithoutMeshOrWithAMissingBone) {
  Mesh out("Out");
  out.SetVertices({{1, 2, 3}});
  Object::DestroyImmediate(bone1);
  try {
    renderer->BakeMesh(out);
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("bone 1"), std::string::npos) << e.what();
  }
  EXPECT_EQ(out.vertices(), std::vector<Vector3>{Vector3(1, 2, 3)});  // unchanged
  // Bounds still answer, from the unposed mesh.
  EXPECT_GT(renderer->bounds().size().y, 0.0f);

  renderer->SetSharedMesh(nullptr);
  EXPECT_THROW(renderer->BakeMesh(out), std::logic_error);
}

TEST_F(SkinnedRope, CloneBindsToTheClonedBones) {
  Handle<GameObject> clone = Object::Instantiate(root);
  Handle<SkinnedMeshRenderer> cr = clone->GetComponentInChildren<SkinnedMeshRenderer>();
  ASSERT_TRUE(cr);
  const auto bones = cr->bones();
  ASSERT_EQ(bones.size(), 2u);
  EXPECT_NE(bones[1], bone1->transform());
  EXPECT_TRUE(bones[1]->IsChildOf(clone->transform()));
  EXPECT_TRUE(cr->rootBone()->IsChildOf(clone->transform()));
  EXPECT_EQ(cr->sharedMesh(), tube.mesh);
}
