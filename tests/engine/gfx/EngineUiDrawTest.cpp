// The engine's UI canvases drawn over the scene: what is drawn on top is what
// the pointer hits first.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/gfx/GfxTestSupport.h"

namespace {

// Adds a camera with a black background and one canvas to the shared offscreen fixture. Tests
// place boxes on the canvas in screen pixels, then compare the captured picture with what a
// raycast at the same point finds.
class EngineUiDrawTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check the scene
    // would still be built with no renderer.
    if (IsSkipped()) return;
    auto cameraObject = GameObject::Create("Camera");
    cameraObject->AddComponent<Camera>()->backgroundColor = Color::black();
    canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
  }

  // A box at `pixels` from the screen's bottom-left corner (canvas scale 1).
  Handle<GameObject> Box(const std::string& name, const Rect& pixels) {
    auto go = GameObject::Create(name);
    go->transform()->SetParent(canvas->transform(), false);
    auto rt = go->AddComponent<RectTransform>();
    // With anchors and pivot all at the lower-left corner, sizeDelta is the full size and the
    // anchored position is the box's own lower-left corner. Rect(40, 40, 60, 60) thus covers 40 to
    // 100 both ways.
    rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0, 0);
    rt->sizeDelta = Vector2(pixels.width, pixels.height);
    rt->SetAnchoredPosition(Vector2(pixels.x, pixels.y));
    return go;
  }
  static Color32 Pixel(const Texture2D& image, int x, int y) {
    // Texture rows count from the top and the screen from the bottom: in a picture 200 high, y = 0
    // reads row 199.
    return image.GetPixel32(x, image.height() - 1 - y);
  }
  static std::string TopHit(const Vector2& p) {
    // The first hit is taken as the topmost one, and an empty name stands for no hit.
    const auto hits = EventSystem::RaycastAll(p);
    return hits.empty() ? std::string() : hits.front().gameObject->name();
  }

  Handle<Canvas> canvas;
};

TEST_F(EngineUiDrawTest, TheImageDrawnOnTopIsTheOneThePointerHits) {
  // Back covers 10 to 70 and Front 40 to 100, so (50, 50) lies in both and the later sibling must
  // win. (20, 20) is only in Back, (90, 90) only in Front and (5, 150) in neither.
  Box("Back", Rect(10, 10, 60, 60))->AddComponent<Image>()->SetColor(Color::green());
  Box("Front", Rect(40, 40, 60, 60))->AddComponent<Image>()->SetColor(Color::red());
  const auto image = Capture();
  struct Probe {
    int x, y;
    Color32 color;
    const char* hit;
  };
  for (const Probe p : {Probe{50, 50, {255, 0, 0, 255}, "Front"}, Probe{20, 20, {0, 255, 0, 255}, "Back"},
                        Probe{90, 90, {255, 0, 0, 255}, "Front"}, Probe{5, 150, {0, 0, 0, 255}, ""}}) {
    SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
    EXPECT_TRUE(Near(Pixel(*image, p.x, p.y), p.color)) << Describe(Pixel(*image, p.x, p.y));
    // Half a pixel is added so that the ray goes through the centre of the pixel that was read.
    EXPECT_EQ(TopHit(Vector2(static_cast<float>(p.x) + 0.5f, static_cast<float>(p.y) + 0.5f)), p.hit);
  }
}

TEST_F(EngineUiDrawTest, GroupOpacityBlendsAndAHiddenGroupDrawsNothing) {
  Box("Back", Rect(0, 0, 120, 200))->AddComponent<Image>()->SetColor(Color::green());
  auto front = Box("Front", Rect(20, 20, 80, 80));
  front->AddComponent<Image>()->SetColor(Color::red());
  auto group = front->AddComponent<CanvasGroup>();
  group->alpha = 0.5f;
  auto image = Capture();
  const Color32 mixed = Pixel(*image, 60, 60);
  // Half red over half green gives 127.5 in each channel.
  EXPECT_NEAR(mixed.r, 128, 3) << Describe(mixed);
  EXPECT_NEAR(mixed.g, 128, 3) << Describe(mixed);
  group->alpha = 0.0f;
  image = Capture();
  EXPECT_TRUE(Near(Pixel(*image, 60, 60), {0, 255, 0, 255})) << Describe(Pixel(*image, 60, 60));
}

TEST_F(EngineUiDrawTest, TextShowsInsideItsLabelRectangle) {
  auto label = Box("Label", Rect(10, 120, 100, 50))->AddComponent<Text>();
  label->text = "Clear!";
  label->fontSize = 24;
  label->alignment = TextAnchor::MiddleCenter;
  label->SetColor(Color::white());
  const auto image = Capture();
  // The black background has no red, so a red value of 128 or more marks the white text. Nothing
  // may fall outside; a label flipped top to bottom would land at y 30 to 80 and be caught.
  int inside = 0, outside = 0;
  for (int y = 0; y < image->height(); ++y) {
    for (int x = 0; x < image->width(); ++x) {
      if (Pixel(*image, x, y).r < 128) continue;
      (x >= 10 && x < 110 && y >= 120 && y < 170 ? inside : outside) += 1;
    }
  }
  EXPECT_GT(inside, 40);
  EXPECT_EQ(outside, 0);
}

}  // namespace
