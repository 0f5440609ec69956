// The common stage pattern on the board test stage: the hook rises into the
// board through real contacts. Its catching tip lifts the board with the
// people and clears the stage a second later; its shaft strikes the board,
// fails the stage at once and drops the people. Also the guards: an outcome
// is final, and nothing scheduled by a stage reaches the next one.
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Script.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "stage/CommonCharacterController.h"
#include "stage/FallLine.h"
#include "stage/HookController.h"
#include "stage/PlayerAnimation.h"
#include "stage/Stage7BoardController.h"
#include "stage/Stage7Controller.h"
#include "stage/TapController.h"
#include "tests/stage/StageTestSupport.h"

namespace {

class BoardStage : public HookStageTest {
 protected:
  void SetUp() override {
    HookStageTest::SetUp();
    LoadHookStage("StageBoard.scene.json");
    board = Object("Board");
    people = {Object("Person"), Object("Person2")};
  }

  bool Caught() const { return IsOnHook(board); }

  Handle<GameObject> board;
  std::vector<Handle<GameObject>> people;
};

TEST_F(BoardStage, CatchLiftsTheBoardWithThePeopleAndClearsOneSecondLater) {
  UntilSwing();  // the swing starts at x = 0: the tip is under the board, the shaft clear of it
  Tap();
  // Offsets of the people from the board just before the catch's frame: the
  // board moves up within that frame, the people with it.
  std::vector<Vector3> before;
  auto offsets = [&] {
    std::vector<Vector3> o;
    for (auto& p : people) o.push_back(p->transform()->position() - board->transform()->position());
    return o;
  };
  for (int frame = 0; !Caught() && frame < 120; ++frame) {
    before = offsets();
    Frames(1);
  }
  ASSERT_TRUE(Caught()) << "the catching tip never reached the board";
  EXPECT_TRUE(board->GetComponent<Rigidbody>()->isKinematic());
  EXPECT_EQ(hook->hookState, HookController::HookState::Lift);
  EXPECT_EQ(Get<Stage7Controller>("StageController")->stageState, BaseStageController::StageState::CLEAR);
  const std::vector<Vector3> atCatchOffsets = offsets();
  for (size_t k = 0; k < people.size(); ++k) {
    EXPECT_EQ(people[k]->transform()->parent(), board->transform());
    EXPECT_TRUE(people[k]->GetComponent<Rigidbody>()->isKinematic());
    ExpectNear(atCatchOffsets[k], before[k], 1e-3f, "re-parenting keeps the world position");
  }

  const ScreenState atCatch = Variables::screenState;
  Seconds(0.9f);
  EXPECT_EQ(atCatch, ScreenState::Game);
  EXPECT_EQ(Variables::screenState, ScreenState::Game) << "Clear comes a second after the catch, not before";
  Seconds(0.2f);
  EXPECT_EQ(Variables::screenState, ScreenState::Clear);

  // Lifted toward 8 above the tap position (x = 0, y = 0.2), riding along,
  // steadily: the rise's moves still running do not pull it back.
  for (int f = 0; f < 360; ++f) {
    const float y = hook->transform()->position().y;
    Frames(1);
    EXPECT_GE(hook->transform()->position().y, y - 1e-4f) << "frame " << f;
  }
  ExpectNear(hook->transform()->position(), {0, 8.2f, 4}, 0.1f, "lift target");
  EXPECT_GT(board->transform()->position().y, 8.0f);
  for (size_t k = 0; k < people.size(); ++k)
    ExpectNear(offsets()[k], atCatchOffsets[k], 1e-3f, "the people ride with the board");
}

TEST_F(BoardStage, StrikeFailsAtOnceAndReleasesThePeopleHalfASecondLater) {
  board->AddComponent<HookTouchCounter>();
  HoldSwingAt(0.9f);  // the shaft right under the board
  UntilSwing();
  Tap();
  ASSERT_TRUE(FramesUntil([] { return Variables::screenState == ScreenState::Failed; }, 120));
  auto stage = Get<Stage7Controller>("StageController");
  EXPECT_EQ(stage->stageState, BaseStageController::StageState::FAILED);
  for (auto& p : people) {
    EXPECT_TRUE(AnimatorIn(p, "Fall")) << p->name() << " falls at once";
    EXPECT_TRUE(p->GetComponent<BoxCollider>()->enabled()) << "the collider stays until the release";
  }
  EXPECT_FALSE(people[0]->GetComponent<Animator>()->GetBool(PlayerAnimation::IsSittingFloorIdle));

  Seconds(0.4f);
  EXPECT_TRUE(people[0]->GetComponent<BoxCollider>()->enabled());
  Seconds(0.15f);
  for (auto& p : people) {
    EXPECT_FALSE(p->GetComponent<BoxCollider>()->enabled()) << p->name();
    EXPECT_EQ(p->GetComponent<Rigidbody>()->constraints(), RigidbodyConstraints::None) << p->name();
    EXPECT_TRUE(AnimatorIn(p, "Fall")) << "asked to fall again, " << p->name() << " is still falling";
  }

  // The hook goes on up through the frozen board: its tip touches the board
  // too, but the board stays under physics and nothing is lifted.
  Seconds(2.5f);
  EXPECT_GT(board->GetComponent<HookTouchCounter>()->triggers, 0) << "the tip reached the struck board";
  EXPECT_FALSE(board->GetComponent<Rigidbody>()->isKinematic());
  EXPECT_FALSE(Caught());
  EXPECT_EQ(hook->hookState, HookController::HookState::Up);
  EXPECT_EQ(Variables::screenState, ScreenState::Failed);
  EXPECT_EQ(stage->stageState, BaseStageController::StageState::FAILED);
  for (auto& p : people)
    EXPECT_LT(p->transform()->position().y, 1.0f) << p->name() << " dropped out of the scene";
}

TEST_F(BoardStage, ThePosesAreSetOnTheFirstFrameExceptIdle) {
  Frames(2);
  auto sitting = people[0]->GetComponent<Animator>();
  auto standing = people[1]->GetComponent<Animator>();
  EXPECT_TRUE(sitting->GetBool(PlayerAnimation::IsSittingFloorIdle));
  EXPECT_TRUE(AnimatorIn(people[0], "SittingFloorIdle"));
  for (int32_t id :
       {PlayerAnimation::IsLayingDown, PlayerAnimation::IsSittingFloorIdle, PlayerAnimation::IsIdleCrouching,
        PlayerAnimation::IsSittingBenchIdle, PlayerAnimation::IsDance, PlayerAnimation::IsWin,
        PlayerAnimation::IsLose, PlayerAnimation::IsIdle, PlayerAnimation::IsFall})
    EXPECT_FALSE(standing->GetBool(id));
  EXPECT_TRUE(AnimatorIn(people[1], "Idle"));

  // Made kinematic after the constraints are freed, the person still stops moving.
  auto person = people[1]->GetComponent<CommonCharacterController>();
  person->OffConstraints();
  person->OnKinematic();
  person->OffBoxCollider();
  const Vector3 at = people[1]->transform()->position();
  Seconds(1.0f);
  ExpectNear(people[1]->transform()->position(), at, 1e-4f, "a kinematic person does not fall");
}

// Every resting pose through the people's own animator controller: the pose's
// parameter leads to its state on the first frame, the fall to "Fall".
using Pose = PlayerAnimation::CharacterDefaultAnimation;
class PeoplesController : public StageTest,
                          public ::testing::WithParamInterface<std::pair<Pose, const char*>> {};

TEST_P(PeoplesController, ThePoseIsReachedAndLeftForTheFall) {
  const auto [pose, state] = GetParam();
  LoadWith("StageBoard.scene.json", "\"controller\": \"Test/Stage/StagePerson\"",
           "\"controller\": \"Characters/Person\"");
  Handle<GameObject> person = GameObject::Find("Person");
  person->GetComponent<PlayerAnimation>()->characterDefaultAnimation = pose;
  Frames(2);
  auto animator = person->GetComponent<Animator>();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(state));
  const std::optional<int32_t> parameter = PlayerAnimation::PoseParameter(pose);
  EXPECT_EQ(parameter.has_value(), pose != Pose::Idle);
  if (parameter) {
    EXPECT_TRUE(animator->GetBool(*parameter));
  }
  person->GetComponent<PlayerAnimation>()->FallAnimation();
  Frames(1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Fall"));
  if (parameter) {
    EXPECT_FALSE(animator->GetBool(*parameter));
  }
}

INSTANTIATE_TEST_SUITE_P(Poses, PeoplesController,
                         ::testing::Values(std::pair{Pose::Idle, "Idle"},
                                           std::pair{Pose::LayingDown, "LayingDown"},
                                           std::pair{Pose::SittingFloorIdle, "SittingFloorIdle"},
                                           std::pair{Pose::IdleCrouching, "IdleCrouching"},
                                           std::pair{Pose::SittingBenchIdle, "SittingBenchIdle"},
                                           std::pair{Pose::Dance, "Dance"}),
                         [](const auto& param_info) { return std::string(param_info.param.second); });

TEST_F(BoardStage, CatchAndStrikeInOneStepEndTheStageOneWayOnly) {
  // The tip raised level with the top of the shaft, the hook under the
  // board's edge: tip and shaft enter the board in the same physics step.
  Object("Catch")->transform()->SetLocalPosition({0.5f, 1.5f, 0});
  HoldSwingAt(0.35f);
  UntilSwing();
  Tap();
  std::vector<ScreenState> seen{Variables::screenState};
  for (int f = 0; f < 240; ++f) {
    Frames(1);
    if (Variables::screenState != seen.back()) seen.push_back(Variables::screenState);
  }
  ASSERT_EQ(seen.size(), 2u) << "the screen changed more than once";
  EXPECT_NE(seen[1], ScreenState::Game);
}

TEST_F(BoardStage, AFailedOrClearScreenBlocksLaterReports) {
  auto stage = Get<Stage7Controller>("StageController");
  for (ScreenState shown : {ScreenState::Failed, ScreenState::Clear}) {
    Variables::screenState = shown;  // as the debug screen forces it
    stage->UnCollectPosition();
    stage->CollectPosition(board->transform());
    EXPECT_EQ(stage->stageState, BaseStageController::StageState::STAY);
    EXPECT_EQ(Variables::screenState, shown);
    EXPECT_FALSE(Caught());
    Frames(1);
    EXPECT_FALSE(AnimatorIn(people[0], "Fall"));
  }
}

TEST_F(BoardStage, ARetryWithinTheSecondAfterACatchIsNotCleared) {
  UntilSwing();
  Tap();
  ASSERT_TRUE(FramesUntil([&] { return Caught(); }, 120));
  Seconds(0.5f);
  Load("StageBoard.scene.json");  // the retry button reloads the stage
  Variables::screenState = ScreenState::Game;
  Seconds(1.5f);
  EXPECT_EQ(Variables::screenState, ScreenState::Game);
}

TEST_F(BoardStage, AReloadWithinHalfASecondAfterAStrikeLeavesTheNewPeopleAlone) {
  HoldSwingAt(0.9f);
  UntilSwing();
  Tap();
  ASSERT_TRUE(FramesUntil([] { return Variables::screenState == ScreenState::Failed; }, 120));
  Load("StageBoard.scene.json");
  Variables::screenState = ScreenState::Game;
  LogCapture log;
  Seconds(1.0f);
  for (const auto& e : log.Entries()) ADD_FAILURE() << "logged after the reload: " << e.text;
  for (const char* name : {"Person", "Person2"}) {
    EXPECT_TRUE(Get<BoxCollider>(name)->enabled()) << name;
    EXPECT_FALSE(
        GameObject::Find(name)->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Fall"));
  }
}

TEST_F(BoardStage, WithoutPeopleACatchStillClearsAndAStrikeStillFails) {
  auto stage = Get<Stage7Controller>("StageController");
  stage->commonCharacterControllers.clear();
  UntilSwing();
  Tap();
  ASSERT_TRUE(FramesUntil([&] { return Caught(); }, 120));
  Seconds(1.1f);
  EXPECT_EQ(Variables::screenState, ScreenState::Clear);

  Engine::Reset();
  SetUp();
  Get<Stage7Controller>("StageController")->commonCharacterControllers.clear();
  HoldSwingAt(0.9f);
  UntilSwing();
  Tap();
  EXPECT_TRUE(FramesUntil([] { return Variables::screenState == ScreenState::Failed; }, 120));
}

// Stages 11 and 12 follow the same pattern as 7 with their own classes.
class OtherBoardStages : public StageTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OtherBoardStages, CatchThroughTheirOwnBoardClears) {
  const std::string n = GetParam();
  LoadWith("StageBoard.scene.json", "Stage7", "Stage" + n);
  auto hook = Get<HookController>("Hook");
  ASSERT_TRUE(FramesUntil([&] { return hook->hookState == HookController::HookState::Lap; }, 200));
  Get<TapController>("Tap")->Tap();
  ASSERT_TRUE(FramesUntil([&] { return Object("Board")->transform()->parent() == hook->transform(); }, 120));
  EXPECT_EQ(Object("Person")->transform()->parent(), Object("Board")->transform());
  Seconds(1.1f);
  EXPECT_EQ(Variables::screenState, ScreenState::Clear);
}

INSTANTIATE_TEST_SUITE_P(Stages, OtherBoardStages, ::testing::Values("11", "12"));

}  // namespace

