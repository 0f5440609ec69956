// Stage 2 (the walker, its drag-to-turn input and the moving bridge), the
// props any stage may use (helicopter, weight) and the camera behaviours
// (following, field-of-view fitting), on their test stages.
#include "engine/core/CreationBatch.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "stage/CameraMoveController.h"
#include "stage/HelicopterController.h"
#include "stage/HorizontalFOVFitter.h"
#include "stage/Stage2Controller.h"
#include "stage/Stage2PlayerController.h"
#include "stage/Stage2TouchController.h"
#include "tests/stage/StageTestSupport.h"

namespace {

class WalkerStage : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    Load("StageWalker.scene.json");
  }
  // Moves the pointer (pixels); seen from the next frame on.
  static void Pointer(InputEvent::Type type, float x, float y) {
    InputEvent e;
    e.type = type;
    e.position = Vector2(x, y);
    Input::QueueEvent(e);
    // Stepping a frame right after queueing lets the handler that a test calls next read the new
    // pointer position. Every pointer move therefore also advances the stage by 1/60 s.
    Frames(1);
  }
  // Maps an angle from 0..360 to -180..180, so that a turn below zero can be compared directly:
  // 340 becomes -20, while 180 stays 180.
  static float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }
  static float FigureZ() { return Object("Figure")->transform()->eulerAngles().z; }
};

TEST_F(WalkerStage, TheWalkerWalksFromItsFirstFrame) {
  auto walker = Get<Stage2PlayerController>("Walker");
  EXPECT_EQ(walker->playerState, Stage2PlayerController::PlayerState::Stay);
  Frames(1);
  EXPECT_EQ(walker->playerState, Stage2PlayerController::PlayerState::Walk);
  // Taken after the first frame, when the walker is already in Walk, so the distance covers
  // exactly the next 120 frames: 0.5 * 2 = 1 unit.
  const Vector3 at = Object("Walker")->transform()->position();
  Seconds(2.0f);
  ExpectNear(Object("Walker")->transform()->position(), at + Vector3(1.0f, 0, 0), 1e-3f,
             "0.5 units a second along +x");
}

TEST_F(WalkerStage, ADragOf30PixelsToTheLeftTurnsTheFigureBy30Degrees) {
  auto touch = Get<Stage2TouchController>("Touch");
  Pointer(InputEvent::Type::PointerDown, 500, 900);
  touch->OnTouch();
  EXPECT_NEAR(FigureZ(), 0.0f, 1e-3f) << "a touch alone does not turn";
  // Each drag turns by the pixels moved since the last point, one degree per pixel: 500 to 490
  // gives 10 and 490 to 470 gives 20, 30 in all. The 5-pixel rises in y add nothing.
  Pointer(InputEvent::Type::PointerMove, 490, 905);
  touch->OnDrag();
  Pointer(InputEvent::Type::PointerMove, 470, 910);
  touch->OnDrag();
  EXPECT_NEAR(FigureZ(), 30.0f, 1e-3f);
  // The last point is carried along by every drag. If it stayed at the touch-down point, the
  // second drag would count the first 10 pixels again and end at 40 degrees.
  EXPECT_EQ(touch->beforePoint, Vector2(470, 910));
  Pointer(InputEvent::Type::PointerUp, 470, 910);
  touch->OffTouch();
  EXPECT_NEAR(FigureZ(), 30.0f, 1e-3f) << "released where it last moved: no turn";

  // A second touch starts from its own point and keeps the turn reached so far: 470 to 520 is 50
  // to the right, and 30 - 50 = -20.
  Pointer(InputEvent::Type::PointerDown, 470, 910);
  touch->OnTouch();
  Pointer(InputEvent::Type::PointerMove, 520, 910);
  touch->OnDrag();
  EXPECT_NEAR(Signed(FigureZ()), -20.0f, 1e-3f) << "50 pixels to the right: 50 degrees back";
}

TEST_F(WalkerStage, TheBridgeWaitsTwoSecondsThenGoesBackAndForth) {
  const Vector3 start = Object("Bridge")->transform()->position();
  // The checks fall at 2, 5, 8 and 11 s. The wait happens only once: with another pause at the far
  // end the bridge could not be back at 8 s.
  Seconds(2.0f);
  ExpectNear(Object("Bridge")->transform()->position(), start, 1e-3f, "still waiting");
  Seconds(3.0f);
  ExpectNear(Object("Bridge")->transform()->position(), {5, 0, 0}, 1e-2f, "there after 3 s");
  Seconds(3.0f);
  ExpectNear(Object("Bridge")->transform()->position(), start, 1e-2f, "back after 3 more");
  Seconds(3.0f);
  ExpectNear(Object("Bridge")->transform()->position(), {5, 0, 0}, 1e-2f, "and again");
}

class PropsStage : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    Load("StageProps.scene.json");
  }
};

