// How the hook moves: the start, the swing, the rise after a tap and its
// rebasing by a second tap, an early tap that the start of the swing must
// not undo. Run on the board test stage with the board moved out of the way.
#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "stage/HookController.h"
#include "stage/TapController.h"
#include "tests/stage/StageTestSupport.h"

namespace {

class HookMotion : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    Load("StageBoard.scene.json");
    // Nothing for the hook to meet: the board and its people far to the side.
    for (const char* name : {"Board", "Person", "Person2"}) {
      Handle<GameObject> go = Object(name);
      go->transform()->SetPosition(go->transform()->position() + Vector3(50, 0, 0));
    }
    hook = Get<HookController>("Hook");
  }
  Vector3 At() const { return hook->transform()->position(); }
  void Tap() { Get<TapController>("Tap")->Tap(); }

  Handle<HookController> hook;
};

TEST_F(HookMotion, StartsOneSecondInMovesToItsWorkingPositionThenSwings) {
  Seconds(0.9f);
  EXPECT_EQ(hook->hookState, HookController::HookState::Stay);
  ExpectNear(At(), {0, -1, 4}, 1e-5f, "waiting below");
  Seconds(1.05f);
  ExpectNear(At(), {0, 0.2f, 4}, 0.02f, "at the working position after the 1 s move");
  ASSERT_TRUE(FramesUntil([&] { return hook->hookState == HookController::HookState::Lap; }, 10));
  float low = 0, high = 0;
  for (int f = 0; f < 300; ++f) {  // 5 s: more than one period of 2 pi / 1.5 s
    Frames(1);
    const Vector3 p = At();
    EXPECT_NEAR(p.x, 1.3f * std::sin(hook->lapTime), 1e-4f);
    EXPECT_FLOAT_EQ(p.y, 0.2f);
    low = std::min(low, p.x);
    high = std::max(high, p.x);
  }
  EXPECT_NEAR(low, -1.3f, 0.01f);
  EXPECT_NEAR(high, 1.3f, 0.01f);
}

struct MotionCase {
  const char* name;
  float tapAfter;        // seconds after the first frame (the swing starts at 2)
  float secondTapAfter;  // seconds after the first tap; < 0: none
};

class HookRise : public HookMotion, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(HookRise, RisesSteadilyToSixAboveTheLastTap) {
  const MotionCase c = GetParam();
  hook->initPosition.x = 0.7f;  // a swing held at x = 0.7
  hook->lapWidth = 0.0f;
  Seconds(c.tapAfter);
  Vector3 tappedAt = At();
  Tap();
  ExpectNear(hook->liftStartPosition, tappedAt, 1e-5f, "the rise is measured from the tap");
  if (c.secondTapAfter >= 0) {
    Seconds(c.secondTapAfter);
    EXPECT_GT(At().y, tappedAt.y + 0.5f) << "rising before the second tap";
    tappedAt = At();
    Tap();
  }
  const Vector3 target = tappedAt + Vector3(0, 6, 0);
  float last = At().y;
  for (int f = 0; f < 420; ++f) {  // 7 s
    Frames(1);
    EXPECT_GE(At().y, last - 1e-4f) << "frame " << f << ": nothing pulls the rising hook back down";
    EXPECT_NEAR(At().x, tappedAt.x, 0.02f)
        << "frame " << f << ": neither the swing nor the start move takes over";
    last = At().y;
  }
  EXPECT_EQ(hook->hookState, HookController::HookState::Up) << "the swing never took over";
  ExpectNear(At(), target, 0.05f, "close to the rise target");
  EXPECT_LE(At().y, target.y + 1e-3f) << "never past it";
  ExpectNear(hook->GetComponent<Rigidbody>()->position(), At(), 1e-4f, "moved through the rigid body");
}

INSTANTIATE_TEST_SUITE_P(
    Taps, HookRise,
    ::testing::Values(MotionCase{"DuringTheSwingAtX07", 3.0f, -1},  // toward (0.7, 6.2, 4)
                      MotionCase{"SecondTapRebases", 3.0f, 0.5f},
                      MotionCase{"BeforeTheHookStarts", 0.5f, -1},   // from (0, -1, 4)
                      MotionCase{"DuringTheMoveToWork", 1.5f, -1}),  // Init's move must give way
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(HookMotion, TapDuringTheSwingAtX07HeadsFor062) {
  hook->initPosition.x = 0.7f;
  hook->lapWidth = 0.0f;
  Seconds(3.0f);
  Tap();
  Seconds(7.0f);
  ExpectNear(At(), {0.7f, 6.2f, 4}, 0.05f, "the rise target of a tap at x = 0.7");
}

}  // namespace
