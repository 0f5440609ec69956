/*
 * Steps an Animator through frames of fixed length against a small JSON controller, then reads
 * back its state, the sampled pose and the root motion. The fixture builds a Person object with a
 * Hips child, and the tests set parameters or call Play, advance frames, and compare the results
 * with values worked out from the clip lengths. The last two tests need no fixture: one feeds
 * malformed controllers to the parser, the other pins down the name hash.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "tests/FreshEngineTest.h"

namespace {

// Ten frames make one pass of a 1 s clip, so every expected normalized time below follows from the
// number of frames stepped.
constexpr float kFrame = 0.1f;

// Idle (loops, 1 s) --isLaying--> Laying; Laying --!isLaying--> Idle; Fall only by Play.
// The "Hips" bone moves 0 -> 1 along x over Idle's second; the root walks 2 units
// forward per pass of Walk.
const char* kController = R"({
  "name": "Person",
  "parameters": [{"name": "isLaying"}, {"name": "isDance", "default": false}],
  "layers": [{
    "name": "Base Layer", "defaultState": "Idle",
    "states": [
      {"name": "Idle", "clip": {"length": 1.0, "loop": true,
        "tracks": [{"path": "Hips", "position": [[0, 0, 0, 0], [1, 1, 0, 0]]}]}},
      {"name": "Laying", "clip": {"length": 0.5,
        "tracks": [{"path": "Hips", "euler": [[0, 0, 0, 90]]}]}},
      {"name": "Fall", "clip": {"length": 2.0}},
      {"name": "Walk", "clip": {"length": 1.0, "loop": true,
        "tracks": [{"path": "", "position": [[0, 0, 0, 0], [1, 0, 0, 2]]}]}}
    ],
    "transitions": [
      {"from": "Idle", "to": "Laying", "conditions": [{"parameter": "isLaying", "value": true}]},
      {"from": "Laying", "to": "Idle", "conditions": [{"parameter": "isLaying", "value": false}]}
    ]
  }]
})";

// Samples rootPosition inside the callback and leaves the transform alone. It has to sit on the
// Animator's own object, because GetComponent looks there.
struct MoveRecorder : Script, AnimatorMoveReceiver {
  std::vector<Vector3> roots;
  void OnAnimatorMove() override { roots.push_back(GetComponent<Animator>()->rootPosition()); }
};

// The child must be named Hips, since the clips' track paths are names below the Animator's
// object; the empty path in Walk means that object itself. The base SetUp runs before any object
// is created.
class AnimatorTest : public FreshEngineTest {
 protected:
  void SetUp() override {
    FreshEngineTest::SetUp();
    person = GameObject::Create("Person");
    hips = GameObject::Create("Hips");
    hips->transform()->SetParent(person->transform(), false);
    animator = person->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(
        AnimatorController::FromJson(nlohmann::json::parse(kController), "test"));
  }

  void Frames(int n) {
    for (int k = 0; k < n; ++k) Engine::Frame(kFrame);
  }

  Handle<GameObject> person, hips;
  Handle<Animator> animator;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndSamplesItsClip) {
  Frames(5);
  const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Idle"));
  EXPECT_TRUE(info.IsName("Base Layer.Idle"));
  EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.Idle"));
  // Five frames of 0.1 s in a 1 s clip give 0.5, so the first frame after the controller is set
  // already advances time. Hips, halfway between its keys at x 0 and 1, stands at 0.5.
  EXPECT_NEAR(info.normalizedTime, 0.5f, 1e-5f);
  EXPECT_NEAR(hips->transform()->localPosition().x, 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, BooleanParametersDriveTransitionsByIdentifier) {
  Frames(1);
  // Set by hash and read by name: both must reach the same parameter.
  animator->SetBool(Animator::StringToHash("isLaying"), true);
  EXPECT_TRUE(animator->GetBool("isLaying"));
  // One frame is enough to take the transition and to pose Hips from the new state's clip. That
  // clip has a single key, whose 90 degrees hold wherever the clip is sampled.
  Frames(1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Laying"));
  EXPECT_NEAR(hips->transform()->localEulerAngles().z, 90.0f, 1e-3f);
  animator->SetBool("isLaying", false);
  Frames(1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, UnknownParametersAndStatesWarnAndChangeNothing) {
  LogCapture log;
  animator->SetBool("noSuchParameter", true);
  animator->Play("NoSuchState");
  Frames(1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  // The comparison adds 1 for each warning, so the total of 2 means one for each bad call and none
  // from the frame that follows.
  int warnings = 0;
  for (const auto& e : log.Entries()) warnings += e.level == LogLevel::Warning;
  EXPECT_EQ(warnings, 2);
}

TEST_F(AnimatorTest, PlayJumpsAtOnceToAStateAtANormalizedTime) {
  animator->Play(Animator::StringToHash("Base Layer.Fall"), 0, 0.25f);
  // Read before any frame is stepped, which shows that Play switches state immediately instead of
  // waiting for the next update.
  AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Fall"));
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.25f);
  Frames(1);  // 0.1 s of a 2 s clip
  info = animator->GetCurrentAnimatorStateInfo(0);
  // 0.25 + 0.1 / 2.0 = 0.3.
  EXPECT_NEAR(info.normalizedTime, 0.3f, 1e-5f);
  // Playing the current state again without a time keeps its time.
  animator->Play("Fall");
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-5f);
  // The first layer that has the state is used when no layer is given.
  animator->Play("Idle", -1, 0.5f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

// The yaw of 90 degrees turns Walk's 2 units along z into world +x, so one 0.1 s frame carries the
// root from 10 to 10.2.
TEST_F(AnimatorTest, RootPositionCarriesTheFramesMotionToReceivers) {
  auto recorder = person->AddComponent<MoveRecorder>();
  person->transform()->SetPosition({10, 0, 0});
  person->transform()->SetEulerAngles({0, 90, 0});  // local forward is world +x
  animator->Play("Walk", 0, 0.0f);
  Frames(2);
  ASSERT_EQ(recorder->roots.size(), 2u);
  // 2 units per second forward: 0.2 units per frame, and nothing moved the object.
  EXPECT_NEAR(recorder->roots[0].x, 10.2f, 1e-4f);
  // Again 10.2 and not 10.4: the frame's motion is added to the object's present position, which
  // the recorder never changed.
  EXPECT_NEAR(recorder->roots[1].x, 10.2f, 1e-4f);
  EXPECT_EQ(person->transform()->position().x, 10.0f);
}

// The second object has no Hips child, yet it takes the controller and reports its one layer. No
// frame is stepped, so the track path is not exercised there.
TEST_F(AnimatorTest, ControllerAndAvatarAreAssignableAndShared) {
  auto avatar = std::make_shared<Avatar>(Avatar{"PersonAvatar"});
  animator->SetAvatar(avatar);
  Handle<GameObject> other = GameObject::Create("Other");
  Handle<Animator> copy = other->AddComponent<Animator>();
  copy->SetRuntimeAnimatorController(animator->runtimeAnimatorController());
  copy->SetAvatar(animator->avatar());
  EXPECT_EQ(copy->runtimeAnimatorController(), animator->runtimeAnimatorController());
  EXPECT_EQ(copy->avatar()->name, "PersonAvatar");
  EXPECT_EQ(copy->layerCount(), 1);
}

// Each message is only a fragment to search for, and the source name passed to FromJson must
// appear in the error as well.
TEST(AnimatorControllerFile, MalformedControllersNameWhatIsWrong) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"layers": []})", "layers must be a non-empty array"},
      {R"({"layers": [{"states": [{"name": "A"}], "defaultState": "B"}]})", "does not have"},
      {R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})", "repeats the state"},
      {R"({"layers": [{"states": [{"name": "A"}],
           "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "x"}]}]}]})",
       "unknown parameter"},
      {R"({"layers": [{"states": [{"name": "A", "clip": {"length": 0}}]}]})", "length must be greater"},
      {R"({"layers": [{"states": [{"name": "A", "clip": {"tracks": [{"position": [[1, 0, 0, 0], [0, 0, 0, 0]]}]}}]}]})",
       "earlier than the key before it"},
      {R"({"layers": [{"states": [{"name": "A", "clip": "Clips/Missing"}]}]})", "cannot be found"},
  };
  for (const Case& c : cases) {
    try {
      AnimatorController::FromJson(nlohmann::json::parse(c.json), "person.controller.json");
      // Reached only when FromJson returns normally. A syntax error in a case's own JSON throws a
      // different exception type, which escapes the catch and fails the test instead of passing
      // unnoticed.
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("person.controller.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(AnimatorHash, IsTheCrc32OfTheName) {
  EXPECT_EQ(Animator::StringToHash(""), 0);
  // This is the standard check value of CRC-32. Its top bit is set, so the signed hash is negative
  // and must be cast before comparing.
  EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("123456789")), 0xCBF43926u);
}

}  // namespace