// The fall line: people who drop below it while the stage is played fail it
// as a strike would; once the stage has an outcome it changes nothing.
TEST_F(BoardStage, PeopleBelowTheFallLineFailTheStageButNeverUndoACatch) {
  const Handle<FallLine> fallLine = Object("StageController")->AddComponent<FallLine>();
  const float standing = people[0]->transform()->position().y;
  fallLine->fallLineY = standing - 1.0f;  // the people stand above it
  Frames(30);
  EXPECT_EQ(Variables::screenState, ScreenState::Game);

  fallLine->fallLineY = standing + 0.1f;  // as if they had dropped below it
  Frames(1);
  EXPECT_EQ(Variables::screenState, ScreenState::Failed);
  EXPECT_EQ(Get<Stage7Controller>("StageController")->stageState, BaseStageController::StageState::FAILED);
  Frames(2);
  EXPECT_TRUE(AnimatorIn(people[0], "Fall"));
}

TEST_F(BoardStage, AFallLineCrossedAfterTheCatchLeavesTheClear) {
  const Handle<FallLine> fallLine = Object("StageController")->AddComponent<FallLine>();
  fallLine->fallLineY = -100.0f;
  UntilSwing();
  Tap();
  for (int frame = 0; !Caught() && frame < 120; ++frame) Frames(1);
  ASSERT_TRUE(Caught());
  fallLine->fallLineY = 100.0f;  // every person is below it now
  Seconds(1.5f);
  EXPECT_EQ(Variables::screenState, ScreenState::Clear);
}
