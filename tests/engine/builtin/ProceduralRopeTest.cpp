// The procedural rope: its bone chain, the skinned tube bound to it, the
// jointed physics bones, components that come after it, refused settings and clones.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/builtin/ProceduralRope.h"
#include "engine/core/CreationBatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneDocument.h"
#include "engine/scene/SceneLoadError.h"
#include "engine/scene/SceneLoader.h"
#include "tests/engine/builtin/BuiltinTestSupport.h"

namespace {

// Put on every bone through boneComponents: what its object had when it woke.
class BoneProbe : public Script {
 public:
  // Noted at wake time because a look at the finished rope could not tell in which order the
  // components were added.
  bool sawBody = false;
  bool sawJoint = false;
  void Awake() override {
    sawBody = static_cast<bool>(gameObject()->GetComponent<Rigidbody>());
    sawJoint = static_cast<bool>(gameObject()->GetComponent<CharacterJoint>());
  }
  SCINDRA_FIELDS(BoneProbe)
};

// Put after ProceduralRope on the rope's root: what it finds in its own Awake.
class RopeProbe : public Script {
 public:
  // Starts at -1 so that a probe that never woke differs from one that woke and found no bones,
  // which would give 0.
  int probes = -1;
  // Counts what exists below the root at this moment. A count of zero would mean that the rope had
  // not yet built its bones when the next component woke.
  void Awake() override { probes = static_cast<int>(GetComponentsInChildren<BoneProbe>().size()); }
  SCINDRA_FIELDS(RopeProbe)
};

class ProceduralRopeTest : public BuiltinTest {
 protected:
  // The probes are registered after the base set-up, which prepares the engine and its own types.
  // Scene files and boneComponents refer to component types by name, so an unregistered probe
  // would be refused.
  void SetUp() override {
    BuiltinTest::SetUp();
    ComponentRegistry::Register<BoneProbe>();
    ComponentRegistry::Register<RopeProbe>();
  }

  // A rope root at a turned, shifted pose, set up by `configure` before it wakes.
  template <class F>
  static Handle<ProceduralRope> MakeRope(F configure, Handle<Transform> parent = {}) {
    // The batch holds back waking until Commit. Without it the rope would build itself with
    // default settings inside AddComponent, before `configure` had run.
    CreationBatch batch;
    Handle<GameObject> root = GameObject::Create("Rope");
    // The parent is attached before the pose is set, because SetRotation below sets a world
    // rotation. `configure` runs after both and can therefore replace the pose, as the physics
    // test does.
    if (parent) root->transform()->SetParent(parent, false);
    root->transform()->SetLocalPosition({1, 2, 3});
    root->transform()->SetRotation(Quaternion::Euler(30, 45, 10));
    Handle<ProceduralRope> rope = root->AddComponent<ProceduralRope>();
    configure(*rope);
    batch.Commit();
    return rope;
  }

