// The pieces the cutter builds: placement, scale, names, materials, bones.
#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "CutterTestSupport.h"
#include "cutting/cutter/Cutter.h"
#include "cutting/cutter/CutterTarget.h"
#include "engine/animation/Animator.h"
#include "engine/math/Quaternion.h"
#include "engine/mesh/Skinning.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "examples/cutting/CutterDemoScene.h"

namespace Scindra {
namespace {

using CutterTesting::StepUntil;

// Starts inverted, with min at the largest float and max at the lowest, so the first point added
// becomes both corners: adding (1, 2, 3) gives min = max = (1, 2, 3). With no points added, min
// stays above max.
struct Box3 {
  Vector3 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
              std::numeric_limits<float>::max()};
  Vector3 max{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
              -std::numeric_limits<float>::max()};
  void Add(const Vector3& p) {
    min = Vector3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
    max = Vector3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
  }
};

// World positions of what a skinned renderer shows in its current pose.
std::vector<Vector3> SkinnedWorld(const SkinnedMeshRenderer& renderer) {
  std::vector<Matrix4x4> bones;
  for (const Handle<Transform>& b : renderer.bones()) bones.push_back(b->localToWorldMatrix());
  // The bone matrices already lead to world space, and the identity passed as the last matrix
  // takes nothing back out, so the vertices stay in world space. The same call serves the source
  // rope and its pieces, which makes the two directly comparable.
  return Skinning::Bake(*renderer.sharedMesh(), bones, Matrix4x4::identity()).vertices;
}

// World positions of a static piece's mesh.
std::vector<Vector3> StaticWorld(const GameObject& piece) {
  std::vector<Vector3> world;
  for (const Vector3& v : piece.GetComponent<MeshFilter>()->sharedMesh()->vertices()) {
    // The piece's own transform is applied together with its parents, so a scale split between
    // container and piece is checked as one result.
    world.push_back(piece.transform()->TransformPoint(v));
  }
  return world;
}

// Both pieces lie on their own side of the world plane (left = the side the
// normal points into) and together span exactly the source's world box.
void ExpectPiecesSplitTheSource(const std::vector<std::vector<Vector3>>& pieces,
                                const std::vector<Vector3>& source, const Vector3& position,
                                const Vector3& normal, float tolerance) {
  // A failed ASSERT returns from this helper but not from the test that called it, which goes on
  // with its next statement.
  ASSERT_EQ(pieces.size(), 2u);
  // The expected box grows from the source vertices and the other from both pieces together, so
  // cut points are allowed anywhere as long as they stay inside the source's extent.
  Box3 expected, got;
  for (const Vector3& p : source) expected.Add(p);
  for (size_t k = 0; k < 2; ++k) {
    ASSERT_FALSE(pieces[k].empty());
    for (const Vector3& p : pieces[k]) {
      // Normalizing makes this a signed distance in world units, so the tolerance means the same
      // for any length of normal. Callers pass normals such as (1, 1, 0.2) as they are.
      const float side = Vector3::Dot(p - position, normal.normalized());
      // The order of the pieces is part of the contract: index 0 lies on the side the normal
      // points into, index 1 on the other. Cut vertices lie on the plane itself, hence the
      // tolerance on both sides.
      if (k == 0) {
        ASSERT_GE(side, -tolerance) << "left piece vertex on the right";
      } else {
        ASSERT_LE(side, tolerance) << "right piece vertex on the left";
      }
      got.Add(p);
    }
  }
  // A piece that is missing, shifted or wrongly scaled would move a corner of the joint box away
  // from the source's.
  CutterTesting::ExpectNear(got.min, expected.min, tolerance, "box min");
  CutterTesting::ExpectNear(got.max, expected.max, tolerance, "box max");
}

// Gives each test a started cutter with two workers and a default cap material. Tests go through
// CutAndWait, which turns the asynchronous request into a plain call that returns the pieces.
class CutterPieces : public FreshEngineTest {
 protected:
  void SetUp() override {
    FreshEngineTest::SetUp();
    cutter = GameObject::Create("Cutter")->AddComponent<Cutter>();
    // Set before the first frame, because Start creates the worker threads from this count.
    cutter->SetWorkerThreadCount(2);
    cutter->SetCutDefaultMaterial(CutterTesting::NamedMaterial("Default Cap"));
    Engine::Frame(CutterTesting::kFrame);
  }

