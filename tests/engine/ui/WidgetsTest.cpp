/*
 * Drives toggles, toggle groups and drop-downs through simulated clicks and direct setters, then
 * compares the state, what is drawn and the recorded change events. The fixtures build a fresh
 * canvas and event system for each test, and their listeners write to vectors, so a missing, extra
 * or misordered event shows as a different list. The drop-down fixture builds on the toggle one
 * and places its widget on the same canvas. Two plain tests at the end check event copying and
 * sprite rectangles without any scene.
 */
#include <string>
#include <vector>

#include "engine/resources/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIEvent.h"
#include "tests/engine/ui/UiTestScene.h"

class WidgetsTest : public UiTest {
 public:
  // Objects of that name, inactive ones included (a closed list is inactive
  // at once and destroyed at the end of the frame).
  static size_t Existing(const std::string& name) {
    size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& go : Object::FindObjectsOfType<GameObject>(true)) n += go->name() == name;
    return n;
  }
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas("Canvas");
    MakeEventSystem();
  }
  // The listener keeps a reference to log, so the caller's vector must outlive every event of the
  // toggle.
  Handle<Toggle> MakeToggle(const std::string& name, const Rect& r, std::vector<std::string>& log) {
    Handle<GameObject> go = MakeBox(name, canvas->transform(), r);
    go->AddComponent<Image>();
    Handle<Image> mark =
        MakeBox(name + " Checkmark", go->transform(), Rect(0, 0, 20, 20))->AddComponent<Image>();
    Handle<Toggle> t = go->AddComponent<Toggle>();
    t->graphic = mark;
    // Done after the graphic is assigned, so the checkmark starts hidden, and before the listener
    // is added, so the log starts empty.
    t->SetIsOnWithoutNotify(false);
    t->onValueChanged.AddListener([&log, name](bool on) { log.push_back(name + (on ? " on" : " off")); });
    return t;
  }
  // Builds the draw list anew on each call and searches it, so the answer reflects what would be
  // drawn now and not a flag on the widget.
  static bool Drawn(const Handle<Graphic>& g) {
    for (const auto& list : UIDrawList::Build()) {
      for (const auto& item : list.items) {
        if (item.graphic == g) return true;
      }
    }
    return false;
  }
  Handle<Canvas> canvas;
};

TEST_F(WidgetsTest, ToggleFlipsOnClickAndShowsItsCheckmark) {
  std::vector<std::string> log;
  Handle<Toggle> t = MakeToggle("Sound", Rect(100, 100, 200, 100), log);
  EXPECT_FALSE(Drawn(t->graphic));
  Click({150, 150});
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(Drawn(t->graphic));
  Click({150, 150});
  EXPECT_FALSE(t->isOn());
  t->SetIsOn(false);              // no change: no event
  t->SetIsOnWithoutNotify(true);  // a change without event
  EXPECT_TRUE(Drawn(t->graphic));
  EXPECT_EQ(log, (std::vector<std::string>{"Sound on", "Sound off"}));
}

TEST_F(WidgetsTest, ToggleGroupKeepsOneOn) {
  std::vector<std::string> log;
  Handle<Toggle> a = MakeToggle("A", Rect(100, 100, 200, 100), log);
  Handle<Toggle> b = MakeToggle("B", Rect(400, 100, 200, 100), log);
  Handle<ToggleGroup> group = GameObject::Create("Group")->AddComponent<ToggleGroup>();
  a->SetGroup(group);
  b->SetGroup(group);
  a->SetIsOn(true);
  Click({450, 150});  // B on turns A off
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->isOn());
  Click({450, 150});  // the only one on cannot switch itself off
  EXPECT_TRUE(b->isOn());
  // The toggle being replaced reports first: "A off" comes before "B on". The second click on B
  // changes nothing and so adds no entry.
  EXPECT_EQ(log, (std::vector<std::string>{"A on", "A off", "B on"}));

  // With this set, the same click that was ignored before turns B off and leaves the group with
  // none on.
  group->allowSwitchOff = true;
  Click({450, 150});
  EXPECT_FALSE(group->AnyTogglesOn());
}