TEST_F(PropsStage, TheHelicopterSpinsAboutXFromZeroAndFallsWhenReleased) {
  const Vector3 placed = Object("Helicopter")->transform()->eulerAngles();
  // A precondition of the test: were the helicopter placed at x = 0, the check after the first
  // frame could not tell a start from zero from a start at the placed angle.
  ASSERT_NEAR(placed.x, 30.0f, 1e-3f);
  Frames(1);
  const Vector3 first = Object("Helicopter")->transform()->eulerAngles();
  // One frame at 90 degrees a second is 1.5 degrees; counted on from the placed angle it would be
  // 31.5.
  EXPECT_NEAR(first.x, 90.0f * kFrame, 1e-3f) << "from 0, not from the placed 30 degrees";
  EXPECT_NEAR(first.y, placed.y, 1e-3f);
  EXPECT_NEAR(first.z, placed.z, 1e-3f);
  Seconds(0.5f);
  // 31 frames: the single one above and the 30 of the half second, so 46.5 degrees.
  EXPECT_NEAR(Get<HelicopterController>("Helicopter")->angle, 90.0f * 31 * kFrame, 1e-2f);

  const float y = Object("Helicopter")->transform()->position().y;
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(Object("Helicopter")->transform()->position().y, y) << "held while kinematic";
  Get<HelicopterController>("Helicopter")->FallHelicopter();
  Seconds(1.0f);
  // A free fall of 1 s under ordinary gravity covers nearly 5 units, so a drop of 2 leaves ample
  // room.
  EXPECT_LT(Object("Helicopter")->transform()->position().y, y - 2.0f);
}

TEST_F(PropsStage, TheWeightIsLaunchedByItsImpulseOnItsFirstFrame) {
  Frames(2);
  // 2 kg, (4, 6, 0) N s: 2 m/s along x and 3 m/s up, less what gravity took since.
  const Vector3 v = Get<Rigidbody>("Weight")->velocity();
  EXPECT_NEAR(v.x, 2.0f, 1e-3f);
  // Gravity of 9.81 takes about 0.33 m/s over two frames, leaving some 2.67. The bounds accept
  // that loss but would reject an impulse that was missing or applied twice.
  EXPECT_NEAR(v.y, 3.0f, 0.5f);
  EXPECT_GT(v.y, 2.5f);
}

TEST_F(PropsStage, TheCameraIsAtItsOffsetFromTheRunnerInEveryFrame) {
  // Checked after every single frame because a camera placed before the runner's move would trail
  // by one step, which a comparison at the end alone might not show.
  for (int f = 0; f < 30; ++f) {
    Frames(1);
    ExpectNear(Object("Main Camera")->transform()->position(),
               Object("Runner")->transform()->position() + Vector3(0, 3, -8), 1e-5f,
               "frame " + std::to_string(f));
  }
}

// A screen size in pixels and the vertical field of view, in degrees, that the fitter should
// choose for it.
struct FovCase {
  int32_t width, height;
  float verticalFov;
};

class FovFitting : public PropsStage, public ::testing::WithParamInterface<FovCase> {};

TEST_P(FovFitting, KeepsTheReferenceWidthOfView) {
  const FovCase c = GetParam();
  // Set before the frame is stepped, so that the fitter works with the new size in that frame.
  Screen::SetResolution(c.width, c.height);
  Frames(1);
  // The width of view is held and the height adapts. tan(30°) * 0.5625 = 0.3248 is half the
  // reference width; divided by the aspect 1080 / 2400 = 0.45 it gives 0.7217, the tangent of
  // 35.82°, so 71.64° in full.
  EXPECT_NEAR(Get<Camera>("Main Camera")->fieldOfView, c.verticalFov, 0.01f);
  EXPECT_NEAR(HorizontalFOVFitter::CalcHorizontalFOV(60.0f, 1242.0f / 2208.0f), 35.98f, 0.01f);

  // Switched off during play: the base field of view comes back the next frame.
  Get<HorizontalFOVFitter>("Main Camera")->_isDisable = true;
  Frames(1);
  EXPECT_FLOAT_EQ(Get<Camera>("Main Camera")->fieldOfView, 60.0f);
}

TEST_F(StageTest, AFovFitterWithoutAReferenceSizeSaysSoAndKeepsTheFieldOfView) {
  Handle<GameObject> go = GameObject::Create("Camera");
  go->AddComponent<Camera>()->fieldOfView = 50.0f;
  {
    CreationBatch batch;
    // A height of 0 would make width over height a division by zero. The field is set while the
    // batch is still open, before Commit.
    go->AddComponent<HorizontalFOVFitter>()->_baseAspect = Vector2(1242, 0);
    // Opened after the component is added and its field set, so the one message counted must come
    // from Commit.
    LogCapture log;
    batch.Commit();
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(
        log.Entries()[0].text,
        "Camera: HorizontalFOVFitter._baseAspect must be a width and a height above 0 (got 1242.000000 x "
        "0.000000); the camera keeps its field of view");
  }
  // Frames are run as well, to show that the fitter leaves the camera alone during play and not
  // just at the start.
  Frames(2);
  EXPECT_FLOAT_EQ(go->GetComponent<Camera>()->fieldOfView, 50.0f);
}

// The first screen has the reference aspect, as 1080 / 1920 = 1242 / 2208, and keeps 60 degrees.
// The second is narrower and needs a larger vertical angle; the third is wider and needs a smaller
// one.
INSTANTIATE_TEST_SUITE_P(Screens, FovFitting,
                         ::testing::Values(FovCase{1080, 1920, 60.0f}, FovCase{1080, 2400, 71.64f},
                                           FovCase{1536, 2048, 46.83f}));

}  // namespace
