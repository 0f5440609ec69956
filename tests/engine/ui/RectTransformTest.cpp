/*
 * Checks how anchors, pivot, size and anchored position become a rectangle in pixels, and how
 * canvas scale and screen size enter into it. One table of layouts is built once and measured at
 * two screen sizes; further tests cover nesting, the two position forms of one object, the
 * scaler's arithmetic and unusable numbers. Layout is mostly read back right after a change with
 * no frame between, so the results have to follow on reading.
 */
#include <cmath>

#include "engine/ui/CanvasScaler.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {

struct LayoutCase {
  const char* what;
  // Anchors are fractions of the parent's rectangle, the pivot a fraction of the object's own.
  // sizeDelta is added to the span between the anchors, so -40 on a full stretch with a centred
  // pivot leaves a margin of 20 on each side.
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  // Expected pixel rectangle for screen w x h pixels at scale s.
  Rect (*expected)(float w, float h, float s);
};

// In the last row the pivot lies 0.25 * 400 = 100 units in and 0.75 * 80 = 60 units up, so the
// lower left corner sits at 30 - 100 from the middle and 300 - 60 from the bottom, all times the
// scale.
const LayoutCase kLayoutCases[] = {
    {"centred",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {200, 100},
     {0, 0},
     [](float w, float h, float s) { return Rect(w / 2 - 100 * s, h / 2 - 50 * s, 200 * s, 100 * s); }},
    {"bottom-left corner",
     {0, 0},
     {0, 0},
     {0, 0},
     {100, 50},
     {10, 20},
     [](float, float, float s) { return Rect(10 * s, 20 * s, 100 * s, 50 * s); }},
    {"top-right corner, pivot top-right",
     {1, 1},
     {1, 1},
     {1, 1},
     {100, 100},
     {-10, -10},
     [](float w, float h, float s) { return Rect(w - 110 * s, h - 110 * s, 100 * s, 100 * s); }},
    {"stretched with a margin",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {-40, -40},
     {0, 0},
     [](float w, float h, float s) { return Rect(20 * s, 20 * s, w - 40 * s, h - 40 * s); }},
    {"top bar",
     {0, 1},
     {1, 1},
     {0.5f, 1},
     {0, 200},
     {0, 0},
     [](float w, float h, float s) { return Rect(0, h - 200 * s, w, 200 * s); }},
    {"pivot off centre, offset",
     {0.5f, 0},
     {0.5f, 0},
     {0.25f, 0.75f},
     {400, 80},
     {30, 300},
     [](float w, float, float s) { return Rect(w / 2 + (30 - 100) * s, (300 - 60) * s, 400 * s, 80 * s); }},
};

struct ScreenCase {
  int width, height;
  float scale;  // the reference scaler matching width: width / 1242
};
// The second screen is narrower but taller than the reference, so matching the height would give a
// scale above 1 instead of about 0.87.
const ScreenCase kScreens[] = {{1242, 2208, 1.0f}, {1080, 2340, 1080.0f / 1242.0f}};

// Corners run bottom-left, top-left, top-right from index 0, with y growing upwards. The checks
// are not fatal, so a loop over cases goes on after a miss, and the last argument tells which case
// it was.
void ExpectRect(const Rect& expected, const std::array<Vector3, 4>& corners, const std::string& where) {
  constexpr float kTol = 0.02f;  // pixels
  EXPECT_NEAR(corners[0].x, expected.xMin(), kTol) << where;
  EXPECT_NEAR(corners[0].y, expected.yMin(), kTol) << where;
  EXPECT_NEAR(corners[2].x, expected.xMax(), kTol) << where;
  EXPECT_NEAR(corners[2].y, expected.yMax(), kTol) << where;
  EXPECT_NEAR(corners[1].x, expected.xMin(), kTol) << where;  // top-left
  EXPECT_NEAR(corners[1].y, expected.yMax(), kTol) << where;
}

}  // namespace

class RectTransformTest : public UiTest {};

