/*
 * Checks which graphic takes the pointer when several overlap, and that the draw list shows the
 * same stacking from back to front. A small panel on an upper canvas lies over a full-screen panel
 * on a lower one; the tests change that scene, then ask TopHit, EventSystem::RaycastAll or
 * UIDrawList::Build. No frame is run in between, so these queries have to work from the scene as
 * it stands at the call.
 */
#include <functional>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"
#include "tests/engine/ui/UiTestScene.h"

// Two canvases over each other: "Top" (sortingOrder 5, created first, so
// creation order alone would put it below) and "Bottom" (sortingOrder 0).
class HitTestTest : public UiTest {
 public:
  void SetUp() override {
    UiTest::SetUp();
    top = MakeCanvas("Top", 5);
    bottom = MakeCanvas("Bottom", 0);
    // Covers 100 to 500 on both axes, so (200, 200) lies in both panels while (700, 700) lies in
    // the bottom one alone.
    topPanel = MakeImage("TopPanel", top->transform(), Rect(100, 100, 400, 400));
    bottomPanel = MakeImage("BottomPanel", bottom->transform(), Rect(0, 0, 1080, 1920));
  }
  Handle<Canvas> top, bottom;
  Handle<Image> topPanel, bottomPanel;
};

TEST_F(HitTestTest, HighestSortingOrderFirstAndSkipsWhatDoesNotTakeThePointer) {
  const Vector2 p(200, 200);
  struct Case {
    const char* what;
    // Null leaves the scene as built and moves the probe point off the top panel instead.
    std::function<void(HitTestTest&)> change;
    const char* expected;
  };
  const Case cases[] = {
      {"as built", [](HitTestTest&) {}, "TopPanel"},
      {"outside the top panel", nullptr, "BottomPanel"},
      {"top object inactive", [](HitTestTest& t) { t.topPanel->gameObject()->SetActive(false); },
       "BottomPanel"},
      {"top graphic disabled", [](HitTestTest& t) { t.topPanel->SetEnabled(false); }, "BottomPanel"},
      {"top graphic not a raycast target", [](HitTestTest& t) { t.topPanel->raycastTarget = false; },
       "BottomPanel"},
      {"top canvas disabled", [](HitTestTest& t) { t.top->SetEnabled(false); }, "BottomPanel"},
      {"group does not block raycasts",
       [](HitTestTest& t) { t.top->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
       "BottomPanel"},
      {"fully transparent group still blocks",
       [](HitTestTest& t) { t.top->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.0f; }, "TopPanel"},
      {"disabled group has no effect",
       [](HitTestTest& t) {
         Handle<CanvasGroup> g = t.top->gameObject()->AddComponent<CanvasGroup>();
         g->blocksRaycasts = false;
         g->SetEnabled(false);
       },
       "TopPanel"},
      {"sorting orders swapped", [](HitTestTest& t) { t.bottom->sortingOrder = 10; }, "BottomPanel"},
      {"zero scale hits nothing",
       [](HitTestTest& t) { t.topPanel->transform()->SetLocalScale(Vector3(0, 0, 0)); }, "BottomPanel"},
      {"both transparent to input",
       [](HitTestTest& t) {
         t.topPanel->raycastTarget = false;
         t.bottomPanel->raycastTarget = false;
       },
       ""},
  };
  for (const Case& c : cases) {
    // gtest has already run SetUp once; running it again for each row gives the row fresh
    // canvases, so a change such as the inactive panel does not carry over into the next one.
    SetUp();
    if (c.change) c.change(*this);
    EXPECT_EQ(TopHit(c.change ? p : Vector2(700, 700)), c.expected) << c.what;
  }
}

TEST_F(HitTestTest, InsideACanvasTheLaterSiblingAndTheChildAreOnTop) {
  // First spans 600 to 800 and Second 650 to 850, so (700, 700) lies in both, while (610, 610)
  // misses Second and falls in the child's square from 600 to 620.
  Handle<Image> first = MakeImage("First", top->transform(), Rect(600, 600, 200, 200));
  Handle<Image> second = MakeImage("Second", top->transform(), Rect(650, 650, 200, 200));
  Handle<Image> child = MakeImage("ChildOfFirst", first->transform(), Rect(0, 0, 20, 20));
  EXPECT_EQ(TopHit({700, 700}), "Second");
  EXPECT_EQ(TopHit({610, 610}), "ChildOfFirst");  // drawn after its parent
  second->transform()->SetAsFirstSibling();       // now drawn below First
  EXPECT_EQ(TopHit({700, 700}), "First");

  // All hits in order, and the draw list agrees: back to front is the
  // reverse of the hit order.
  const auto hits = EventSystem::RaycastAll({700, 700});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[1].gameObject->name(), "Second");
  EXPECT_EQ(hits[2].gameObject->name(), "BottomPanel");
  std::vector<std::string> drawn;
  for (const UICanvasDrawList& list : UIDrawList::Build()) {
    for (const UIDrawItem& item : list.items) {
      if (item.screenRect.Contains({700, 700})) drawn.push_back(item.graphic->name());
    }
  }
  EXPECT_EQ(drawn, (std::vector<std::string>{"BottomPanel", "Second", "First"}));
  (void)child;
}

