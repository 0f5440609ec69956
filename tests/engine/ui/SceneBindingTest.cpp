// UI events bound in scene files to methods of the scene's components: a
// button's onClick and an event trigger's entries call them through the
// normal pointer path; a binding that does not resolve stops the load with an
// error naming the file, the object and the field.
#include <string>
#include <vector>

#include "engine/builtin/EngineTypes.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/scene/AssetResolver.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneDocument.h"
#include "engine/scene/SceneLoadError.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/PointerEventData.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {

// One log shared by the receivers and by listeners added in the tests. It outlives a single test,
// so SetUp empties it; a test that checks it more than once clears it in between.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Covers the shapes of bindable method used here: no argument, the base event data, and the
// pointer's own data. The bindable methods log the label and their name, so the log shows which
// instance ran and in what order.
class TouchReceiver : public Behaviour {
 public:
  std::string label = "r";
  void Tap() { Calls().push_back(label + ".Tap"); }
  void OnTouch(PointerEventData& data) {
    Calls().push_back(label + ".OnTouch@" + std::to_string(int(data.position.x)));
  }
  void OnDrag(BaseEventData&) { Calls().push_back(label + ".OnDrag"); }
  void OffTouch() { Calls().push_back(label + ".OffTouch"); }
  // Left out of the method list below, so binding it by name fails just like a name that does not
  // exist.
  void NotBindable() {}
  SCINDRA_FIELDS(TouchReceiver, label)
  SCINDRA_METHODS(TouchReceiver, Tap, OnTouch, OnDrag, OffTouch)
};

// A derived type inherits its base's methods and adds its own.
class LoudReceiver : public TouchReceiver {
 public:
  void Shout() { Calls().push_back(label + ".Shout"); }
  // Naming the base in both lists is what lets the scene set label on this type and bind Tap
  // through it.
  SCINDRA_FIELDS_DERIVED(LoudReceiver, TouchReceiver)
  SCINDRA_METHODS_DERIVED(LoudReceiver, TouchReceiver, Shout)
};

class SceneBindingTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The loader looks component types up by name, so they must be registered before a test calls
    // Load. This runs for each test in the same process, so registering a type again has to be
    // accepted.
    RegisterUiTypes();
    ComponentRegistry::Register<TouchReceiver>();
    ComponentRegistry::Register<LoudReceiver>();
    Calls().clear();
  }

  // A full-screen canvas with a button (left half) and a touch pad (right
  // half); `button` and `pad` are the components' field blocks.
  static std::string Scene(const std::string& button, const std::string& pad) {
    // Both arguments must be whole JSON objects, {} for no fields, since they are pasted in as
    // they are. Manager, id 4, is listed after the button and the pad, so their bindings point
    // forward to an object that comes later in the text.
    return R"({"objects": [
      {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}]},
      {"id": 2, "name": "RetryButton", "parent": 1, "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
          "sizeDelta": [540, 1920]}},
        {"type": "Image"},
        {"type": "Button", "fields": )" +
           button + R"(}]},
      {"id": 3, "name": "Pad", "parent": 1, "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
          "sizeDelta": [540, 1920], "anchoredPosition": [540, 0]}},
        {"type": "Image"},
        {"type": "EventTrigger", "fields": )" +
           pad + R"(}]},
      {"id": 4, "name": "Manager", "components": [
        {"type": "TouchReceiver", "fields": {"label": "m"}},
        {"type": "LoudReceiver", "fields": {"label": "loud"}}]},
      {"id": 5, "name": "EventSystem", "components": [{"type": "EventSystem"}]}
    ]})";
  }

  // The text comes from memory; the file name is only a label, the one that load errors must
  // carry. A failed load throws SceneLoadError to the caller.
  static void Load(const std::string& text) {
    AssetResolver assets;
    SceneLoader::Build(SceneDocument::Parse(text, "Bindings.scene.json"), assets);
  }
};

TEST_F(SceneBindingTest, BoundMethodsAreCalledByClicksAndPointerEvents) {
  // Bindings run in list order. Manager carries both receivers, and the type in a binding picks
  // one: Tap through LoudReceiver logs loud.Tap, not m.Tap.
  Load(Scene(R"({"onClick": [{"object": 4, "type": "TouchReceiver", "method": "Tap"},
                             {"object": 4, "type": "LoudReceiver", "method": "Shout"},
                             {"object": 4, "type": "LoudReceiver", "method": "Tap"}]})",
             R"({"triggers": [
                  {"eventID": "PointerDown", "callback": [{"object": 4, "type": "TouchReceiver", "method": "OnTouch"}]},
                  {"eventID": "Drag", "callback": [{"object": 4, "type": "TouchReceiver", "method": "OnDrag"}]},
                  {"eventID": "PointerUp", "callback": [{"object": 4, "type": "TouchReceiver", "method": "OffTouch"}]}]})"));

  // Bound calls run before listeners added in code.
  Handle<Button> button = GameObject::Find("RetryButton")->GetComponent<Button>();
  button->onClick.AddListener([] { Calls().push_back("listener"); });
  Click({100, 100});
  EXPECT_EQ(Calls(), (std::vector<std::string>{"m.Tap", "loud.Shout", "loud.Tap", "listener"}));

  Calls().clear();
  // The pad covers x from 540 to 1080. The move is long enough to count as a drag, and its single
  // step gives a single Drag event.
  Down({700, 100});
  MoveTo({760, 300});
  Up({760, 300});
  EXPECT_EQ(Calls(), (std::vector<std::string>{"m.OnTouch@700", "m.OnDrag", "m.OffTouch"}));

  // The dump writes the bindings back the way they are read.
  const auto dumped = ComponentRegistry::Dump(*button);
  EXPECT_EQ(dumped["onClick"][1]["method"], "Shout");
  EXPECT_EQ(dumped["onClick"][1]["type"], "LoudReceiver");

  // A destroyed target is skipped; the listeners still run.
  Object::DestroyImmediate(GameObject::Find("Manager"));
  // All three bound calls had Manager's components as targets, so nothing but the listener can
  // log.
  Calls().clear();
  Click({100, 100});
  EXPECT_EQ(Calls(), (std::vector<std::string>{"listener"}));
}

