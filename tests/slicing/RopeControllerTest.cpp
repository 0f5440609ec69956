// The rope components on a small hand-made chain: links in depth-first order,
// the re-attach of a lost joint, the damping force and the mass check.
#include <cmath>

#include "SlicingTestSupport.h"
#include "engine/core/Time.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "slicing/RopeBoneController.h"
#include "slicing/RopeController.h"

namespace {

using namespace SlicingTesting;

// Each test begins on a freshly loaded chain that has already run one frame, and reaches the bones
// by object name through Bone.
class RopeComponents : public SceneTest {
 protected:
  // The base SetUp goes first because it makes the engine fresh; a scene loaded before it would
  // not survive.
  void SetUp() override {
    SceneTest::SetUp();
    Load("Chain.scene.json");
    Step();
    rope = GameObject::Find("Rope")->GetComponent<RopeController>();
  }
  static Handle<RopeBoneController> Bone(const std::string& name) {
    return GameObject::Find(name)->GetComponent<RopeBoneController>();
  }
  Handle<RopeController> rope;
};

TEST_F(RopeComponents, TheChainLinksActiveBonesInDepthFirstOrder) {
  const std::vector<Handle<RopeBoneController>>& bones = rope->ropeBoneControllers();
  ASSERT_EQ(bones.size(), 3u) << "the inactive bone D is no link";
  EXPECT_EQ(bones[0], Bone("A"));
  EXPECT_EQ(bones[1], Bone("B"));
  EXPECT_EQ(bones[2], Bone("C"));
  EXPECT_FALSE(bones[0]->connectBone());
  EXPECT_EQ(bones[1]->connectBone(), bones[0]);
  EXPECT_EQ(bones[2]->connectBone(), bones[1]);
  for (const Handle<RopeBoneController>& bone : bones) EXPECT_EQ(bone->RopeController(), rope);
}

TEST_F(RopeComponents, ABoneThatLostItsJointIsNamedOnceAndTiedToThePreviousBone) {
  const Handle<RopeBoneController> b = Bone("B");
  // Only the connection is cleared; the joint itself stays, so the next frame has something to tie
  // to A again.
  b->joint()->SetConnectedBody({});
  LogCapture log;
  Step();
  EXPECT_EQ(log.Count("B"), 1);
  EXPECT_EQ(b->joint()->connectedBody(), Bone("A")->rb());
  Step(5);
  // The count covers all six frames since the capture began, so a message repeated each frame
  // would give more than 1.
  EXPECT_EQ(log.Count("B"), 1) << "connected again: nothing more to say";
}

TEST_F(RopeComponents, EveryPhysicsStepPushesABoneAgainstItsVelocity) {
  const Handle<Rigidbody> loose = Bone("Loose")->rb();
  // With v = 2 the force is -2 N, which takes 2 * 0.02 = 0.04 off the speed and leaves 1.96. A
  // kFrame step of 1/60 s is shorter than 0.02 s and might run no physics step.
  loose->SetVelocity({2, 0, 0});
  // One frame of exactly one physics step: a force -v on 1 kg for 0.02 s.
  Engine::Frame(Time::fixedDeltaTime());
  EXPECT_NEAR(loose->velocity().x, 2.0f * (1.0f - Time::fixedDeltaTime()), 1e-3f);
}

TEST_F(RopeComponents, ABoneTooLightForTheDampingIsRefusedAtLoadAndLeftUndamped) {
  // Drops the chain that SetUp loaded, so the feather is the only bone here.
  Engine::Reset();
  Application::SetHeadless(true);
  LogCapture log;
  const Handle<GameObject> bone = GameObject::Create("Feather");
  bone->AddComponent<SphereCollider>();
  const Handle<Rigidbody> body = bone->AddComponent<Rigidbody>();
  // Set before the controller is added, so that its check meets 0.01 kg and not the default mass.
  body->SetMass(0.01f);
  body->SetUseGravity(false);
  bone->AddComponent<RopeBoneController>();
  bool named = false;
  // Name and mass must stand in the same error entry; two separate messages would not do.
  for (const LogCapture::Entry& e : log.Entries())
    named = named || (e.level == LogLevel::Error && e.text.find("'Feather'") != std::string::npos &&
                      e.text.find("0.010000 kg") != std::string::npos);
  EXPECT_TRUE(named) << "one error naming the bone and its mass";
  body->SetVelocity({1, 0, 0});
  Engine::Frame(Time::fixedDeltaTime());
  // Damped, a 0.01 kg bone would turn round: 1 - 0.02 / 0.01 = -1.
  EXPECT_NEAR(body->velocity().x, 1.0f, 1e-4f);
}

}  // namespace
