// The swipe cutter and its trail, in headless runs of small rope scenes.
#include <cmath>
#include <vector>

#include "SlicingTestSupport.h"
#include "cutting/core/CutterPlane.h"
#include "cutting/cutter/Cutter.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ObjectTemplates.h"
#include "slicing/Animation_seq.h"
#include "slicing/CutterController.h"
#include "slicing/RopeController.h"

namespace {

using namespace SlicingTesting;

struct SeenCut {
  std::string rope;
  Vector3 worldNormal;
};

class SwipeCutter : public SceneTest {
 protected:
  void LoadAndSettle(const std::string& scene) {
    Load(scene);
    Step(30);
    const Handle<Scindra::Cutter> cutter = GameObject::Find("Swipe Cutter")->GetComponent<Scindra::Cutter>();
    cutter->OnCutted +=
        [this](const std::vector<Handle<GameObject>>& pieces, const Scindra::CutterPlane& plane) {
          // The piece stands where the rope's mesh object stood: its rotation
          // takes the plane's mesh-space normal to the world.
          const Handle<Transform> piece = pieces[0]->transform();
          seen.push_back({piece->parent()->name(), piece->TransformDirection(plane.Normal())});
        };
  }
  std::vector<SeenCut> seen;
};

struct NormalCase {
  const char* what;
  Vector3 from, to;
};

TEST_F(SwipeCutter, ThePlaneContainsTheSwipeAndTheViewAxis) {
  const NormalCase cases[] = {
      {"left to right", {-1.5f, 1.6f, 0}, {1.5f, 1.6f, 0}},
      {"right to left, rising", {1.5f, 1.2f, 0}, {-1.5f, 2.2f, 0}},
      {"top to bottom beside the rope's axis", {0.04f, 2.8f, 0}, {0.04f, 0.4f, 0}},
  };
  for (const NormalCase& c : cases) {
    SetUp();
    seen.clear();
    LoadAndSettle("OneRope.scene.json");
    Swipe(c.from, c.to);
    Step();
    ASSERT_EQ(seen.size(), 1u) << c.what;
    const Vector3 expected = Vector3::Cross(c.to - c.from, Vector3(0, 0, 1)).normalized();
    EXPECT_NEAR(Vector3::Dot(seen[0].worldNormal.normalized(), expected), 1.0f, 1e-3f) << c.what;
    TearDown();
  }
}

TEST_F(SwipeCutter, ASwipeAcrossTwoRopesCutsBothWithOneNormal) {
  LoadAndSettle("TwoRopes.scene.json");
  Swipe({-1.5f, 1.6f, 0}, {1.5f, 1.4f, 0});
  Step();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].rope, seen[1].rope);
  EXPECT_NEAR(Vector3::Dot(seen[0].worldNormal.normalized(), seen[1].worldNormal.normalized()), 1.0f, 1e-4f);
}

TEST_F(SwipeCutter, TapsMissesAndPiecesCutNothingAndLogNoError) {
  LoadAndSettle("OneRope.scene.json");
  LogCapture log;
  Swipe({0, 1.6f, 0}, {0, 1.6f, 0});        // a tap on the rope
  Swipe({1.0f, 2.5f, 0}, {2.0f, 2.0f, 0});  // beside it
  Step(2);
  EXPECT_TRUE(seen.empty());
  Swipe({-1.5f, 1.6f, 0}, {1.5f, 1.6f, 0});
  Step();
  ASSERT_EQ(seen.size(), 1u);
  // Across both pieces: their bones belong to no rope any more, and the rope
  // itself is cut.
  Swipe({-1.5f, 2.4f, 0}, {1.5f, 2.4f, 0});
  Swipe({-1.5f, 0.8f, 0}, {1.5f, 0.8f, 0});
  Step(70);
  EXPECT_EQ(seen.size(), 1u);
  for (const LogCapture::Entry& e : log.Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

class SwipeTrail : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    cutterObject = Object::Instantiate(ObjectTemplates::Load("Slicing/SwipeCutter"));
    trail = cutterObject->GetComponentInChildren<Animation_seq>(true);
    Step();  // Start hides the trail
  }
  // One frame of exactly one physics step.
  static void PhysicsStep() { Engine::Frame(Time::fixedDeltaTime()); }
  Handle<GameObject> cutterObject;
  Handle<Animation_seq> trail;
};

TEST_F(SwipeTrail, EachFrameShowsForTwoStepsAndTheTrailHidesOnTheSeventeenth) {
  ASSERT_TRUE(trail);
  ASSERT_EQ(trail->frames.size(), 8u);
  EXPECT_FALSE(trail->gameObject()->activeSelf());
  EXPECT_EQ(trail->frameIndex, 20);
  trail->SetAnimation({-1, 2, 0}, {2, -2, 0});
  const std::shared_ptr<Material> material = trail->rendererMy->sharedMaterial();
  for (int step = 1; step <= 16; ++step) {
    PhysicsStep();
    ASSERT_TRUE(trail->gameObject()->activeSelf()) << "step " << step;
    EXPECT_EQ(material->GetTexture("_MainTex"), trail->frames[static_cast<size_t>((step - 1) / 2)])
        << "step " << step;
  }
  PhysicsStep();
  EXPECT_FALSE(trail->gameObject()->activeSelf());
}

TEST_F(SwipeTrail, TheQuadLiesAlongTheSwipeFacingTheCamera) {
  const Vector3 start(-1, 2, 0), end(2, -2, 0);  // 5 units long
  trail->SetAnimation(start, end);
  const Handle<Transform> t = trail->transform();
  EXPECT_NEAR(t->localScale().x, 5.0f / 7.0f, 1e-5f);
  EXPECT_EQ(t->localScale().y, 1.0f);
  EXPECT_NEAR((t->position() - Vector3(0.5f, 0, 0)).magnitude(), 0.0f, 1e-5f);
  // Local x runs along the swipe (from its end to its start), the face
  // (local +y) looks at the camera on the negative z axis.
  EXPECT_NEAR(Vector3::Dot(t->right(), (start - end).normalized()), 1.0f, 1e-4f);
  EXPECT_NEAR(Vector3::Dot(t->up(), Vector3(0, 0, -1)), 1.0f, 1e-4f);
}

TEST_F(SwipeTrail, ATrailShownWithoutASwipeHidesAtItsFirstStep) {
  trail->gameObject()->SetActive(true);
  PhysicsStep();
  EXPECT_FALSE(trail->gameObject()->activeSelf());
}

}  // namespace