class DropdownTest : public WidgetsTest {
 public:
  void SetUp() override {
    WidgetsTest::SetUp();
    Handle<GameObject> go = MakeBox("Stage", canvas->transform(), Rect(300, 1200, 400, 80));
    go->AddComponent<Image>();
    dropdown = go->AddComponent<Dropdown>();
    caption = MakeBox("Label", go->transform(), Rect(0, 0, 400, 80))->AddComponent<Text>();
    caption->fontSize = 40;
    dropdown->captionText = caption;
    // One test calls SetUp a second time on the same fixture, so values recorded before that have
    // to be dropped.
    changes.clear();
    dropdown->onValueChanged.AddListener([this](int32_t v) { changes.push_back(v); });
  }
  Handle<Dropdown> dropdown;
  Handle<Text> caption;
  std::vector<int32_t> changes;
};

TEST_F(DropdownTest, OptionsValueAndCaption) {
  dropdown->SetValue(3);  // no options yet: ignored
  EXPECT_EQ(dropdown->value(), 0);
  dropdown->ClearOptions();
  dropdown->AddOptions({"Stage 1", "Stage 2", "Stage 3"});
  EXPECT_EQ(caption->text, "Stage 1");
  dropdown->SetValue(1);
  dropdown->SetValue(1);   // unchanged: no event
  dropdown->SetValue(99);  // clamped to the last
  dropdown->SetValue(-4);  // clamped to the first
  // Traced: 1 is reported, the repeated 1 is not, 99 becomes 2 and -4 becomes 0.
  EXPECT_EQ(changes, (std::vector<int32_t>{1, 2, 0}));
  // Silent towards listeners only: the caption still follows the value.
  dropdown->SetValueWithoutNotify(2);
  EXPECT_EQ(caption->text, "Stage 3");
  dropdown->ClearOptions();
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(caption->text, "");
  // Still three: neither the silent change nor clearing the options, which took the value from 2
  // back to 0, reported anything.
  EXPECT_EQ(changes.size(), 3u);
}

TEST_F(DropdownTest, ClickOpensTheListAndASecondClickChoosesAnEntry) {
  dropdown->AddOptions({"Stage 1", "Stage 2", "Stage 3"});
  // The middle of the drop-down, which spans x 300 to 700 and y 1200 to 1280.
  Click({500, 1240});
  ASSERT_TRUE(dropdown->IsExpanded());
  const auto items = dropdown->listItems();
  // An assertion, because the entries are indexed right below.
  ASSERT_EQ(items.size(), 3u);
  // The entries lie below the drop-down, one drop-down height each.
  const auto corners = items[2]->GetComponent<RectTransform>()->GetWorldCorners();
  // Entry 2 is the third one down, so its bottom is at 1200 - 240 = 960. Its right edge is that of
  // the drop-down, 300 + 400 = 700.
  EXPECT_NEAR(corners[0].y, 1200 - 3 * 80, 1e-3f);
  EXPECT_NEAR(corners[2].x, 700, 1e-3f);
  EXPECT_EQ(items[1]->GetComponentInChildren<Text>()->text, "Stage 2");
  // The entries take over the caption's font size, set to 40 in SetUp.
  EXPECT_EQ(items[1]->GetComponentInChildren<Text>()->fontSize, 40);

  // y = 1000, halfway between the entry's edges at 960 and 1040.
  Click({500, 1200 - 2 * 80 - 40});  // the middle of entry 2
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(caption->text, "Stage 3");
  EXPECT_EQ(changes, (std::vector<int32_t>{2}));

  // A click beside the open list closes it and reaches nothing else.
  int clicks = 0;
  Handle<GameObject> other = MakeBox("Other", canvas->transform(), Rect(0, 0, 200, 200));
  other->AddComponent<Image>();
  other->AddComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });
  Click({500, 1240});
  ASSERT_TRUE(dropdown->IsExpanded());
  // Inside the other button's square, which would count a click if the press got through.
  Click({100, 100});
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(Existing("Dropdown List"), 0u);  // gone by the end of the frame that closed it
  EXPECT_EQ(Existing("Blocker"), 0u);
}