  // Gives the largest distance between points of the same index. Differing lengths are recorded as
  // a failure, and the loop then stops at the shorter list instead of reading past it. Two empty
  // lists give 0.
  static float MaxDistance(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
    EXPECT_EQ(a.size(), b.size());
    float worst = 0.0f;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
      worst = std::max(worst, Vector3::Distance(a[i], b[i]));
    return worst;
  }
};

TEST_F(ProceduralRopeTest, BuildsANestedBoneChainWithATubeThatBakesAsBuiltAtRest) {
  const Handle<ProceduralRope> rope = MakeRope([](ProceduralRope& r) {
    r.boneCount = 5;
    r.length = 2.0f;
    r.bonePrefix = "Seg";
    r.radialSegments = 8;
    r.lengthSegments = 16;
  });
  ASSERT_TRUE(rope->isBuilt());
  const std::vector<Handle<Transform>> bones = rope->bones();
  ASSERT_EQ(bones.size(), 5u);
  // Moves one bone down the chain with each pass, so the bones must be nested in one another and
  // not all be children of the rope.
  Handle<Transform> expectedParent = rope->transform();
  for (size_t i = 0; i < bones.size(); ++i) {
    EXPECT_EQ(bones[i]->gameObject()->name(), "Seg" + std::to_string(i));
    EXPECT_EQ(bones[i]->parent(), expectedParent) << "bone " << i;
    // Five bones over a length of 2 leave four gaps of 0.5. Each offset is measured in the parent
    // bone's frame, so it is the same for all but bone 0, which sits on the rope's origin.
    EXPECT_TRUE(
        Vector3::NearlyEqual(bones[i]->localPosition(), i == 0 ? Vector3::zero() : Vector3(0, 0.5f, 0)));
    expectedParent = bones[i];
  }

  const Handle<SkinnedMeshRenderer> skin = rope->skinnedRenderer();
  ASSERT_TRUE(skin);
  // `configure` left meshObjectName alone, so this is the default name.
  EXPECT_EQ(skin->gameObject()->name(), "RopeMesh");
  EXPECT_EQ(skin->transform()->parent(), rope->transform());
  EXPECT_EQ(skin->bones(), bones);
  EXPECT_EQ(skin->rootBone(), bones[0]);

  Mesh baked;
  skin->BakeMesh(baked);
  // At rest each bone's pose and its bind pose must cancel out. MakeRope turned and shifted the
  // root, so a bake that let the world pose through would be far outside this tolerance.
  EXPECT_LT(MaxDistance(baked.vertices(), skin->sharedMesh()->vertices()), 1e-4f);

  // The skin follows the bones: bending the last one moves the tip, not the top.
  bones[4]->SetLocalRotation(Quaternion::Euler(0, 0, 60));
  // The rest offset was (0, 0.5, 0), so the last bone shifts by (0.3, -0.1, 0), about 0.32 units
  // and well above the 0.1 asked of the tip below.
  bones[4]->SetLocalPosition({0.3f, 0.4f, 0});
  skin->BakeMesh(baked);
  const std::vector<Vector3> rest = skin->sharedMesh()->vertices();
  const std::vector<Vector3> bent = baked.vertices();
  for (size_t i = 0; i < rest.size(); ++i) {
    // The bones sit at y = 0, 0.5, 1, 1.5 and 2. Vertices below 1 must not feel the last bone and
    // those at the tip must follow it; the stretch between is left unchecked because its weights
    // may blend.
    if (rest[i].y < 1.0f) {
      EXPECT_LT(Vector3::Distance(rest[i], bent[i]), 1e-4f);
    } else if (rest[i].y > 1.99f) {
      EXPECT_GT(Vector3::Distance(rest[i], bent[i]), 0.1f);
    }
  }
}

TEST_F(ProceduralRopeTest, PhysicsBonesAreJointedInChainOrderAndHangFromTheAnchor) {
  Handle<GameObject> hook = GameObject::Create("Hook");
  hook->transform()->SetPosition({0, 5, 0});
  Handle<Rigidbody> anchor = hook->AddComponent<Rigidbody>();
  // Kinematic, so neither gravity nor the pull of the rope moves the anchor, and the heights
  // checked at the end can be fixed numbers.
  anchor->SetIsKinematic(true);

  const Handle<ProceduralRope> rope = MakeRope(
      [&](ProceduralRope& r) {
        r.boneCount = 4;
        r.length = 1.5f;
        r.radius = 0.05f;
        r.addPhysics = true;
        r.mass = 0.2f;
        r.colliderRadius = 0.08f;
        r.anchorBody = anchor;
        r.swing1Limit = SoftJointLimit{25.0f};
        // Replaces the pose given by MakeRope, which would put the rope's top away from the hook.
        // The bones are chained along local +y, so half a turn about x makes them run downwards.
        r.transform()->SetLocalPosition(Vector3::zero());
        r.transform()->SetLocalRotation(Quaternion::Euler(180, 0, 0));  // hangs down
      },
      hook->transform());

  const std::vector<Handle<Transform>> bones = rope->bones();
  ASSERT_EQ(bones.size(), 4u);
  for (size_t i = 0; i < bones.size(); ++i) {
    const Handle<Rigidbody> body = bones[i]->GetComponent<Rigidbody>();
    const Handle<CharacterJoint> joint = bones[i]->GetComponent<CharacterJoint>();
    const Handle<CapsuleCollider> capsule = bones[i]->GetComponent<CapsuleCollider>();
    // Asserted before the handles are used; the message says which bone lacks a component.
    ASSERT_TRUE(body && joint && capsule) << "bone " << i;
    EXPECT_FLOAT_EQ(body->mass(), 0.2f);
    // The first bone is tied to the anchor body and each later one to the bone before it, so the
    // whole chain hangs from the hook.
    EXPECT_EQ(joint->connectedBody(), i == 0 ? anchor : bones[i - 1]->GetComponent<Rigidbody>())
        << "bone " << i;
    EXPECT_FLOAT_EQ(joint->swing1Limit().limit, 25.0f);
    // The collider takes colliderRadius, not the tube's radius of 0.05. Its height is the gap to
    // the next bone plus one radius at either end: 1.5 / 3 + 2 * 0.08 = 0.66, and 0.16 for the
    // last bone, which has no gap after it.
    EXPECT_FLOAT_EQ(capsule->radius(), 0.08f);
    EXPECT_EQ(capsule->direction(), 1);
    // The stretch up to the next bone (0.5 units), the last bone only its end.
    EXPECT_FLOAT_EQ(capsule->height(), (i < 3 ? 0.5f : 0.0f) + 0.16f) << "bone " << i;
  }

  // One hundred steps of 0.02 make two simulated seconds, time enough for a chain that is not held
  // to drop well out of the tolerances below.
  for (int i = 0; i < 100; ++i) Physics::Simulate(0.02f);
  for (const Handle<Transform>& b : bones) EXPECT_TRUE(b->GetComponent<CharacterJoint>()->isBuilt());
  // Held at the top, stretched below it: the chain neither falls nor folds up.
  EXPECT_LT(Vector3::Distance(bones[0]->position(), {0, 5, 0}), 0.05f);
  // The last bone rests one full rope length below the hook, at y = 3.5.
  EXPECT_NEAR(bones[3]->position().y, 5.0f - 1.5f, 0.1f);
}

TEST_F(ProceduralRopeTest, ComponentsAfterItInASceneFileFindTheFinishedRope) {
  // RopeProbe is listed after ProceduralRope, so it wakes later on the same object. "meshObject"
  // refers by id to an object that comes further down in the file, so the reference must be
  // resolved before the rope wakes.
  const auto roots = SceneLoader::Build(SceneDocument::Parse(R"({"objects": [
    {"id": 1, "name": "Rope", "components": [
      {"type": "ProceduralRope", "fields": {"boneCount": 3, "length": 1, "addPhysics": true,
                                            "meshObject": 2, "boneComponents": ["BoneProbe"]}},
      {"type": "RopeProbe"}]},
    {"id": 2, "name": "Skin", "parent": 1, "transform": {"position": [0, 0, 0]},
     "components": [{"type": "SkinnedMeshRenderer"}]}
  ]})",
                                                             "Rope.scene.json"));
  // Object 2 names object 1 as its parent, so only the rope is a root.
  ASSERT_EQ(roots.size(), 1u);
  const Handle<ProceduralRope> rope = roots[0]->GetComponent<ProceduralRope>();
  ASSERT_TRUE(rope->isBuilt());
  EXPECT_EQ(roots[0]->GetComponent<RopeProbe>()->probes, 3);
  for (const Handle<Transform>& b : rope->bones()) {
    const Handle<BoneProbe> probe = b->GetComponent<BoneProbe>();
    ASSERT_TRUE(probe);
    // Components named in boneComponents must be added after the bone's body and joint, or their
    // Awake could not find them.
    EXPECT_TRUE(probe->sawBody && probe->sawJoint) << b->gameObject()->name();
  }
  // The file's own skinned renderer carries the tube; no second mesh object.
  const Handle<Transform> skin = roots[0]->transform()->Find("Skin");
  ASSERT_TRUE(skin);
  EXPECT_EQ(rope->skinnedRenderer(), skin->GetComponent<SkinnedMeshRenderer>());
  EXPECT_EQ(skin->GetComponent<SkinnedMeshRenderer>()->bones().size(), 3u);
  EXPECT_EQ(roots[0]->transform()->childCount(), 2);  // Skin and Bone0
}

