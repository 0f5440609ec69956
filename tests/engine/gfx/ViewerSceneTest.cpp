// The viewer scene exists twice, as a scene file and in code: both must load
// and show the same picture.
#include "cutting/cutter/CuttingComponents.h"
#include "engine/builtin/EngineTypes.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/LayerMask.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "examples/cutting/CuttingDemoComponents.h"
#include "examples/viewer/ViewerScene.h"
#include "tests/engine/gfx/GfxTestSupport.h"

#ifndef SCINDRA_ASSETS
#define SCINDRA_ASSETS "assets"
#endif

namespace {

class ViewerSceneTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    if (IsSkipped()) return;
    Screen::SetResolution(207, 368);  // the reference portrait size, a sixth
    Resources::SetRoot(std::string(SCINDRA_ASSETS) + "/Resources");
    RegisterEngineTypes();
    RegisterGfxComponents();
    Scindra::RegisterCuttingComponents();
    Scindra::RegisterCuttingDemoComponents();  // the scene file's cut demo
  }

  // The picture half a second in (the rope swinging, confetti in the air).
  static std::shared_ptr<Texture2D> HalfASecondIn() {
    HeadlessRunner runner;
    runner.Run(30);
    return Capture();
  }
};

TEST_F(ViewerSceneTest, TheSceneFileShowsWhatTheCodeBuilds) {
  LayerMask::SetLayerName(8, "Confetti");
  SceneManager::LoadSceneFileImmediate(std::string(SCINDRA_ASSETS) + "/Scenes/Viewer.scene.json");
  const auto fromFile = HalfASecondIn();

  Engine::Reset();
  Screen::SetResolution(207, 368);
  LayerMask::SetLayerName(8, "Confetti");
  ViewerScene::Build();
  const auto fromCode = HalfASecondIn();

  ASSERT_EQ(fromFile->width(), fromCode->width());
  int differing = 0;
  for (int y = 0; y < fromFile->height(); ++y) {
    for (int x = 0; x < fromFile->width(); ++x) {
      differing += Near(fromFile->GetPixel32(x, y), fromCode->GetPixel32(x, y), 8) ? 0 : 1;
    }
  }
  EXPECT_LT(differing, fromFile->width() * fromFile->height() / 200)
      << "more than 0.5 % of the pixels differ";
  // Not an empty picture: the board is there, below the figure.
  EXPECT_FALSE(Near(At(*fromCode, 0.5f, 0.4f), At(*fromCode, 0.5f, 0.3f), 10));
}

}  // namespace
