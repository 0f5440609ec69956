// What a rope cut releases, measured in headless runs of small scenes with
// real physics: the chain splits at the cut, the piece above keeps hanging
// from the anchor, the piece below falls with what it held, and the rope
// being replaced stops simulating.
#include <algorithm>
#include <vector>

#include "SlicingTestSupport.h"
#include "cutting/cutter/Cutter.h"
#include "cutting/cutter/CutterTarget.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "slicing/RopeBoneController.h"
#include "slicing/RopeController.h"

namespace {

using namespace SlicingTesting;

constexpr float kG = 9.81f;

// The bodies under a piece's container.
std::vector<Handle<Rigidbody>> BodiesOf(const Handle<GameObject>& piece) {
  return piece->transform()->parent()->GetComponentsInChildren<Rigidbody>(true);
}

bool Under(const Handle<GameObject>& object, const Handle<GameObject>& piece) {
  return object->transform()->IsChildOf(piece->transform()->parent());
}

class RopeRelease : public SceneTest {
 protected:
  void LoadAndSettle(const std::string& scene) {
    Load(scene);
    Step(60);
    cutter = GameObject::Find("Swipe Cutter")->GetComponent<Scindra::Cutter>();
    cutter->OnCutted += [this](const std::vector<Handle<GameObject>>& pieces, const Scindra::CutterPlane&) {
      cuts.push_back(pieces);
    };
    prop = GameObject::Find("Prop")->GetComponent<Rigidbody>();
  }
  // The piece of a cut whose clone of the rope's first bone still hangs from something.
  static Handle<GameObject> AnchoredPiece(const std::vector<Handle<GameObject>>& pieces) {
    for (const Handle<GameObject>& piece : pieces)
      for (const Handle<Rigidbody>& body : BodiesOf(piece))
        if (body->gameObject()->name() == "Bone0" && body->GetComponent<Joint>()) return piece;
    return {};
  }