// The first two rows break the limit of a single field. In the third, 4096 is allowed for
// radialSegments by itself, but 4096 by 4096 segments come to more than 16 million vertices, so
// the total is refused and lengthSegments is named.
TEST_F(ProceduralRopeTest, ASceneFileAskingForTooManyBonesOrSegmentsIsRefusedBeforeAnythingIsMade) {
  const struct {
    const char* fields;
    const char* field;
    const char* problem;
  } cases[] = {
      {R"("boneCount": 2147483647)", "ProceduralRope.boneCount", "at most 1024"},
      {R"("radialSegments": 100000)", "ProceduralRope.radialSegments", "at most 4096"},
      {R"("radialSegments": 4096, "lengthSegments": 4096)", "ProceduralRope.lengthSegments",
       "vertices, more than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    // Splices the row's fields into a complete scene, so the refusal comes through the loader and
    // must also name the scene file.
    const std::string text = std::string(R"({"objects": [{"id": 1, "name": "Rope", "components": [
      {"type": "ProceduralRope", "fields": {)") +
                             c.fields + "}}]}]}";
    try {
      SceneLoader::Build(SceneDocument::Parse(text, "Rope.scene.json"));
      ADD_FAILURE() << "loaded";
    } catch (const SceneLoadError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("Rope.scene.json"), std::string::npos) << what;
      EXPECT_NE(what.find(c.field), std::string::npos) << what;
      EXPECT_NE(what.find(c.problem), std::string::npos) << what;
    }
    // Checked within the loop, so objects left behind by one row are not put down to the next.
    EXPECT_TRUE(Object::FindObjectsOfType<GameObject>(true).empty());
  }
}

TEST_F(ProceduralRopeTest, BadSettingsAreReportedAndBuildNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    // A plain function pointer accepts only lambdas without captures, which is why the NaN is
    // passed in as an argument.
    void (*configure)(ProceduralRope&, float nan);
    const char* expected;
  };
  const Case cases[] = {
      {[](ProceduralRope& r, float) { r.boneCount = 0; }, "boneCount must be at least 1"},
      {[](ProceduralRope& r, float n) { r.length = n; }, "length must be finite and positive"},
      {[](ProceduralRope& r, float) { r.radius = -0.1f; }, "radius"},
      {[](ProceduralRope& r, float) { r.radialSegments = 2; }, "radialSegments"},
      {[](ProceduralRope& r, float) { r.boneCount = INT32_MAX; }, "boneCount must be at most 1024"},
      {[](ProceduralRope& r, float) { r.meshObjectName = ""; }, "meshObjectName"},
      {[](ProceduralRope& r, float) {
         r.addPhysics = true;
         r.mass = 0;
       },
       "mass"},
      {[](ProceduralRope& r, float) {
         r.addPhysics = true;
         r.colliderRadius = 0.0f;
       },
       "colliderRadius"},
      {[](ProceduralRope& r, float) {
         r.addPhysics = true;
         r.jointAxis = Vector3::zero();
       },
       "jointAxis"},
      {[](ProceduralRope& r, float n) {
         r.addPhysics = true;
         r.swing2Limit.limit = n;
       },
       "swing2Limit"},
      {[](ProceduralRope& r, float) {
         // The first name is registered and the second is not, so the message must carry index 1,
         // and the valid first entry must not lead to a half-built rope.
         r.boneComponents = {"BoneProbe", "NoSuchThing"};
       },
       "boneComponents[1]: \"NoSuchThing\" is not a registered component type"},
  };
  for (const Case& c : cases) {
    // Made anew for each case and before MakeRope, because the error is logged while the batch
    // commits. This lets the test ask for exactly one entry.
    LogCapture log;
    const Handle<ProceduralRope> rope = MakeRope([&](ProceduralRope& r) { c.configure(r, nan); });
    // Here the settings come from code, and a bad one is logged instead of thrown: the component
    // stays on its object, unbuilt and without children.
    EXPECT_FALSE(rope->isBuilt());
    EXPECT_TRUE(rope->bones().empty());
    EXPECT_EQ(rope->transform()->childCount(), 0) << c.expected;
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u) << c.expected;
    EXPECT_EQ(entries[0].level, LogLevel::Error);
    EXPECT_NE(entries[0].text.find("ProceduralRope on 'Rope': "), std::string::npos) << entries[0].text;
    EXPECT_NE(entries[0].text.find(c.expected), std::string::npos) << entries[0].text;
  }
}

