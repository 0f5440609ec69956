// The blade, the slicer and the cut sequencer in a headless run of a small
// scene: a blade moved by hand through a floating box.
#include <cmath>

#include "SlicingTestSupport.h"
#include "cutting/cutter/CutterTarget.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "slicing/Blade.h"
#include "slicing/Slicer.h"
#include "slicing/SlicerCutSequencer.h"

namespace {

using namespace SlicingTesting;
using Scindra::Demo::Blade;
using Scindra::Demo::Slicer;
using Scindra::Demo::SlicerCutSequencer;

class BladeRun : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    Load("BladeRow.scene.json");
    Step();
    blade = GameObject::Find("Blade")->GetComponent<Blade>();
    box = GameObject::Find("Box")->GetComponent<Slicer>();
  }
  // Moves the blade by `dx` a frame until `done` or `frames` frames.
  void Sweep(
      float dx, int frames, const std::function<bool()>& done = [] { return false; }) {
    for (int i = 0; i < frames && !done(); ++i) {
      blade->transform()->SetPosition(blade->transform()->position() + Vector3(dx, 0, 0));
      Step();
    }
  }
  Handle<Blade> blade;
  Handle<Slicer> box;
};

TEST_F(BladeRun, TheSquaredSpeedMeetsTheThresholdAndTheNormalIsMotionCrossForward) {
  struct Case {
    float frameTime, move;
    bool canCut;
  };
  // Exactly 2 units/second against a threshold of 4 (squared speed) cuts.
  const Case cases[] = {{0.25f, 0.5f, true}, {0.25f, 0.49f, false}, {0.25f, 1.0f, true}};
  for (const Case& c : cases) {
    blade->transform()->SetPosition(blade->transform()->position() + Vector3(c.move, 0, 0));
    Engine::Frame(c.frameTime);
    EXPECT_EQ(blade->CanCut(), c.canCut) << c.move << " in " << c.frameTime << " s";
  }
  const Vector3 n = blade->CutNormal();
  EXPECT_NEAR((n - Vector3(0, -1, 0)).magnitude(), 0.0f, 1e-5f);
  // A frame of no time keeps the last velocity instead of dividing by zero.
  Engine::Frame(0.0f);
  EXPECT_TRUE(std::isfinite(blade->Velocity().x));
  EXPECT_TRUE(blade->CanCut());
}

TEST_F(BladeRun, ASlicerWarmsUpBeforeItCanBeCut) {
  const Handle<GameObject> fresh = GameObject::Create("Fresh");
  const Handle<Slicer> slicer = fresh->AddComponent<Slicer>();
  EXPECT_FALSE(slicer->CanCut());
  Step(5);  // 5/60 s < 0.1 s
  EXPECT_FALSE(slicer->CanCut());
  Step(2);
  EXPECT_TRUE(slicer->CanCut());
  slicer->SetCanCut(false);
  EXPECT_FALSE(slicer->CanCut());
}

TEST_F(BladeRun, ARefusedRequestReArmsTheSlicer) {
  // A target without a mesh transform: the cutter refuses at once.
  box->CutTarget()->SetMesh({});
  const Handle<GameObject> meshless = GameObject::Create("Meshless");
  box->SetCutTarget(meshless->AddComponent<Scindra::CutterTarget>());
  Step(10);
  LogCapture log;
  Sweep(0.1f, 30);
  EXPECT_FALSE(box->Iscutting());
  EXPECT_FALSE(box->IsCutted());
  EXPECT_TRUE(blade->Sequencers().empty());
}

