// The hammer of stage 1 and the prism of stage 8 on their test stages:
// catches and strikes through real contacts, a prop that reports only its
// first contact, stage 1's unguarded catch, and the prism's first child as
// the lifted part.
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "stage/CommonCharacterController.h"
#include "stage/HammerController.h"
#include "stage/Stage1Controller.h"
#include "stage/Stage8Controller.h"
#include "tests/stage/StageTestSupport.h"

// Stage 1's controller noting whether the hammer was still under physics
// when its catch was reported.
class HammerWatchingStage1Controller : public Stage1Controller {
 public:
  // Starts as true, the value the test rejects, so a catch that is never reported cannot pass for
  // one reported in time.
  bool hammerKinematicAtReport = true;
  // Reads the flag before handing over to the base class, so the value belongs to the moment of
  // the report and not to anything the base handler does. The base call keeps the stage working as
  // usual.
  void CollectPosition(Handle<Transform> hammerTransform) override {
    hammerKinematicAtReport = hammerTransform->gameObjectRef().GetComponent<Rigidbody>()->isKinematic();
    Stage1Controller::CollectPosition(hammerTransform);
  }
  SCINDRA_FIELDS_DERIVED(HammerWatchingStage1Controller, BaseStageController)
};

namespace {

using StageState = BaseStageController::StageState;

// The base set-up has to run before the stage is loaded, and the hammer can be looked up only
// after that. Each test gets a newly loaded stage.
class HammerStage : public HookStageTest {
 protected:
  void SetUp() override {
    HookStageTest::SetUp();
    LoadHookStage("StageHammer.scene.json");
    hammer = Object("Hammer");
  }
  Handle<GameObject> hammer;
};

TEST_F(HammerStage, CatchLiftsTheHammerAndClearsWithoutMovingThePeople) {
  const Vector3 personAt = Object("Person")->transform()->position();
  UntilSwing();
  Tap();
  // On the hook means that the hook is the hammer's parent. The limit of 120 frames is 2 s.
  ASSERT_TRUE(FramesUntil([&] { return IsOnHook(hammer); }, 120));
  EXPECT_TRUE(hammer->GetComponent<Rigidbody>()->isKinematic());
  EXPECT_EQ(Stage1Controller::i->stageState, StageState::CLEAR);
  // The stage state is CLEAR at once, but the screen follows later. The checks at 0.9 s and 1.1 s
  // after the catch bracket that change.
  Seconds(0.9f);
  EXPECT_EQ(Variables::screenState, ScreenState::Game);
  Seconds(0.2f);
  EXPECT_EQ(Variables::screenState, ScreenState::Clear);
  EXPECT_GT(hammer->transform()->position().y, 4.0f) << "lifted";
  EXPECT_FALSE(Object("Person")->transform()->parent());
  EXPECT_FALSE(Get<Rigidbody>("Person")->isKinematic());
  ExpectNear(Object("Person")->transform()->position(), personAt, 0.01f, "the person stays where it stood");
  EXPECT_TRUE(AnimatorIn(Object("Person"), "Dance"));
}

TEST_F(HammerStage, AStruckHammerFailsAtOnceAndReportsNothingMore) {
  hammer->AddComponent<HookTouchCounter>();
  // Set before the swing begins, so the hook stands still at x = 0.9 when tapped. From there it
  // strikes the hammer instead of catching it.
  HoldSwingAt(0.9f);
  UntilSwing();
  Tap();
  ASSERT_TRUE(FramesUntil([] { return Variables::screenState == ScreenState::Failed; }, 120));
  EXPECT_EQ(Stage1Controller::i->stageState, StageState::FAILED);
  EXPECT_FALSE(AnimatorIn(Object("Person"), "Fall")) << "stage 1 does nothing to the people";
  Seconds(3.0f);
  // Without this count the next checks could pass merely because the hook missed. It shows that
  // the tip did touch the hammer, and that the touch changed nothing after the failure.
  EXPECT_GT(hammer->GetComponent<HookTouchCounter>()->triggers, 0) << "the tip reached the struck hammer";
  EXPECT_FALSE(IsOnHook(hammer));
  EXPECT_FALSE(hammer->GetComponent<Rigidbody>()->isKinematic());
  EXPECT_EQ(hook->hookState, HookController::HookState::Up);
  EXPECT_EQ(Variables::screenState, ScreenState::Failed);
}

TEST_F(HammerStage, ACatchAfterAFailedScreenForcedFromTheDebugScreenStillClears) {
  UntilSwing();
  // Only the screen state is overwritten; the stage controller is not told of a failure, so its
  // own state still lets the catch count.
  Variables::screenState = ScreenState::Failed;
  Tap();
  ASSERT_TRUE(FramesUntil([&] { return IsOnHook(hammer); }, 120));
  Seconds(1.1f);
  EXPECT_EQ(Variables::screenState, ScreenState::Clear);
}

TEST_F(HammerStage, TheHammerTurnsKinematicOnlyAfterItsCatchIsReported) {
  // Drops the ordinary stage that the fixture has loaded. StageTest::SetUp is called by name
  // because the fixture's own SetUp would load that stage again.
  Engine::Reset();
  StageTest::SetUp();
  // Comes before the load, since the altered scene text names this class and the loader has to
  // find it by that name.
  ComponentRegistry::Register<HammerWatchingStage1Controller>();
  LoadWith("StageHammer.scene.json", "\"Stage1Controller\"", "\"HammerWatchingStage1Controller\"");
  // Both handles are fetched again: the ones from SetUp refer to objects of the stage that was
  // reset.
  hook = Get<HookController>("Hook");
  hammer = Object("Hammer");
  UntilSwing();
  Tap();
  ASSERT_TRUE(FramesUntil([&] { return IsOnHook(hammer); }, 120));
  // Not kinematic at the report and kinematic afterwards: together the two checks fix the order.
  EXPECT_FALSE(Get<HammerWatchingStage1Controller>("StageController")->hammerKinematicAtReport);
  EXPECT_TRUE(hammer->GetComponent<Rigidbody>()->isKinematic());
}

class PrismStage : public HookStageTest {
 protected:
  void SetUp() override {
    HookStageTest::SetUp();
    LoadHookStage("StagePrism.scene.json");
    prism = Object("Prism");
    seat = Object("Seat");
  }
  Handle<GameObject> prism;
  Handle<GameObject> seat;
};

TEST_F(PrismStage, CatchLiftsThePrismsFirstChildWithThePeople) {
  UntilSwing();
  Tap();
  // The seat, not the prism, gets the hook as its parent, so waiting on the prism here would time
  // out.
  ASSERT_TRUE(FramesUntil([&] { return IsOnHook(seat); }, 120));
  EXPECT_FALSE(prism->transform()->parent()) << "the prism itself stays";
  EXPECT_TRUE(prism->GetComponent<Rigidbody>()->isKinematic());
  for (const char* name : {"Person", "Person2"}) {
    // The people hang on the seat, not on the hook directly, and so rise with it. Their bodies are
    // kinematic so that physics does not pull them away.
    EXPECT_EQ(Object(name)->transform()->parent(), seat->transform()) << name;
    EXPECT_TRUE(Get<Rigidbody>(name)->isKinematic()) << name;
  }
  // Taken after the catch and compared about 4 s later, while the seat climbs past 6. The prism
  // must not follow its former child.
  const float prismY = prism->transform()->position().y;
  Seconds(1.1f);
  EXPECT_EQ(Variables::screenState, ScreenState::Clear);
  Seconds(3.0f);
  EXPECT_GT(seat->transform()->position().y, 6.0f);
  EXPECT_GT(Object("Person")->transform()->position().y, 6.0f);
  EXPECT_FLOAT_EQ(prism->transform()->position().y, prismY);
}

TEST_F(PrismStage, AStruckPrismFailsAndReportsNothingMore) {
  prism->AddComponent<HookTouchCounter>();
  HoldSwingAt(0.9f);
  UntilSwing();
  Tap();
  ASSERT_TRUE(FramesUntil([] { return Variables::screenState == ScreenState::Failed; }, 120));
  EXPECT_EQ(Stage8Controller::i->stageState, StageState::FAILED);
  // Here a strike does reach the people, unlike in stage 1, where the same failure leaves them
  // alone.
  EXPECT_TRUE(AnimatorIn(Object("Person"), "Fall"));
  Seconds(3.0f);
  EXPECT_GT(prism->GetComponent<HookTouchCounter>()->triggers, 0);
  EXPECT_FALSE(IsOnHook(seat));
  EXPECT_FALSE(prism->GetComponent<Rigidbody>()->isKinematic());
  EXPECT_EQ(Variables::screenState, ScreenState::Failed);
}

}  // namespace
