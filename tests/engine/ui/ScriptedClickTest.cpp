// Input scripts that press UI widgets by object name, through the normal
// pointer path.
#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/InputScript.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {

// Three buttons share one listener pattern: each press appends the object's name to clicks, so a
// test compares both which widgets were pressed and in what order.
class ScriptedClickTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    MakeEventSystem();
    Handle<Canvas> canvas = MakeCanvas("Screens");
    retry = MakeImage("RetryButton", canvas->transform(), Rect(100, 200, 300, 100))
                ->gameObject()
                ->AddComponent<Button>();
    next = MakeImage("NextButton", canvas->transform(), Rect(600, 200, 300, 100))
               ->gameObject()
               ->AddComponent<Button>();
    // A label (no widget) and a hidden button.
    MakeImage("Title", canvas->transform(), Rect(100, 1500, 800, 200));
    hidden = MakeImage("HiddenButton", canvas->transform(), Rect(100, 800, 300, 100))
                 ->gameObject()
                 ->AddComponent<Button>();
    // Switched off after its Button is added, and it still gets a listener below, so a press that
    // wrongly reached it would show up in clicks.
    hidden->gameObject()->SetActive(false);
    for (Handle<Button> b : {retry, next, hidden}) {
      const std::string name = b->gameObject()->name();
      // The name is captured by value because it lives for one pass of the loop only, while the
      // listener runs later, during Run.
      b->onClick.AddListener([this, name] { clicks.push_back(name); });
    }
  }

  // Takes the events as bare comma-separated objects and wraps them in the script's outer object.
  // The script must be set before the frames run, and frames must reach past the last event:
  // callers pass 8 for an event in frame 5, and 4 for one in frame 2.
  void Run(const std::string& events, int frames) {
    HeadlessRunner runner;
    runner.SetInputScript(InputScript::Parse(R"({"events": [)" + events + "]}"));
    runner.Run(frames);
  }

  Handle<Button> retry, next, hidden;
  std::vector<std::string> clicks;
};

TEST_F(ScriptedClickTest, AClickByNamePressesTheWidgetAtItsCentre) {
  LogCapture log;
  Run(R"({"frame": 2, "type": "click", "object": "RetryButton"},
         {"frame": 5, "type": "click", "object": "NextButton"})",
      8);
  EXPECT_EQ(clicks, (std::vector<std::string>{"RetryButton", "NextButton"}));
  // The centre is the corner plus half the size: 100 + 300 / 2 = 250 and 200 + 100 / 2 = 250. For
  // NextButton x is 600 + 150 = 750.
  EXPECT_EQ(log.Count("input script: click 'RetryButton' at (250, 250)"), 1);
  EXPECT_EQ(log.Count("input script: click 'NextButton' at (750, 250)"), 1);
}

TEST_F(ScriptedClickTest, WhatCoversTheWidgetTakesTheScriptedPress) {
  // A full-screen panel drawn over the buttons (a later sibling), as a modal would.
  MakeImage("Blocker", retry->transform()->parent(), Rect(0, 0, 1080, 1920));
  // The button's centre (250, 250) lies under the panel, which has no listener. An empty list
  // shows that the press goes to whatever is on top there and does not call the named button's
  // onClick directly.
  Run(R"({"frame": 1, "type": "click", "object": "RetryButton"})", 3);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(ScriptedClickTest, AClickThatFindsNoWidgetIsAnErrorAndTheRunGoesOn) {
  LogCapture log;
  Run(R"({"frame": 1, "type": "click", "object": "Missing"},
         {"frame": 1, "type": "click", "object": "HiddenButton"},
         {"frame": 1, "type": "click", "object": "Title"},
         {"frame": 2, "type": "click", "object": "RetryButton"})",
      4);
  EXPECT_EQ(clicks, (std::vector<std::string>{"RetryButton"}));
  // The event number is the zero-based place in the list, not the frame: these three events all
  // share frame 1.
  EXPECT_EQ(log.Count("input script: event 0: click 'Missing': no object has that name"), 1);
  EXPECT_EQ(log.Count("input script: event 1: click 'HiddenButton': the object of that name is inactive"), 1);
  EXPECT_EQ(log.Count("input script: event 2: click 'Title': it has no widget that takes clicks or presses "
                      "(Button, Toggle, EventTrigger, ...)"),
            1);
  // These are refused while parsing, before a frame runs, whereas a name that matches nothing is
  // only logged when its event is played.
  EXPECT_THROW(InputScript::Parse(R"([{"frame": 1, "type": "click"}])"), std::invalid_argument);
  EXPECT_THROW(InputScript::Parse(R"([{"frame": 1, "type": "click", "object": ""}])"), std::invalid_argument);
  EXPECT_THROW(InputScript::Parse(R"([{"frame": 1, "type": "click", "object": "A", "x": 3}])"),
               std::invalid_argument);
}

}  // namespace