  // Cuts and waits for the pieces.
  std::vector<Handle<GameObject>> CutAndWait(Handle<CutterTarget> target, const Vector3& position,
                                             const Vector3& normal) {
    // The callback writes to these two locals by reference in a later frame, while StepUntil below
    // is still running frames. This function returns a value, so it can use EXPECT but not ASSERT;
    // after a timeout the list is empty and the callers' size check ends the test.
    std::vector<Handle<GameObject>> pieces;
    bool done = false;
    EXPECT_TRUE(cutter->Cut(
        target, position, normal,
        [&](bool ok, const std::vector<Handle<GameObject>>& p, const CutterPlane&, const std::any&) {
          EXPECT_TRUE(ok);
          pieces = p;
          done = true;
        }));
    EXPECT_TRUE(StepUntil([&] { return done; })) << "the cut never completed";
    return pieces;
  }

  // Not fixed for the whole test: the static placement test resets the engine between its cases
  // and assigns a new cutter here.
  Handle<Cutter> cutter;
};

TEST_F(CutterPieces, StaticPiecesArePlacedAndScaledByWhereTheMeshLives) {
  // The expected scale is the one the piece has below its container. The container takes the
  // holder's scale of 2, so for the scaled child a local (1, 3, 0.5) amounts to (2, 6, 1) along
  // the mesh's axes.
  struct Case {
    const char* name;
    bool meshOnChild;
    Vector3 childScale;
    Vector3 expectedPieceLocalScale;
  };
  const std::vector<Case> cases = {
      {"mesh on the target's own object", false, Vector3::one(), Vector3::one()},
      {"mesh on a scaled child", true, Vector3(1, 3, 0.5f), Vector3(1, 3, 0.5f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The object with the mesh is called Crate in both cases, while the object with the target
    // component is Crate or Holder. This is how the container's name below shows that it comes
    // from the mesh object.
    const Handle<GameObject> holder = c.meshOnChild ? GameObject::Create("Holder")
                                                    : CutterTesting::MakeBoxObject("Crate", Vector3(1, 2, 1));
    holder->transform()->SetPositionAndRotation(Vector3(1, 2, 3), Quaternion::Euler(10, 20, 30));
    // A uniform scale keeps the rotated child free of shear, so its world rotation can be compared
    // exactly with the piece's.
    holder->transform()->SetLocalScale(Vector3(2, 2, 2));
    Handle<GameObject> meshObject = holder;
    if (c.meshOnChild) {
      meshObject = CutterTesting::MakeBoxObject("Crate", Vector3(1, 2, 1));
      // With false the child keeps its local values instead of its world placement; the three
      // calls that follow then set them relative to the holder.
      meshObject->transform()->SetParent(holder->transform(), false);
      meshObject->transform()->SetLocalPosition(Vector3(0.5f, 1, 0));
      meshObject->transform()->SetLocalRotation(Quaternion::Euler(0, 45, 0));
      meshObject->transform()->SetLocalScale(c.childScale);
    }
    const Handle<CutterTarget> target = holder->AddComponent<CutterTarget>();
    target->SetMesh(meshObject->transform());
    target->SetCutMaterial(CutterTesting::NamedMaterial("Cap"));
    // Shape, position and rotation are read before the cut, because a successful cut shrinks the
    // holder to zero scale and the mesh object with it.
    const std::vector<Vector3> source = StaticWorld(*meshObject);
    const Vector3 meshPosition = meshObject->transform()->position();
    const Quaternion meshRotation = meshObject->transform()->rotation();
    // Chosen in mesh space and then converted, so the plane passes through the box at the same
    // place however the holder and the child are placed.
    const Vector3 position = meshObject->transform()->TransformPoint(Vector3(0.1f, 0.3f, 0));
    const Vector3 normal(1, 1, 0.2f);

    const std::vector<Handle<GameObject>> pieces = CutAndWait(target, position, normal);
    ASSERT_EQ(pieces.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      const Handle<GameObject> piece = pieces[i];
      EXPECT_EQ(piece->name(), "Split Object " + std::to_string(i));
      // The container stands in for the holder: it is a root object with the holder's position,
      // rotation and scale. The piece below it stands in for the mesh object, which is why its
      // world placement is compared with the mesh's.
      const Handle<Transform> container = piece->transform()->parent();
      ASSERT_TRUE(container);
      EXPECT_EQ(container->name(), "[Cutterd]Crate" + std::to_string(i));
      EXPECT_FALSE(container->parent());
      CutterTesting::ExpectNear(container->position(), Vector3(1, 2, 3), 1e-5f);
      // The absolute value is needed because q and -q are the same rotation, and their dot product
      // is then -1 instead of 1.
      EXPECT_NEAR(std::abs(Quaternion::Dot(container->rotation(), Quaternion::Euler(10, 20, 30))), 1.0f,
                  1e-5f);
      EXPECT_EQ(container->localScale(), Vector3(2, 2, 2));
      CutterTesting::ExpectNear(piece->transform()->position(), meshPosition, 1e-4f);
      EXPECT_NEAR(std::abs(Quaternion::Dot(piece->transform()->rotation(), meshRotation)), 1.0f, 1e-5f);
      CutterTesting::ExpectNear(piece->transform()->localScale(), c.expectedPieceLocalScale, 1e-5f);

      const std::vector<std::shared_ptr<Material>> materials =
          piece->GetComponent<MeshRenderer>()->sharedMaterials();
      // The crate has one material and the cap is appended, giving two. The submesh count checked
      // below must agree, since each submesh is drawn with the material of the same index.
      ASSERT_EQ(materials.size(), 2u);
      EXPECT_EQ(materials[0]->name, "Crate Material");
      EXPECT_EQ(materials[1]->name, "Cap") << "the cap material comes last";
      EXPECT_EQ(piece->GetComponent<MeshFilter>()->sharedMesh()->name, "Split Mesh");
      EXPECT_EQ(piece->GetComponent<MeshFilter>()->sharedMesh()->subMeshCount(), 2);
    }
    ExpectPiecesSplitTheSource({StaticWorld(*pieces[0]), StaticWorld(*pieces[1])}, source, position, normal,
                               1e-3f);
    // Shrunk at once, removed later.
    EXPECT_EQ(holder->transform()->localScale(), Vector3::zero());
    // The handles from this case do not outlive the reset, so the fixture's cutter is made again.
    // It gets neither a thread count nor a frame here, so the next case calls Cut before Start has
    // run and with the default count.
    Engine::Reset();
    cutter = GameObject::Create("Cutter")->AddComponent<Cutter>();
    cutter->SetCutDefaultMaterial(CutterTesting::NamedMaterial("Default Cap"));
  }
}

TEST_F(CutterPieces, TheDefaultCapMaterialStandsInForATargetWithoutOne) {
  const Handle<GameObject> box = CutterTesting::MakeBoxObject("Box");
  // No SetCutMaterial on this target, so the cutter has to fall back to the material given to it
  // in SetUp.
  const Handle<CutterTarget> target = box->AddComponent<CutterTarget>();
  target->SetMesh(box->transform());
  const std::vector<Handle<GameObject>> pieces = CutAndWait(target, Vector3::zero(), Vector3(0, 1, 0));
  ASSERT_EQ(pieces.size(), 2u);
  const auto materials = pieces[1]->GetComponent<MeshRenderer>()->sharedMaterials();
  ASSERT_EQ(materials.size(), 2u);
  EXPECT_EQ(materials[1]->name, "Default Cap");
}

TEST_F(CutterPieces, SkinnedTargetCutIntoStaticPiecesKeepsTheWorldShape) {
  CutterDemoSceneDef def;
  // A world scale other than 1 matters here: the baked vertices already contain it, and applying
  // it again through the piece's parents would double the rope's size.
  def.scale = Vector3(2, 2, 2);
  def.position = Vector3(-1, 0.5f, 2);
  const CutterDemoScene scene = BuildDemoRope(def, "Rope");
  const std::vector<Vector3> source = SkinnedWorld(*scene.renderer);
  // Slightly off the bone's own position, and read from the scene before the cut changes it.
  const Vector3 position = scene.bones[6]->position() + Vector3(0.01f, 0, 0);
  const Vector3 normal(1, 0.4f, 0);

  const std::vector<Handle<GameObject>> pieces = CutAndWait(scene.target, position, normal);
  ASSERT_EQ(pieces.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(pieces[i]->name(), "Split Object " + std::to_string(i));
    // The name comes from the object with the renderer, RopeMesh, and not from the Rope object
    // above it.
    EXPECT_EQ(pieces[i]->transform()->parent()->name(), "[Cutterd]RopeMesh" + std::to_string(i));
    // Skinned bakes carry the world scale: the piece keeps world scale 1.
    CutterTesting::ExpectNear(pieces[i]->transform()->lossyScale(), Vector3::one(), 1e-4f);
    const auto materials = pieces[i]->GetComponent<MeshRenderer>()->sharedMaterials();
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0]->name, "Rope (Instance)") << "a skinned renderer's own materials";
    EXPECT_EQ(materials[1]->name, "Default Cap");
  }
  ExpectPiecesSplitTheSource({StaticWorld(*pieces[0]), StaticWorld(*pieces[1])}, source, position, normal,
                             2e-3f);
}

TEST_F(CutterPieces, SkinnedPiecesFollowTheirCopiedBonesExactlyLikeTheOriginalHalves) {
  // Switches the result from static meshes to skinned pieces, each with its own copy of the
  // skeleton. Their names also differ: "Split Object" without an index.
  cutter->SetNeedAnimation(true);
  CutterDemoSceneDef def;
  def.scale = Vector3(2, 2, 2);
  def.position = Vector3(0.5f, -1, 1);
  def.bendDegrees = 9.0f;
  const CutterDemoScene scene = BuildDemoRope(def, "Rope");
  // Together with the bend, scale and offset, this keeps the pose well away from a plain one, so a
  // bone copied with a wrong local transform shows up in the world positions.
  scene.rope->transform()->SetRotation(Quaternion::Euler(0, 30, 15));
  const std::vector<Vector3> source = SkinnedWorld(*scene.renderer);
  // The plane lies 0.13 along the bone from its origin and is tilted against it, so it does not
  // simply follow a ring of the rope.
  const Vector3 position = scene.bones[5]->position() + scene.bones[5]->up() * 0.13f;
  const Vector3 normal = scene.bones[5]->up() + Vector3(0.3f, 0, 0.2f);

  const std::vector<Handle<GameObject>> pieces = CutAndWait(scene.target, position, normal);
  ASSERT_EQ(pieces.size(), 2u);
  std::vector<std::vector<Vector3>> pieceWorld;
  for (size_t i = 0; i < 2; ++i) {
    const Handle<GameObject> piece = pieces[i];
    EXPECT_EQ(piece->name(), "Split Object");
    const Handle<Transform> container = piece->transform()->parent();
    ASSERT_TRUE(container);
    EXPECT_EQ(container->name(), "[Cutterd]RopeMesh" + std::to_string(i));
    EXPECT_FALSE(container->GetComponent<Animator>())
        << "a target without an animator gives pieces without one";
    const Handle<SkinnedMeshRenderer> renderer = piece->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(renderer);
    ASSERT_TRUE(renderer->rootBone());
    EXPECT_EQ(renderer->rootBone()->name(), "Bone0") << "\"(Clone)\" is removed";
    EXPECT_EQ(renderer->rootBone()->parent(), container);
    const std::vector<Handle<Transform>> bones = renderer->bones();
    // Both halves get the full chain of 12 bones, including those on the other side of the cut,
    // and in the original order. The order matters because skin weights refer to bones by index.
    ASSERT_EQ(bones.size(), 12u);
    for (size_t k = 0; k < bones.size(); ++k) {
      ASSERT_TRUE(bones[k]) << k;
      EXPECT_EQ(bones[k]->name(), "Bone" + std::to_string(k));
      EXPECT_TRUE(bones[k]->IsChildOf(container));
      EXPECT_NE(bones[k], scene.bones[k]) << "the piece has bones of its own";
    }
    EXPECT_EQ(renderer->sharedMaterials().back()->name, "Default Cap");
    // Made at world scale 1 and kept so under the container.
    CutterTesting::ExpectNear(piece->transform()->lossyScale(), Vector3::one(), 1e-4f);
    CutterTesting::ExpectNear(container->localScale(), Vector3(2, 2, 2), 1e-6f);
    // Posed with the piece's copied bones, so this covers bone order, bind poses and bone
    // placement at once.
    pieceWorld.push_back(SkinnedWorld(*renderer));
  }
  ExpectPiecesSplitTheSource(pieceWorld, source, position, normal, 2e-3f);

  // Every source vertex well inside one side is shown, at the same world
  // place, by that side's piece.
  const Vector3 unit = normal.normalized();
  int checked = 0;
  for (const Vector3& p : source) {
    const float side = Vector3::Dot(p - position, unit);
    // Vertices closer than 0.01 to the plane are skipped, as rounding could put them on either
    // side.
    if (std::abs(side) < 0.01f) continue;
    const std::vector<Vector3>& piece = pieceWorld[side > 0 ? 0 : 1];
    float best = std::numeric_limits<float>::max();
    for (const Vector3& q : piece) best = std::min(best, (q - p).sqrMagnitude());
    // The distance is squared: 1e-6 here means the nearest piece vertex is within 0.001 units.
    ASSERT_LT(best, 1e-6f) << "source vertex missing from its piece";
    ++checked;
  }
  // Keeps the loop from passing with nothing to compare, should nearly all vertices be skipped.
  EXPECT_GT(checked, 500);

  // The pieces stay when the original goes.
  ASSERT_TRUE(StepUntil([&] { return !scene.rope.IsValid(); }));
  EXPECT_TRUE(pieces[0]);
  // The last bone of the chain is tested after the rope is gone; a piece that still referred to
  // the original's bones would hold a dead handle here.
  EXPECT_TRUE(pieces[0]->GetComponent<SkinnedMeshRenderer>()->bones()[11]);
}

TEST_F(CutterPieces, AnimatorIsCopiedAndPlaysTheSameStateAtTheSameTime) {
  cutter->SetNeedAnimation(true);
  const CutterDemoScene scene = BuildDemoRope(CutterDemoSceneDef(), "Rope");
  auto controller = std::make_shared<AnimatorController>();
  AnimatorLayer layer;
  layer.name = "Base Layer";
  AnimatorState sway;
  sway.name = "Sway";
  sway.nameHash = Animator::StringToHash("Sway");
  // The full path joins layer and state name with a dot. This hash is the one compared between the
  // original and the copy at the end.
  sway.fullPathHash = Animator::StringToHash("Base Layer.Sway");
  layer.states.push_back(sway);
  controller->layers.push_back(layer);
  const Handle<Animator> animator = scene.rope->AddComponent<Animator>();
  animator->SetRuntimeAnimatorController(controller);
  // Read before the cut, while the original animator still exists.
  const AnimatorStateInfo before = animator->GetCurrentAnimatorStateInfo(0);

  const std::vector<Handle<GameObject>> pieces =
      CutAndWait(scene.target, scene.bones[6]->position(), Vector3(1, 0, 0));
  ASSERT_EQ(pieces.size(), 2u);
  // The animator sits on the container, above the copied bones, and not on the piece that has the
  // renderer. The controller itself is shared, not copied.
  const Handle<Animator> copy = pieces[0]->transform()->parent()->GetComponent<Animator>();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->runtimeAnimatorController(), controller);
  EXPECT_EQ(copy->GetCurrentAnimatorStateInfo(0).fullPathHash, before.fullPathHash);
}