TEST_F(SceneBindingTest, AClonePointsItsBindingsIntoTheClone) {
  // A button bound to a receiver on its own object (a widget template) and one
  // bound to a receiver outside the cloned tree.
  Load(R"({"objects": [
    {"id": 1, "name": "Outside", "components": [{"type": "TouchReceiver", "fields": {"label": "outside"}}]},
    {"id": 2, "name": "Widget", "components": [
      {"type": "TouchReceiver", "fields": {"label": "original"}},
      {"type": "Button", "fields": {"onClick": [{"object": 2, "type": "TouchReceiver", "method": "Tap"},
                                                {"object": 1, "type": "TouchReceiver", "method": "Tap"}]}}]}
  ]})");
  // Id 2 lies inside the cloned tree, so that binding moves to the copy's own receiver; id 1 lies
  // outside it and stays the target of both buttons.
  Handle<GameObject> copy = Object::Instantiate(GameObject::Find("Widget"));
  // Renamed so that a call still reaching the old receiver would show up as original.Tap.
  copy->GetComponent<TouchReceiver>()->label = "copy";
  copy->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"copy.Tap", "outside.Tap"}));
}

TEST_F(SceneBindingTest, AnUnresolvedBindingNamesFileObjectAndField) {
  struct Case {
    const char* button;
    const char* pad;
    // Path of the bad value: it stops at the list entry when the object or its component is not
    // found, and goes on to a key such as type or method when that key is at fault.
    const char* field;
    const char* problem;
  };
  // OnTouch is refused for onClick because that event passes no pointer data, although the same
  // method can be bound to PointerDown. An unknown event name fails even with an empty callback
  // list.
  const Case cases[] = {
      {R"({"onClick": [{"object": 4, "type": "TouchReceiver", "method": "Missing"}]})", "{}",
       "Button.onClick[0].method",
       "no bindable method \"Missing\" (bindable: Tap, OnTouch, OnDrag, OffTouch)"},
      {R"({"onClick": [{"object": 4, "type": "TouchReceiver", "method": "NotBindable"}]})", "{}",
       "Button.onClick[0].method", "no bindable method \"NotBindable\""},
      {R"({"onClick": [{"object": 9, "type": "TouchReceiver", "method": "Tap"}]})", "{}", "Button.onClick[0]",
       "no object with id 9"},
      {R"({"onClick": [{"object": 3, "type": "TouchReceiver", "method": "Tap"}]})", "{}", "Button.onClick[0]",
       "has no TouchReceiver component"},
      {R"({"onClick": [{"object": 4, "type": "Nothing", "method": "Tap"}]})", "{}",
       "Button.onClick[0].method", "unknown component type \"Nothing\""},
      {R"({"onClick": [{"object": 4, "type": "TouchReceiver", "method": "OnTouch"}]})", "{}",
       "Button.onClick[0].method", "takes PointerEventData&, which this event does not pass"},
      {R"({"onClick": [{"object": 4, "method": "Tap"}]})", "{}", "Button.onClick[0].type", "missing"},
      {"{}",
       R"({"triggers": [{"eventID": "PointerDown", "callback": [{"object": 4, "type": "TouchReceiver", "method": "Touch"}]}]})",
       "EventTrigger.triggers[0].callback[0].method", "no bindable method \"Touch\""},
      {"{}", R"({"triggers": [{"eventID": "Pressed", "callback": []}]})", "EventTrigger.triggers[0].eventID",
       "\"Pressed\" is not a member"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button + std::string(" ") + c.pad);
    try {
      Load(Scene(c.button, c.pad));
      // Not fatal, so the remaining rows still run. An exception of another type is not caught
      // below and fails the test.
      ADD_FAILURE() << "loaded";
    } catch (const SceneLoadError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("Bindings.scene.json"), std::string::npos) << message;
      EXPECT_NE(message.find(std::string("field ") + c.field), std::string::npos) << message;
      EXPECT_NE(message.find(c.problem), std::string::npos) << message;
      // A row breaks one block and leaves the other at {}, so an empty pad block means the error
      // must name the button's object. Wrapping it in std::string compares the text, not two
      // pointers.
      EXPECT_NE(message.find(std::string(c.pad) == "{}" ? "'RetryButton'" : "'Pad'"), std::string::npos)
          << message;
    }
    // Nothing of the failed load is left.
    EXPECT_FALSE(GameObject::Find("Canvas"));
  }
}

}  // namespace
