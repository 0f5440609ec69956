// The wobble of stages 9 and 10: started by every catch report, even one
// that comes after the stage failed; rocking within the band about the
// wobble object's position; trembling in place when it starts outside it.
#include <algorithm>

#include "engine/math/Quaternion.h"
#include "stage/Stage10Controller.h"
#include "stage/Stage9Controller.h"
#include "stage/WobbleController.h"
#include "tests/stage/StageTestSupport.h"

namespace {

// Runs each test once per stage number over one scene file: stage 9 loads it as it stands, stage
// 10 with "Stage9" exchanged for "Stage10". SetUp finds the hook, the crane's wobble and the sign
// it rocks. The tests then step frames and read the sign's tilt.
class WobbleStage : public HookStageTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    HookStageTest::SetUp();
    const std::string n = GetParam();
    if (n == "9") {
      Load("StageWobble.scene.json");
    } else {
      LoadWith("StageWobble.scene.json", "Stage9", "Stage" + n);
    }
    hook = Get<HookController>("Hook");
    wobble = Get<WobbleController>("Crane");
    sign = Object("Sign")->transform();
  }
  float Tilt() const { return WobbleController::SignedTiltZ(*sign); }

  Handle<WobbleController> wobble;
  Handle<Transform> sign;
};

TEST_P(WobbleStage, ACatchStartsARockWithinTheBandAboutTheCrane) {
  Seconds(1.5f);
  EXPECT_FALSE(wobble->isMove());
  EXPECT_FLOAT_EQ(Tilt(), 0.0f);
  UntilSwing();
  Tap();
  ASSERT_TRUE(FramesUntil([&] { return IsOnHook(Object("Board")); }, 120));
  EXPECT_TRUE(wobble->isMove());
  const Vector3 pivot = Object("Crane")->transform()->position();
  // Measured before the loop: a turn about the crane leaves this distance unchanged, a drift would
  // not.
  const float arm = Vector3::Distance(sign->position(), pivot);
  float low = 0, high = 0;
  int reversals = 0;
  // Zero means no step yet, so the first step cannot count as a reversal.
  float previousStep = 0;
  // Starting from 0, a peak of 5.25 is reached after about 21 steps of 0.25, and each full swing
  // of 10.5 degrees takes about 42 more.
  for (int f = 0; f < 300; ++f) {
    const float before = Tilt();
    Frames(1);
    const float step = Tilt() - before;
    EXPECT_NEAR(std::abs(step), 0.25f, 1e-3f) << "frame " << f;
    if (previousStep != 0 && (step > 0) != (previousStep > 0)) ++reversals;
    previousStep = step;
    low = std::min(low, Tilt());
    high = std::max(high, Tilt());
    EXPECT_NEAR(Vector3::Distance(sign->position(), pivot), arm, 1e-4f) << "turns about the crane";
  }
  EXPECT_GE(high, 5.0f);
  // The rock may pass the 5 degree limit by one step, 5 + 0.25, before it turns back.
  EXPECT_LE(high, 5.25f + 1e-3f);
  EXPECT_LE(low, -5.0f);
  EXPECT_GE(low, -5.25f - 1e-3f);
  EXPECT_GE(reversals, 5);  // 300 frames at 0.25 degrees: about 7 swings of 10.5 degrees
}

TEST_P(WobbleStage, ACatchAfterTheStageFailedStillStartsTheWobble) {
  UntilSwing();
  // Set between the swing and the tap, so that the catch is reported to a stage that has already
  // failed.
  Variables::screenState = ScreenState::Failed;
  Tap();
  ASSERT_TRUE(FramesUntil([&] { return wobble->isMove(); }, 120));
  EXPECT_FALSE(IsOnHook(Object("Board"))) << "the late catch itself changes nothing";
  // Ten steps of 0.25 make 2.5 degrees; the tolerance leaves room for one step more or less.
  Frames(10);
  EXPECT_EQ(Variables::screenState, ScreenState::Failed);
  EXPECT_NEAR(Tilt(), 2.5f, 0.3f);
}

TEST_P(WobbleStage, ATargetTiltedBeyondTheBandOnlyTrembles) {
  sign->SetRotation(Quaternion::Euler(0, 0, 10));
  wobble->SetIsMove(true);
  // Sixty steps in one direction would move the sign 15 degrees, so staying within one step of 10
  // shows that it turns back each time.
  for (int f = 0; f < 60; ++f) {
    Frames(1);
    EXPECT_GE(Tilt(), 9.75f - 1e-3f);
    EXPECT_LE(Tilt(), 10.25f + 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Stages, WobbleStage, ::testing::Values("9", "10"));

}  // namespace