TEST_F(CutterPieces, SearchBoneWalksInPreOrderAndTheFirstMatchWins) {
  const Handle<GameObject> root = GameObject::Create("Root");
  // Adds a child and returns it, so calls can be nested to build a chain from the top down.
  auto child = [](Handle<GameObject> parent, const std::string& name) {
    const Handle<GameObject> c = GameObject::Create(name);
    c->transform()->SetParent(parent->transform(), false);
    return c;
  };
  const Handle<GameObject> a = child(root, "A");
  // The hierarchy is Root with children A, X and C, and A/B/X below A. Pre-order visits Root, A,
  // B, deep X, X, C, so the deeper X is met first; a search level by level would return the other
  // one.
  const Handle<GameObject> deepX = child(child(a, "B"), "X");
  child(root, "X");
  child(root, "C");
  EXPECT_EQ(Cutter::SearchBone("X", root->transform()), deepX->transform());
  // The starting transform itself is a candidate, not just what lies below it.
  EXPECT_EQ(Cutter::SearchBone("Root", root->transform()), root->transform());
  EXPECT_EQ(Cutter::SearchBone("C", root->transform())->name(), "C");
  EXPECT_FALSE(Cutter::SearchBone("x", root->transform())) << "names are case-sensitive";
  EXPECT_FALSE(Cutter::SearchBone("X", Handle<Transform>()));
}