TEST_F(RectTransformTest, AnchorsAndPivotsAtTwoScreenSizes) {
  Handle<Canvas> canvas = MakeCanvas("Canvas");
  canvas->gameObject()->AddComponent<CanvasScaler>();  // 1242 x 2208, match width
  // Filled in table order: boxes[i] is checked against kLayoutCases[i].
  std::vector<Handle<RectTransform>> boxes;
  for (const LayoutCase& c : kLayoutCases) {
    Handle<GameObject> go = GameObject::Create(c.what);
    go->transform()->SetParent(canvas->transform(), false);
    Handle<RectTransform> rt = go->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.sizeDelta;
    rt->SetAnchoredPosition(c.anchoredPosition);
    boxes.push_back(rt);
  }
  // The same objects are laid out again after the screen changes: the
  // anchored positions are kept and the pixels follow.
  for (const ScreenCase& screen : kScreens) {
    Screen::SetResolution(screen.width, screen.height);
    EXPECT_NEAR(canvas->scaleFactor(), screen.scale, 1e-5f);
    for (size_t i = 0; i < boxes.size(); ++i) {
      const LayoutCase& c = kLayoutCases[i];
      const std::string where =
          std::string(c.what) + " on " + std::to_string(screen.width) + "x" + std::to_string(screen.height);
      ExpectRect(c.expected(float(screen.width), float(screen.height), screen.scale),
                 boxes[i]->GetWorldCorners(), where);
      EXPECT_EQ(boxes[i]->anchoredPosition(), c.anchoredPosition) << where;
    }
  }
}

TEST_F(RectTransformTest, ChildIsLaidOutInItsParentsRectangle) {
  Handle<Canvas> canvas = MakeCanvas("Canvas");  // scale 1: canvas units are pixels
  Handle<GameObject> panel = MakeBox("Panel", canvas->transform(), Rect(100, 200, 400, 300));
  Handle<RectTransform> child = GameObject::Create("Child")->AddComponent<RectTransform>();
  child->transform()->SetParent(panel->transform(), false);
  child->anchorMin = Vector2(1, 0);  // the panel's bottom-right corner
  child->anchorMax = Vector2(1, 0);
  child->pivot = Vector2(1, 0);
  child->sizeDelta = Vector2(50, 60);
  child->SetAnchoredPosition(Vector2(-5, 5));
  // The anchor is the panel's lower right corner, (500, 200). Moved by (-5, 5) it becomes the
  // child's own lower right corner, so the left edge is 495 - 50 = 445.
  ExpectRect(Rect(445, 205, 50, 60), child->GetWorldCorners(), "child");
  // In its own space the rectangle is measured from the pivot, here its lower right corner, so x
  // runs from -50 to 0.
  EXPECT_EQ(child->rect(), Rect(-50, 0, 50, 60));

  // The parent's scale and position carry over to the child.
  panel->transform()->SetLocalScale(Vector3(2, 2, 1));
  // The panel's lower left corner stays put, and the child's offset of (345, 5) inside it doubles
  // along with its size.
  ExpectRect(Rect(100 + 2 * 345, 200 + 2 * 5, 100, 120), child->GetWorldCorners(), "scaled parent");
}

TEST_F(RectTransformTest, LocalPositionAndAnchoredPositionStayInStep) {
  Handle<Canvas> canvas = MakeCanvas("Canvas");
  Handle<RectTransform> rt = GameObject::Create("Box")->AddComponent<RectTransform>();
  rt->transform()->SetParent(canvas->transform(), false);
  rt->anchorMin = rt->anchorMax = Vector2(0, 0);  // canvas bottom-left: (-540, -960) from its centre

  rt->SetAnchoredPosition(Vector2(10, 20));
  EXPECT_EQ(rt->transform()->localPosition(), Vector3(-530, -940, 0));

  // A move of the Transform (a tween, game code) becomes the anchored position.
  rt->transform()->SetLocalPosition(Vector3(-500, -900, 3));
  // The anchor point is subtracted again: -500 + 540 = 40 and -900 + 960 = 60, while z passes
  // through unchanged.
  EXPECT_EQ(rt->anchoredPosition(), Vector2(40, 60));
  EXPECT_EQ(rt->anchoredPosition3D(), Vector3(40, 60, 3));

  // A new screen size keeps the anchored position; the Transform follows.
  Screen::SetResolution(540, 960);
  EXPECT_EQ(rt->anchoredPosition(), Vector2(40, 60));
  // The canvas is now half as large, so its lower left corner is (-270, -480) from the centre;
  // adding (40, 60) gives (-230, -420). With the anchors at the top right the same sum starts from
  // (270, 480).
  EXPECT_EQ(rt->transform()->localPosition(), Vector3(-230, -420, 3));

  // New anchors keep it too.
  rt->anchorMin = rt->anchorMax = Vector2(1, 1);
  EXPECT_EQ(rt->anchoredPosition(), Vector2(40, 60));
  EXPECT_EQ(rt->transform()->localPosition(), Vector3(310, 540, 3));
}