// A hundred thousand nested boxes, each filling its parent, with an image at
// the bottom: laid out, hit and drawn without a call frame per level.
TEST_F(HitTestTest, AHundredThousandLevelsDeepImageIsLaidOutHitAndDrawn) {
  constexpr int kDepth = 100000;
  Handle<Transform> at = top->transform();
  for (int i = 0; i < kDepth; ++i) {
    const Handle<GameObject> box = GameObject::Create("Box");
    box->transform()->SetParent(at, false);
    const Handle<RectTransform> rt = box->AddComponent<RectTransform>();
    // Anchors at the parent's corners with no size difference make the box exactly its parent's
    // size, so after 100000 levels the innermost box still matches the canvas and Tip keeps its
    // canvas coordinates.
    rt->anchorMin = Vector2(0, 0);
    rt->anchorMax = Vector2(1, 1);
    rt->sizeDelta = Vector2(0, 0);
    at = box->transform();
  }
  const Handle<Image> tip = MakeImage("Tip", at, Rect(700, 1200, 50, 50));
  MakeImage("Over", top->transform(), Rect(700, 1200, 20, 20));  // after the chain: on top

  // Corner 0 is bottom-left and corner 2 top-right, hence x 700 and y 1200 + 50. The small
  // tolerance means that rounding must not build up over the depth.
  const auto corners = tip->GetComponent<RectTransform>()->GetWorldCorners();
  EXPECT_NEAR(corners[0].x, 700.0f, 1e-3f);
  EXPECT_NEAR(corners[2].y, 1250.0f, 1e-3f);
  EXPECT_EQ(TopHit({740, 1240}), "Tip");
  // Over spans 700 to 720 by 1200 to 1220 and covers Tip although it is far shallower: sibling
  // order under the canvas decides, not depth.
  EXPECT_EQ(TopHit({710, 1210}), "Over");
  EXPECT_EQ(TopHit({800, 1300}), "BottomPanel");
  std::vector<std::string> drawn;
  for (const UICanvasDrawList& list : UIDrawList::Build()) {
    for (const UIDrawItem& item : list.items) drawn.push_back(item.graphic->name());
  }
  EXPECT_EQ(drawn, (std::vector<std::string>{"BottomPanel", "TopPanel", "Tip", "Over"}));
}

TEST_F(HitTestTest, RotatedGraphicIsHitInsideItsTurnedRectangle) {
  // Centred, the bar spans 340 to 740 by 940 to 980; turned by 90 degrees, 520 to 560 by 760 to
  // 1160. The first probe lies only in the turned shape, the second only in the old one.
  Handle<Image> bar = MakeImage("Bar", top->transform(), Rect(0, 0, 400, 40));
  Handle<RectTransform> rt = bar->rectTransform();
  rt->pivot = Vector2(0.5f, 0.5f);
  rt->anchorMin = rt->anchorMax = Vector2(0.5f, 0.5f);
  rt->SetAnchoredPosition(Vector2(0, 0));  // centred on the screen (540, 960)
  bar->transform()->SetLocalEulerAngles(Vector3(0, 0, 90));
  EXPECT_EQ(TopHit({540, 1100}), "Bar");         // along the turned bar
  EXPECT_EQ(TopHit({700, 960}), "BottomPanel");  // where it lay before
}