TEST_F(DropdownTest, ListOpensAboveWhenThereIsNoRoomBelow) {
  // The box now spans y 100 to 180. Three entries need 240 units and only 100 are left below it.
  dropdown->GetComponent<RectTransform>()->SetAnchoredPosition(Vector2(300, 100));
  dropdown->AddOptions({"a", "b", "c"});
  Click({500, 140});
  ASSERT_TRUE(dropdown->IsExpanded());
  const auto corners = dropdown->listItems()[0]->GetComponent<RectTransform>()->GetWorldCorners();
  // The list stands on the drop-down's top edge, so its own top is at 180 + 240 = 420.
  EXPECT_NEAR(corners[2].y, 180 + 3 * 80, 1e-3f);  // entry 0 at the top of the list above
  Click({500, 180 + 3 * 80 - 40});
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_FALSE(dropdown->IsExpanded());
}

TEST_F(DropdownTest, AnOpenListGoesWithItsDropdown) {
  dropdown->AddOptions({"a", "b"});
  Click({500, 1240});
  ASSERT_TRUE(dropdown->IsExpanded());
  // Destroyed with the whole canvas, list included, in one go.
  Object::DestroyImmediate(canvas->gameObject());
  // Runs a frame after everything is gone, so that leftover work for the open list would show
  // itself here.
  Frame();
  EXPECT_EQ(Existing("Dropdown List"), 0u);

  // Destroyed alone: the list under the canvas goes too.
  SetUp();
  // The repeated SetUp has replaced canvas and dropdown, whose old handles referred to destroyed
  // objects.
  dropdown->AddOptions({"a", "b"});
  Click({500, 1240});
  ASSERT_TRUE(dropdown->IsExpanded());
  // Unlike DestroyImmediate above, this is completed by the frame that follows.
  Object::Destroy(dropdown->gameObject());
  Frame();
  EXPECT_EQ(Existing("Dropdown List"), 0u);
  EXPECT_EQ(Existing("Blocker"), 0u);
  Click({100, 100});  // nothing left to hit, nothing to crash on
}

TEST(UIEventTest, CopiesHaveTheirOwnListeners) {
  int calls = 0;
  UIEvent<> original;
  original.AddListener([&calls] { ++calls; });
  UIEvent<> copy = original;
  // Clearing the copy must leave the original's listener in place, so the next Invoke still counts
  // one call.
  copy.RemoveAllListeners();
  original.Invoke();
  EXPECT_EQ(calls, 1);
  copy = original;
  copy.Invoke();
  EXPECT_EQ(calls, 2);
  // A null callback is not registered as a listener; the returned id is 0.
  EXPECT_EQ(original.AddListener(nullptr), 0);
}

TEST(SpriteTest, RefusesARectangleOutsideItsTexture) {
  auto texture = std::make_shared<Texture2D>(64, 32);
  // 32 + 64 = 96 reaches past the texture's width of 64.
  EXPECT_THROW(Sprite::Create(texture, Rect(32, 0, 64, 32), "wide"), std::invalid_argument);
  EXPECT_THROW(Sprite::Create(texture, Rect(0, 0, 0, 10), "empty"), std::invalid_argument);
  // NaN compares false with everything, so a check written only as "too small or too large" would
  // let it through.
  EXPECT_THROW(Sprite::Create(texture, Rect(0, 0, NAN, 10), "nan"), std::invalid_argument);
  EXPECT_THROW(Sprite::Create(nullptr), std::invalid_argument);
  const auto half = Sprite::Create(texture, Rect(32, 0, 32, 16), "half");
  // The rectangle as fractions of the texture: 32 / 64 = 0.5 for x and width, 16 / 32 = 0.5 for
  // height.
  EXPECT_EQ(half->textureRect01(), Rect(0.5f, 0.0f, 0.5f, 0.5f));
}