TEST_F(BladeRun, PiecesDriftApartFadeAndGoAndARecutJoinsTheSameSequence) {
  Step(10);
  box->SetVelocity({1, 0, 0});
  // 6 units/second to the right, through the box.
  Sweep(0.1f, 40, [&] { return !blade->Sequencers().empty(); });
  ASSERT_EQ(blade->Sequencers().size(), 1u);
  const std::shared_ptr<SlicerCutSequencer> sequence = blade->Sequencers()[0];
  ASSERT_EQ(sequence->Slicers().size(), 2u);
  Step();  // the cut box's root goes at the end of the frame
  EXPECT_FALSE(box) << "the cut object is destroyed";
  // The halves drift with the box's own drift, pushed apart along the normal.
  for (const Handle<Slicer>& piece : sequence->Slicers()) {
    const bool upper = piece->GetComponent<Renderer>()->bounds().center.y > 0.0f;
    const Vector3 expected = upper ? Vector3(1, 0.1f, 0) : Vector3(1, -0.1f, 0);
    EXPECT_NEAR((piece->Velocity() - expected).magnitude(), 0.0f, 1e-5f) << (upper ? "upper" : "lower");
  }

  // Back through both halves after their warm-up, slanted (the plane goes
  // through each piece's origin, on the first cut's plane): four pieces, one
  // sequence.
  Step(10);
  blade->transform()->SetPosition({3, 1.5f, 0});
  Step();
  for (int i = 0; i < 60 && sequence->Slicers().size() < 4u; ++i) {
    blade->transform()->SetPosition(blade->transform()->position() + Vector3(-0.1f, -0.05f, 0));
    Step();
  }
  EXPECT_EQ(sequence->Slicers().size(), 4u);
  EXPECT_EQ(blade->Sequencers().size(), 1u);

  // The fade begins once the summed frame times reach 1.58 s.
  while (!sequence->IsDestructioning()) {
    ASSERT_LT(sequence->Time(), 1.58f) << "the fade should have begun";
    Step();
  }
  EXPECT_GE(sequence->Time(), 1.58f);
  const std::shared_ptr<Material> fade = sequence->Slicers()[0]->GetComponent<Renderer>()->sharedMaterial();
  ASSERT_TRUE(fade);
  for (const Handle<Slicer>& piece : sequence->Slicers()) {
    EXPECT_FALSE(piece->CanCut()) << "fading pieces cannot be cut";
    EXPECT_EQ(piece->GetComponent<Renderer>()->sharedMaterial(), fade)
        << "one fading material for the sequence";
  }
  Step(74);  // 75 frames: 1.25 s of the fade
  EXPECT_NEAR(fade->GetFloat("_Destruction"), 0.25f, 0.01f);
  std::vector<Handle<Slicer>> pieces = sequence->Slicers();
  Step(80);
  for (const Handle<Slicer>& piece : pieces) EXPECT_FALSE(piece) << "the containers are destroyed";
  EXPECT_EQ(fade->GetFloat("_Destruction"), 1.0f);
  EXPECT_TRUE(sequence->HasEnded());
  EXPECT_TRUE(blade->Sequencers().empty()) << "the ended sequence leaves the blade";
}

TEST_F(BladeRun, AFadeWhosePiecesAndBladeGoWithASceneLoadEndsQuietly) {
  Step(10);
  Sweep(0.1f, 40, [&] { return !blade->Sequencers().empty(); });
  ASSERT_EQ(blade->Sequencers().size(), 1u);
  const std::weak_ptr<SlicerCutSequencer> sequence = blade->Sequencers()[0];
  Step(100);  // into the fade
  ASSERT_TRUE(sequence.lock()->IsDestructioning());
  LogCapture log;
  Load("Chain.scene.json");  // pieces and blade go; the fade runs on
  Step(200);
  for (const LogCapture::Entry& e : log.Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
  EXPECT_TRUE(sequence.expired()) << "the routine ended and let go of its sequence";
}

TEST(SlicerFade, TheFadeRisesAsTheSquareOfItsTime) {
  EXPECT_FLOAT_EQ(SlicerCutSequencer::FadeValue(1.25f, 2.5f), 0.25f);
  EXPECT_FLOAT_EQ(SlicerCutSequencer::FadeValue(0.5f, 2.5f), 0.04f);
  EXPECT_EQ(SlicerCutSequencer::FadeValue(2.5f, 2.5f), 1.0f);
  EXPECT_EQ(SlicerCutSequencer::FadeValue(3.0f, 2.5f), 1.0f);
}

}  // namespace