// A bone chain deeper than the call stack allows a frame per bone for: the
// search still runs in pre-order, so the chain's tip is found before a bone of
// the same name beside the chain.
TEST_F(CutterPieces, SearchBoneWalksAHundredThousandBoneChain) {
  constexpr int kDepth = 100000;
  const Handle<GameObject> root = GameObject::Create("Root");
  Handle<Transform> at = root->transform();
  // Runs from 1 to 99999, so with the root the chain has 100000 transforms. The last one created
  // is the tip, and "at" is left pointing to it.
  for (int i = 1; i < kDepth; ++i) {
    const Handle<GameObject> bone = GameObject::Create(i + 1 == kDepth ? "Tip" : "Bone");
    bone->transform()->SetParent(at, false);
    at = bone->transform();
  }
  // Added after the chain, so it is the root's second child and comes last in pre-order, although
  // it is just one step from the root.
  const Handle<GameObject> beside = GameObject::Create("Tip");
  beside->transform()->SetParent(root->transform(), false);

  EXPECT_EQ(Cutter::SearchBone("Tip", root->transform()), at);
  EXPECT_EQ(Cutter::SearchBone("Bone", root->transform()), root->transform()->GetChild(0));
  // A name that does not occur forces the walk through the whole tree, including the way back from
  // the tip to the second child.
  EXPECT_FALSE(Cutter::SearchBone("Missing", root->transform()));
}

TEST_F(CutterPieces, GetMaterialsReadsTheRendererOfTheObject) {
  const Handle<GameObject> box = CutterTesting::MakeBoxObject("Box");
  const auto shared = box->GetComponent<MeshRenderer>()->sharedMaterials();
  const auto got = Cutter::GetMaterials(box);
  // The result is optional: an object without a renderer and an empty handle both give no value,
  // which differs from a renderer with an empty material list.
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, shared) << "a mesh renderer gives its shared materials";
  EXPECT_FALSE(Cutter::GetMaterials(GameObject::Create("Nothing")).has_value());
  EXPECT_FALSE(Cutter::GetMaterials(Handle<GameObject>()).has_value());
}

}  // namespace
}  // namespace Scindra