TEST_F(RectTransformTest, ScalerBlendsWidthAndHeightInLogSpace) {
  CanvasScaler scaler;
  struct Case {
    CanvasScaler::ScreenMatchMode mode;
    float match, w, h, expected;
  };
  // Against the reference of 1242 x 2208, a screen of 2484 x 1104 has the factors 2 and 0.5.
  // Halfway in log space they cancel to 1, where a plain average would give 1.25; Expand takes the
  // smaller factor and Shrink the larger.
  const Case cases[] = {
      {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.0f, 621, 2208, 0.5f},
      {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1.0f, 621, 2208, 1.0f},
      {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, 2484, 1104, 1.0f},  // 2 x wide, 1/2 x high
      {CanvasScaler::ScreenMatchMode::Expand, 0.0f, 2484, 1104, 0.5f},
      {CanvasScaler::ScreenMatchMode::Shrink, 0.0f, 2484, 1104, 2.0f},
      {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.0f, 0, 2208, 1.0f},   // no usable screen
      {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, NAN, 621, 2208, 0.5f},  // NaN match reads as 0
  };
  for (const Case& c : cases) {
    scaler.screenMatchMode = c.mode;
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ComputeScaleFactor(c.w, c.h), c.expected, 1e-5f)
        << c.w << "x" << c.h << " match " << c.match;
  }
  scaler.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler.scaleFactor = -3.0f;
  EXPECT_EQ(scaler.ComputeScaleFactor(100, 100), 1.0f);
}

TEST_F(RectTransformTest, CanvasRefusesAnUnusableScaleFactor) {
  Handle<Canvas> canvas = MakeCanvas("Canvas");
  for (float bad : {0.0f, -1.0f, NAN, INFINITY})
    EXPECT_THROW(canvas->SetScaleFactor(bad), std::invalid_argument);
  // A refused value leaves the former one in place.
  EXPECT_EQ(canvas->scaleFactor(), 1.0f);
}

TEST_F(RectTransformTest, NonFiniteLayoutIsRefusedOrSkippedWithOneError) {
  Handle<Canvas> canvas = MakeCanvas("Canvas");
  MakeEventSystem();
  Handle<Image> image = MakeImage("Broken", canvas->transform(), Rect(0, 0, 1080, 1920));
  Handle<RectTransform> rt = image->rectTransform();
  EXPECT_THROW(rt->SetAnchoredPosition(Vector2(NAN, 0)), std::invalid_argument);
  EXPECT_THROW(rt->SetAnchoredPosition3D(Vector3(0, INFINITY, 0)), std::invalid_argument);

  LogCapture capture;
  rt->anchorMin = Vector2(NAN, 0);  // scene data cannot be refused when written
  // Two frames and a hit test all meet the broken object, yet the log may hold only one error for
  // it.
  Frame();
  Frame();
  EXPECT_EQ(TopHit({500, 500}), "");
  size_t errors = 0;
  for (const auto& e : capture.Entries())
    errors += e.level == LogLevel::Error && e.text.find("'Broken'") != std::string::npos;
  EXPECT_EQ(errors, 1u);
  // The NaN stays in the anchor field and must not spread into the Transform.
  EXPECT_TRUE(std::isfinite(image->transform()->localPosition().x));
}
