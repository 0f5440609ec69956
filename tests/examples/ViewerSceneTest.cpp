// The viewer scene as benchmarks and tests load it (LoadViewerScene), run
// headless: what the file holds is built, and its two helper components move
// what they are meant to move.
#include <gtest/gtest.h>

#include <cmath>

#include "cutting/cutter/CutterTarget.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "examples/viewer/ViewerScene.h"
#include "tests/FreshEngineTest.h"

namespace {

using ViewerScene = FreshEngineTest;

TEST_F(ViewerScene, LoadsFromItsFileAndItsRopeSwingsAndItsPieceDissolves) {
  LoadViewerScene(SCINDRA_ASSETS);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Viewer");
  const Handle<GameObject> confetti = GameObject::Find("Confetti");
  ASSERT_TRUE(confetti);
  EXPECT_EQ(confetti->layer(), LayerMask::NameToLayer("Confetti"));
  const Handle<GameObject> rope = GameObject::Find("Rope");
  ASSERT_TRUE(rope);
  EXPECT_TRUE(rope->GetComponent<ViewerRopeSwing>());
  EXPECT_TRUE(rope->GetComponent<Scindra::CutterTarget>());  // C cuts it

  const Handle<Transform> bone = rope->transform()->Find("Bone0");
  ASSERT_TRUE(bone) << "the rope has no bone chain";
  const auto piece = GameObject::Find("Cut piece")->GetComponent<MeshRenderer>();
  ASSERT_TRUE(piece && piece->sharedMaterial());
  // A quarter of the swing's period and a quarter of the dissolve's in: the
  // bones have turned, the piece is half gone.
  for (int frame = 0; frame < 36; ++frame) Engine::Frame(1.0f / 60.0f);
  EXPECT_GT(std::abs(bone->localEulerAngles().z), 1.0f);
  EXPECT_NEAR(piece->sharedMaterial()->GetFloat("_Destruction"), 0.4f, 0.1f);
}

}  // namespace
