#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/InputScript.h"
#include "engine/core/Script.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

// Two buttons side by side on one canvas, with an event system.
class PointerDispatchTest : public UiTest {
 public:
  void SetUp() override {
    UiTest::SetUp();
    leftClicks = rightClicks = 0;
    canvas = MakeCanvas("Canvas");
    system = MakeEventSystem();
    left = MakeButton("Left", Rect(100, 100, 300, 200), leftClicks);
    right = MakeButton("Right", Rect(500, 100, 300, 200), rightClicks);
  }
  Handle<Button> MakeButton(const std::string& name, const Rect& r, int& clicks) {
    Handle<GameObject> go = MakeBox(name, canvas->transform(), r);
    go->AddComponent<Image>();
    Handle<Button> b = go->AddComponent<Button>();
    b->onClick.AddListener([&clicks] { ++clicks; });
    return b;
  }
  Handle<Canvas> canvas;
  Handle<EventSystem> system;
  Handle<Button> left, right;
  int leftClicks = 0, rightClicks = 0;
  const Vector2 onLeft{200, 200}, onRight{600, 200}, nowhere{900, 900};
};

TEST_F(PointerDispatchTest, ButtonClicksOnlyWhenPressedAndReleasedOnIt) {
  struct Case {
    const char* what;
    std::vector<std::pair<InputEvent::Type, Vector2>> steps;  // one frame each
    int left, right;
  };
  using T = InputEvent::Type;
  const Vector2 a{200, 200}, b{600, 200}, none{900, 900}, alsoA{350, 250};
  const Case cases[] = {
      {"down and up on it", {{T::PointerDown, a}, {T::PointerUp, a}}, 1, 0},
      {"down on one, up on the other", {{T::PointerDown, a}, {T::PointerMove, b}, {T::PointerUp, b}}, 0, 0},
      {"down outside, up on it", {{T::PointerDown, none}, {T::PointerMove, a}, {T::PointerUp, a}}, 0, 0},
      {"leaves and comes back before the release",
       {{T::PointerDown, a}, {T::PointerMove, b}, {T::PointerMove, alsoA}, {T::PointerUp, alsoA}},
       1,
       0},
      {"down and up within one frame", {}, 1, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.steps.empty()) {
      Queue(T::PointerDown, a);
      Queue(T::PointerUp, a);
      Frame();
    }
    for (const auto& [type, p] : c.steps) Queue(type, p), Frame();
    EXPECT_EQ(leftClicks, c.left) << c.what;
    EXPECT_EQ(rightClicks, c.right) << c.what;
  }
}

TEST_F(PointerDispatchTest, ClickReachesTheButtonThroughItsLabelButNotWhenItCannotReact) {
  // A label child that takes the pointer: the click goes up to the button.
  Handle<Text> label = MakeBox("Label", left->transform(), Rect(0, 0, 300, 200))->AddComponent<Text>();
  Click(onLeft);
  EXPECT_EQ(leftClicks, 1);

  left->interactable = false;
  Click(onLeft);
  left->interactable = true;
  Handle<CanvasGroup> group = canvas->gameObject()->AddComponent<CanvasGroup>();
  group->interactable = false;
  Click(onLeft);
  EXPECT_EQ(leftClicks, 1);
  EXPECT_EQ(left->currentSelectionState(), Selectable::SelectionState::Disabled);
  group->interactable = true;

  // Without an enabled event system the UI takes no input.
  system->SetEnabled(false);
  Click(onLeft);
  EXPECT_EQ(leftClicks, 1);
  EXPECT_FALSE(EventSystem::current());
  system->SetEnabled(true);
  Click(onLeft);
  EXPECT_EQ(leftClicks, 2);

  // A listener that removes all listeners does not stop the current click.
  left->onClick.AddListener([this] { left->onClick.RemoveAllListeners(); });
  Click(onLeft);
  Click(onLeft);
  EXPECT_EQ(leftClicks, 3);
  (void)label;
}

namespace {
// A widget in the shape the game gives its pointer actions: three plain
// actions, assigned by whoever uses the widget, called through the trigger's
// entries at the moment of the event.
struct PointerActions {
  std::function<void()> OnPointerDown = [] {};
  std::function<void()> OnPointerUp = [] {};
  std::function<void()> OnDrag = [] {};
};

void AddEntry(EventTrigger& trigger, EventTriggerType id, std::function<void()> call) {
  EventTrigger::Entry entry;
  entry.eventID = id;
  entry.callback.AddListener([call = std::move(call)](BaseEventData&) { call(); });
  trigger.triggers.push_back(std::move(entry));
}
}  // namespace

TEST_F(PointerDispatchTest, TriggerEntriesCallWhatTheyHoldAtTheMomentOfTheEvent) {
  Handle<GameObject> pad = MakeBox("Pad", canvas->transform(), Rect(100, 500, 400, 400));
  pad->AddComponent<Image>();
  Handle<EventTrigger> trigger = pad->AddComponent<EventTrigger>();
  // Entries set up in the scene are replaced by a new list.
  AddEntry(*trigger, EventTriggerType::PointerDown, [] { FAIL() << "a dropped scene entry was called"; });
  trigger->triggers = {};

  PointerActions actions;
  AddEntry(*trigger, EventTriggerType::PointerDown, [&actions] { actions.OnPointerDown(); });
  AddEntry(*trigger, EventTriggerType::PointerUp, [&actions] { actions.OnPointerUp(); });
  AddEntry(*trigger, EventTriggerType::Drag, [&actions] { actions.OnDrag(); });

  std::vector<std::string> log;
  // Assigned after the entries were made: these are what runs.
  actions.OnPointerDown = [&log] { log.push_back("down"); };
  actions.OnPointerUp = [&log] { log.push_back("up"); };
  actions.OnDrag = [&log] { log.push_back("drag"); };

  Down({200, 600});
  MoveTo({205, 600});   // below the 10 pixel drag threshold
  MoveTo({260, 600});   // a drag begins and moves
  MoveTo({900, 1500});  // off the pad: the drag still goes to it
  // Replaced between two events: the next event calls the new action.
  actions.OnPointerUp = [&log] { log.push_back("up, replaced"); };
  Up({900, 1500});  // released elsewhere: the pad still gets the up
  EXPECT_EQ(log, (std::vector<std::string>{"down", "drag", "drag", "up, replaced"}));

  // An entry added later counts from the next event on.
  AddEntry(*trigger, EventTriggerType::PointerClick, [&log] { log.push_back("click"); });
  log.clear();
  Click({200, 600});
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up, replaced", "click"}));
}

