// Pieces keep the world size and pose of what was cut, also under a scaled
// and turned parent (the container has no parent, so it takes the target's
// world scale; skinned pieces' bind poses undo the scale the bake applied).
#include "SlicingTestSupport.h"
#include "cutting/cutter/Cutter.h"
#include "cutting/cutter/CutterTarget.h"
#include "engine/math/Bounds.h"
#include "engine/render/Renderer.h"

namespace {

using namespace SlicingTesting;

class PieceScale : public SceneTest {};

TEST_F(PieceScale, PiecesCoverExactlyWhatTheTargetCoveredUnderAScaledTurnedParent) {
  for (const char* name : {"Rope", "Box"}) {
    SetUp();
    Load("ScaledParent.scene.json");
    Step();
    const Handle<Scindra::CutterTarget> target =
        GameObject::Find(name)->GetComponent<Scindra::CutterTarget>();
    const Bounds before = target->SceneObject()->GetComponent<Renderer>()->bounds();
    const Handle<Scindra::Cutter> cutter = GameObject::Find("Cutter")->GetComponent<Scindra::Cutter>();
    std::vector<Handle<GameObject>> pieces;
    cutter->OnCutted +=
        [&](const std::vector<Handle<GameObject>>& p, const Scindra::CutterPlane&) { pieces = p; };
    ASSERT_TRUE(cutter->Cut(target, before.center, {0.3f, 1, 0.1f}));
    Step();
    ASSERT_EQ(pieces.size(), 2u) << name;
    Bounds after = pieces[0]->GetComponent<Renderer>()->bounds();
    after.Encapsulate(pieces[1]->GetComponent<Renderer>()->bounds());
    const float tolerance = 1e-3f * before.size().magnitude();
    EXPECT_NEAR((after.min() - before.min()).magnitude(), 0.0f, tolerance) << name;
    EXPECT_NEAR((after.max() - before.max()).magnitude(), 0.0f, tolerance) << name;
    TearDown();
  }
}

}  // namespace