TEST_F(HitTestTest, GroupAlphaMultipliesDownTheTreeUnlessAGroupIgnoresItsParents) {
  Handle<CanvasGroup> outer = top->gameObject()->AddComponent<CanvasGroup>();
  outer->alpha = 0.5f;
  Handle<GameObject> inner = MakeBox("Inner", top->transform(), Rect(0, 0, 1080, 1920));
  Handle<CanvasGroup> innerGroup = inner->AddComponent<CanvasGroup>();
  innerGroup->alpha = 0.5f;
  Handle<Image> leaf = MakeImage("Leaf", inner->transform(), Rect(10, 10, 10, 10));
  leaf->SetColor(Color(1, 0, 0, 0.8f));

  // Builds a new draw list at each call, so it sees the changes made just before. No real alpha is
  // negative, which lets -1 stand for a missing item.
  auto alphaOf = [](const std::string& name) {
    for (const UICanvasDrawList& list : UIDrawList::Build()) {
      for (const UIDrawItem& item : list.items) {
        if (item.graphic->name() == name) return item.color.a;
      }
    }
    return -1.0f;  // not drawn
  };
  // Under both groups the leaf gets 0.8 * 0.5 * 0.5 = 0.2; once the inner group ignores its
  // parents, the outer 0.5 drops out and 0.8 * 0.5 = 0.4 is left.
  EXPECT_FLOAT_EQ(alphaOf("Leaf"), 0.2f);
  EXPECT_FLOAT_EQ(alphaOf("TopPanel"), 0.5f);
  innerGroup->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(alphaOf("Leaf"), 0.4f);
  innerGroup->alpha = 0.0f;
  EXPECT_EQ(alphaOf("Leaf"), -1.0f);    // nothing to draw ...
  EXPECT_EQ(TopHit({15, 15}), "Leaf");  // ... but it still takes the pointer
}

TEST_F(HitTestTest, DrawListCarriesWhatARendererNeeds) {
  Screen::SetResolution(2160, 3840);
  top->SetScaleFactor(2.0f);  // canvas units are 2 pixels
  Handle<Image> fill = MakeImage("Fill", top->transform(), Rect(10, 20, 100, 50));
  fill->type = Image::Type::Filled;
  fill->fillAmount = 0.25f;
  fill->fillOrigin = 1;  // from the right
  const auto lists = UIDrawList::Build();
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].canvas, bottom);
  EXPECT_EQ(lists[1].scaleFactor, 2.0f);
  // Fill is the last child of the top canvas, so its item is last. A quarter filled from the right
  // leaves 25 of its 100 units, starting 75 in: x is (10 + 75) * 2 = 170 pixels, and the uv range
  // is cut alike.
  const UIDrawItem& item = lists[1].items.back();
  EXPECT_EQ(item.kind, UIDrawItem::Kind::Image);
  EXPECT_NEAR(item.screenRect.x, 2 * (10 + 75), 1e-3f);
  EXPECT_NEAR(item.screenRect.width, 2 * 25, 1e-3f);
  EXPECT_NEAR(item.screenRect.height, 2 * 50, 1e-3f);
  EXPECT_NEAR(item.uvRect.x, 0.75f, 1e-6f);
  EXPECT_NEAR(item.uvRect.width, 0.25f, 1e-6f);

  // Text size in pixels follows the canvas scale and the scales above it.
  Handle<GameObject> holder = MakeBox("Holder", top->transform(), Rect(0, 0, 10, 10));
  holder->transform()->SetLocalScale(Vector3(1.5f, 1.5f, 1));
  Handle<Text> label = MakeBox("Label", holder->transform(), Rect(0, 0, 100, 20))->AddComponent<Text>();
  label->fontSize = 30;
  label->alignment = TextAnchor::MiddleCenter;
  label->text = "LEVEL 001";
  // Copied, so it does not depend on how long the result of Build() lives. Holder comes after
  // Fill, which makes its label the last item; the size is 30 * 2 * 1.5 = 90 pixels.
  const UIDrawItem text = UIDrawList::Build()[1].items.back();
  EXPECT_EQ(text.kind, UIDrawItem::Kind::Text);
  EXPECT_EQ(text.text, "LEVEL 001");
  EXPECT_EQ(text.alignment, TextAnchor::MiddleCenter);
  EXPECT_NEAR(text.fontSizePixels, 30 * 2 * 1.5f, 1e-3f);
}