TEST_F(PointerDispatchTest, ADragOverAButtonTakesThePressAndNoClickFollows) {
  // A drag area behind the button, as a scroll view would be.
  Handle<GameObject> area = MakeBox("Area", canvas->transform(), Rect(0, 0, 1080, 1000));
  area->transform()->SetAsFirstSibling();
  area->AddComponent<Image>();
  Handle<EventTrigger> trigger = area->AddComponent<EventTrigger>();
  int drags = 0;
  AddEntry(*trigger, EventTriggerType::Drag, [&drags] { ++drags; });
  // The area is a sibling behind the button: pressing the button does not drag it.
  Down(onLeft);
  MoveTo(onLeft + Vector2(40, 0));
  Up(onLeft + Vector2(40, 0));
  EXPECT_EQ(leftClicks, 1);
  EXPECT_EQ(drags, 0);

  // Now the button sits inside the drag area: the drag wins, no click.
  left->transform()->SetParent(area->transform(), false);
  Down(onLeft);
  MoveTo(onLeft + Vector2(40, 0));
  Up(onLeft + Vector2(40, 0));
  EXPECT_EQ(drags, 1);
  EXPECT_EQ(leftClicks, 1);
}

TEST_F(PointerDispatchTest, PointerOverUiAndEnterExitFollowThePointer) {
  int enters = 0, exits = 0;
  Handle<EventTrigger> trigger = left->gameObject()->AddComponent<EventTrigger>();
  AddEntry(*trigger, EventTriggerType::PointerEnter, [&enters] { ++enters; });
  AddEntry(*trigger, EventTriggerType::PointerExit, [&exits] { ++exits; });

  MoveTo(nowhere);
  EXPECT_FALSE(system->IsPointerOverGameObject());
  MoveTo(onLeft);
  EXPECT_TRUE(system->IsPointerOverGameObject());
  EXPECT_EQ(left->currentSelectionState(), Selectable::SelectionState::Highlighted);
  MoveTo(onLeft + Vector2(10, 10));  // still inside: no new enter
  MoveTo(onRight);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(left->currentSelectionState(), Selectable::SelectionState::Normal);
}

TEST_F(PointerDispatchTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
  LogCapture capture;
  left->onClick.AddListener([] { throw std::runtime_error("boom"); });
  Handle<EventTrigger> trigger = left->gameObject()->AddComponent<EventTrigger>();
  int ups = 0;
  AddEntry(*trigger, EventTriggerType::PointerClick, [&ups] { ++ups; });
  Click(onLeft);
  EXPECT_EQ(leftClicks, 1);
  EXPECT_EQ(ups, 1);
  bool logged = false;
  for (const auto& e : capture.Entries())
    logged = logged || (e.level == LogLevel::Error && e.text.find("boom") != std::string::npos);
  EXPECT_TRUE(logged);
}

TEST_F(PointerDispatchTest, CurrentIsTheFirstEnabledEventSystem) {
  Handle<EventSystem> second = MakeEventSystem();
  EXPECT_EQ(EventSystem::current(), system);
  system->gameObject()->SetActive(false);
  EXPECT_EQ(EventSystem::current(), second);
  Click(onLeft);  // the second one dispatches
  EXPECT_EQ(leftClicks, 1);
  Object::DestroyImmediate(second->gameObject());
  EXPECT_FALSE(EventSystem::current());
}

// A game script that ignores presses on the UI, as the swipe input does.
class PressRecorder final : public Script {
 public:
  std::vector<bool> pressesOverUi;
  void Update() override {
    if (!Input::GetMouseButtonDown(0)) return;
    Handle<EventSystem> es = EventSystem::current();
    pressesOverUi.push_back(es && es->IsPointerOverGameObject());
  }
};

TEST_F(PointerDispatchTest, ScriptedInputInAHeadlessRunReachesAButton) {
  Handle<PressRecorder> recorder = GameObject::Create("Swipe")->AddComponent<PressRecorder>();
  HeadlessRunner runner;
  runner.SetInputScript(InputScript::Parse(R"({ "events": [
      { "frame": 3, "type": "pointerDown", "x": 200, "y": 200 },
      { "frame": 5, "type": "pointerUp",   "x": 210, "y": 205 },
      { "frame": 8, "type": "pointerDown", "x": 900, "y": 900 },
      { "frame": 9, "type": "pointerUp",   "x": 900, "y": 900 } ] })"));
  runner.Run(4);
  EXPECT_EQ(leftClicks, 0);  // pressed, not yet released
  runner.Run(8);
  EXPECT_EQ(leftClicks, 1);
  EXPECT_EQ(rightClicks, 0);
  // The game's Update sees which presses landed on the UI.
  EXPECT_EQ(recorder->pressesOverUi, (std::vector<bool>{true, false}));
}