TEST_F(ProceduralRopeTest, ClonesOfABuiltRopeAreNotBuiltAgainAndTemplatesBuildWhenCloned) {
  const Handle<ProceduralRope> rope = MakeRope([](ProceduralRope& r) { r.boneCount = 3; });
  const Handle<GameObject> copy = Object::Instantiate(rope->gameObject());
  // Building again in the clone would add a second chain and a second mesh object, giving four
  // children.
  EXPECT_EQ(copy->transform()->childCount(), 2);  // Bone0 and RopeMesh, copied, not made twice
  const Handle<ProceduralRope> copied = copy->GetComponent<ProceduralRope>();
  ASSERT_EQ(copied->bones().size(), 3u);
  // The copied bone list must point into the clone. Handles still referring to the source would
  // show the original rope's transform as parent.
  EXPECT_EQ(copied->bones()[0]->parent(), copy->transform());  // the clone's own bones
  EXPECT_EQ(copied->skinnedRenderer()->bones(), copied->bones());

  Handle<GameObject> templ = GameObject::CreateTemplate("RopeTemplate");
  // Set without a batch, since a template does not wake and nothing is built from the default in
  // between.
  templ->AddComponent<ProceduralRope>()->boneCount = 2;
  EXPECT_EQ(templ->transform()->childCount(), 0);  // templates never wake
  // The clone does wake, and builds with the boneCount of 2 copied from the template. Unlike the
  // clone above, it starts from a rope that was not built yet.
  const Handle<GameObject> made = Object::Instantiate(templ);
  ASSERT_TRUE(made->GetComponent<ProceduralRope>()->isBuilt());
  EXPECT_EQ(made->GetComponent<ProceduralRope>()->bones().size(), 2u);
}

}  // namespace