  Handle<Scindra::Cutter> cutter;
  Handle<Rigidbody> prop;
  std::vector<std::vector<Handle<GameObject>>> cuts;
};

// Runs one second after the cut and returns the largest speed any body of
// the pieces reached, checking on the way that the prop never falls faster
// than free fall allows.
float RunOneSecondAfterCut(const Handle<Rigidbody>& prop,
                           const std::vector<std::vector<Handle<GameObject>>>& cuts) {
  float fastest = 0.0f;
  for (int frame = 1; frame <= 60; ++frame) {
    Engine::Frame(kFrame);
    const float t = frame * kFrame;
    EXPECT_LE(prop->velocity().magnitude(), kG * t * 1.1f + 0.3f) << "the prop was yanked at t = " << t;
    for (const auto& pieces : cuts)
      for (const Handle<GameObject>& piece : pieces)
        for (const Handle<Rigidbody>& body : BodiesOf(piece))
          fastest = std::max(fastest, body->velocity().magnitude());
  }
  return fastest;
}

TEST_F(RopeRelease, CuttingTheOnlyRopeDropsThePropInFreeFallAndTheUpperPieceStillHangs) {
  LoadAndSettle("OneRope.scene.json");
  const Handle<RopeController> rope = GameObject::Find("RopeA")->GetComponent<RopeController>();
  std::vector<Handle<RopeBoneController>> ropeBones = rope->ropeBoneControllers();
  ASSERT_EQ(ropeBones.size(), 8u);
  const float restY = prop->position().y;
  EXPECT_NEAR(restY, -0.2f, 0.3f) << "the prop hangs at the rope's end before the cut";

  Swipe({-1.5f, 1.6f, 0}, {1.5f, 1.6f, 0});
  Step();
  ASSERT_EQ(cuts.size(), 1u);
  ASSERT_EQ(cuts[0].size(), 2u);
  const Handle<GameObject> above = AnchoredPiece(cuts[0]);
  ASSERT_TRUE(above);
  const Handle<GameObject> below = cuts[0][0] == above ? cuts[0][1] : cuts[0][0];

  // The chain splits at the cut (y = 1.6 on a rope from y = 3 to 0 with a bone
  // every 3/7: between Bone3 and Bone4). The piece above simulates Bone0 ...
  // Bone3 and the bone across the cut its end hangs from; the piece below
  // Bone4 ... Bone7 and the bone across the cut.
  std::vector<std::string> aboveBodies, belowBodies;
  for (const Handle<Rigidbody>& b : BodiesOf(above)) aboveBodies.push_back(b->gameObject()->name());
  for (const Handle<Rigidbody>& b : BodiesOf(below)) belowBodies.push_back(b->gameObject()->name());
  EXPECT_EQ(aboveBodies, (std::vector<std::string>{"Bone0", "Bone1", "Bone2", "Bone3", "Bone4"}));
  EXPECT_EQ(belowBodies, (std::vector<std::string>{"Bone3", "Bone4", "Bone5", "Bone6", "Bone7"}));
  // No joint ties one piece to the other.
  for (const Handle<Joint>& joint : Object::FindObjectsOfType<Joint>()) {
    const Handle<Rigidbody> to = joint->connectedBody();
    if (!to) continue;
    EXPECT_FALSE(Under(joint->gameObject(), above) && Under(to->gameObject(), below))
        << joint->gameObject()->name();
    EXPECT_FALSE(Under(joint->gameObject(), below) && Under(to->gameObject(), above))
        << joint->gameObject()->name();
  }
  // The prop now hangs from the piece below, from the clone of the last bone.
  const Handle<Joint> propJoint = prop->GetComponent<Joint>();
  ASSERT_TRUE(propJoint);
  ASSERT_TRUE(propJoint->connectedBody());
  EXPECT_TRUE(Under(propJoint->connectedBody()->gameObject(), below));

  // The rope being replaced stops simulating: its bones neither move nor collide.
  std::vector<Vector3> frozen;
  for (const Handle<RopeBoneController>& bone : ropeBones) {
    EXPECT_FALSE(bone->gameObject()->activeInHierarchy());
    frozen.push_back(bone->transform()->position());
  }

  const float fastest = RunOneSecondAfterCut(prop, cuts);
  EXPECT_NEAR(prop->velocity().magnitude(), kG, kG * 0.1f) << "one second of free fall";
  EXPECT_LT(fastest, kG * 1.1f + 0.5f) << "a piece was flung";
  for (size_t i = 0; i < ropeBones.size(); ++i) {
    if (!ropeBones[i]) continue;  // destroyed with the rope after its second
    EXPECT_EQ(ropeBones[i]->transform()->position(), frozen[i]);
  }
  // The piece above still hangs from the anchor at (0, 3, 0) and has come to rest.
  ASSERT_TRUE(above);
  float lowest = 10.0f;
  for (const Handle<Rigidbody>& body : BodiesOf(above)) {
    lowest = std::min(lowest, body->position().y);
    EXPECT_LT(body->velocity().magnitude(), 1.5f) << body->gameObject()->name();
  }
  EXPECT_GT(lowest, 1.0f) << "the piece above fell";
}

TEST_F(RopeRelease, CuttingBothRopesInOneSwipeDropsThePropInFreeFall) {
  LoadAndSettle("TwoRopes.scene.json");
  Swipe({-1.5f, 1.6f, 0}, {1.5f, 1.6f, 0});
  Step();
  ASSERT_EQ(cuts.size(), 2u);
  RunOneSecondAfterCut(prop, cuts);
  EXPECT_NEAR(prop->velocity().magnitude(), kG, kG * 0.1f);
}

TEST_F(RopeRelease, CuttingOneOfTwoRopesLeavesThePropSwingingOnTheOther) {
  LoadAndSettle("TwoRopes.scene.json");
  const float restY = prop->position().y;
  Swipe({-1.5f, 1.6f, 0}, {-0.2f, 1.6f, 0});
  Step();
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_FALSE(GameObject::Find("RopeB")->GetComponent<RopeController>()->IsCut());
  float fastest = 0.0f, lowest = restY;
  for (int frame = 0; frame < 90; ++frame) {
    Step();
    fastest = std::max(fastest, prop->velocity().magnitude());
    lowest = std::min(lowest, prop->position().y);
  }
  EXPECT_GT(fastest, 0.3f) << "the prop swings";
  EXPECT_GT(lowest, restY - 1.5f) << "the other rope holds it";
  EXPECT_LT(fastest, 8.0f) << "nothing is flung";
}

TEST_F(RopeRelease, ASwipeAlongOneRopeSplitsItOnce) {
  LoadAndSettle("OneRope.scene.json");
  // Slanted along the rope: the sphere touches several of its bones.
  Swipe({-0.4f, 2.6f, 0}, {0.4f, 0.6f, 0});
  Step(3);
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_EQ(cuts[0].size(), 2u);
}

}  // namespace
