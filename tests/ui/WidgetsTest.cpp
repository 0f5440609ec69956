// The widgets: the save-bound switches (in the start scene, across a restart
// of the program), the coin counter and fly-in, the tutorial hand, the
// pointer-event actions, and the UI camera's layer rules.
#include <unistd.h>

#include <filesystem>

#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneDocument.h"
#include "engine/scene/SceneLoader.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "services/SaveDataManager.h"
#include "tests/ui/ScreenTestSupport.h"
#include "ui/CoinCountView.h"
#include "ui/CoinGetAnim.h"
#include "ui/EventTriggerController.h"
#include "ui/TutrialHandController.h"
#include "ui/UICameraController.h"

using namespace screens_test;

namespace {

// An image without a sprite reads as an empty name, so a comparison fails with a readable message.
// The object and its Image have to exist, since neither is checked here.
std::string SpriteOf(const std::string& object) {
  const auto& sprite = Find(object)->GetComponent<Image>()->sprite;
  return sprite ? sprite->name : std::string();
}

// Error lines of the log while a test runs.
class ErrorLines {
 public:
  // The listener is given this object's address, so the object must stay in place until the
  // destructor removes the listener by its id. Errors logged before construction are not counted.
  ErrorLines() { id_ = Debug::AddListener(&ErrorLines::OnLine, this); }
  ~ErrorLines() { Debug::RemoveListener(id_); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  static void OnLine(void* user, LogLevel level, std::string_view message) {
    // Lower levels are dropped, so the size of the list is a count of errors alone. The text is
    // copied because the view is only borrowed for the call.
    if (level == LogLevel::Error) static_cast<ErrorLines*>(user)->lines_.emplace_back(message);
  }
  int id_ = 0;
  std::vector<std::string> lines_;
};

// A canvas with one object per widget, built from a scene file.
void BuildWidgetScene() {
  // References between components go by object id, so the ids and the "object" fields must be
  // changed together. No manager in this scene drives the widgets, which is why the tests call
  // OnStart themselves where a widget needs it.
  SceneLoader::Build(SceneDocument::Parse(R"({"objects": [
    {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}]},
    {"id": 2, "name": "Coins", "parent": 1, "components": [
      {"type": "Text"}, {"type": "CoinCountView", "fields": {"coinCountText": {"object": 2, "type": "Text"}}}]},
    {"id": 3, "name": "Target", "parent": 1, "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": {"x": 300, "y": 900}}}]},
    {"id": 4, "name": "Coin", "parent": 1, "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": {"x": -100, "y": -200}, "sizeDelta": {"x": 96, "y": 96}}},
      {"type": "Image", "fields": {"sprite": "UI/Coin"}},
      {"type": "CoinGetAnim", "fields": {"targetRT": {"object": 3, "type": "RectTransform"}}}]},
    {"id": 5, "name": "Tutorial", "parent": 1, "components": [
      {"type": "RectTransform"},
      {"type": "TutrialHandController", "fields": {"handImage": {"object": 6, "type": "Image"},
                                                   "rectTransform": {"object": 5, "type": "RectTransform"}}}]},
    {"id": 6, "name": "Hand", "parent": 5, "components": [{"type": "Image", "fields": {"sprite": "UI/Hand"}}]},
    {"id": 7, "name": "Pad", "parent": 1, "components": [
      {"type": "Image"}, {"type": "EventTrigger"}, {"type": "EventTriggerController"}]}
  ]})",
                                          "Widgets.scene.json"));
}

}  // namespace

// The switches follow the saved record, save on every press, and the saved
// flags are what the next launch shows.
TEST_F(ScreenTest, SwitchesFlipTheSavedFlagsAndPersistAcrossARestart) {
  // The process id in the name keeps test processes that run at the same time from sharing one
  // file.
  const std::filesystem::path store = std::filesystem::temp_directory_path() /
                                      ("scindra_screens_switches_" + std::to_string(::getpid()) + ".sqlite3");
  // A file left by an aborted run could hold flipped flags and spoil the first expectations.
  std::filesystem::remove(store);
  PreferenceStore::Open(store.string());
  StartInStage();
  EXPECT_EQ(SpriteOf("SoundSwitch"), "SoundOn");
  EXPECT_EQ(SpriteOf("VibrationSwitch"), "VibrationOn");
  // Click runs two frames, one for the press and one for the release, so the flag, and the picture
  // that follows it, can be checked at once.
  Click("SoundSwitch");
  EXPECT_TRUE(SaveData::i().isOffSE);
  EXPECT_EQ(SpriteOf("SoundSwitch"), "SoundOff");
  Click("SoundSwitch");  // twice: back to the first value and picture
  EXPECT_FALSE(SaveData::i().isOffSE);
  EXPECT_EQ(SpriteOf("SoundSwitch"), "SoundOn");
  // Only this flag stays changed, so after the restart one flag must be true and the other false;
  // mixing up the two would show.
  Click("VibrationSwitch");
  EXPECT_TRUE(SaveData::i().isOffVibration);
  EXPECT_EQ(SpriteOf("VibrationSwitch"), "VibrationOff");

  // A new launch: the engine, the record and the store start afresh from the file.
  PreferenceStore::Close();
  // StartProgram keeps an open store, so the store is closed before it and opened again from the
  // file after it.
  StartProgram();
  PreferenceStore::Open(store.string());
  // The record is back at its default and the file has not been read into it yet. The true value
  // after StartInStage therefore comes from the file and not from memory left over.
  EXPECT_FALSE(SaveData::i().isOffVibration);
  StartInStage();
  EXPECT_TRUE(SaveData::i().isOffVibration);
  EXPECT_FALSE(SaveData::i().isOffSE);
  EXPECT_EQ(SpriteOf("VibrationSwitch"), "VibrationOff");
  EXPECT_EQ(SpriteOf("SoundSwitch"), "SoundOn");
  PreferenceStore::Close();
  std::filesystem::remove(store);
  // The open store outlives a test, so an in-memory one takes the place of the deleted file for
  // whatever runs next in this process.
  InMemoryStore();
}

TEST_F(ScreenTest, TheSwitchPictureFollowsTheFlagWhoeverChangesIt) {
  InMemoryStore();
  StartInStage();
  // The flag is written without a press, so the picture can change only if the switch looks at the
  // record itself within the next frame.
  SaveData::i().isOffSE = true;
  Frame();
  EXPECT_EQ(SpriteOf("SoundSwitch"), "SoundOff");
}

TEST_F(ScreenTest, TheCoinCounterCountsUpToTheSavedTotal) {
  BuildWidgetScene();
  SaveData::i().coinCount = 250;
  Handle<CoinCountView> view = Find("Coins")->GetComponent<CoinCountView>();
  Handle<Text> label = Find("Coins")->GetComponent<Text>();
  Frame();
  view->OnStart();
  Frame();
  // The count begins at 0 even though the total was already 250 when OnStart ran.
  EXPECT_EQ(label->text, "0");
  std::vector<int> seen;
  // 35 frames are about 0.58 s, long enough for the count to finish. Every frame is sampled so
  // that the path can be checked as well as the end.
  for (int k = 0; k < 35; ++k) {
    Frame();
    seen.push_back(std::stoi(label->text));
  }
  EXPECT_EQ(label->text, "250");
  // Sorted samples mean the number never steps back, and a sample strictly between 0 and 250 rules
  // out a single jump to the total.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int n) { return n > 0 && n < 250; }));
  SaveData::i().coinCount = 300;  // later changes count from the number shown
  // 0.25 s is 15 frames, which lands inside the count: the label has left 250 but not reached 300.
  // The 24 frames that follow let it finish.
  Seconds(0.25f);
  const int mid = std::stoi(label->text);
  EXPECT_GT(mid, 250);
  EXPECT_LT(mid, 300);
  Seconds(0.4f);
  EXPECT_EQ(label->text, "300");
}

TEST_F(ScreenTest, TheCoinFliesToItsTargetInOneSecondAndHides) {
  BuildWidgetScene();
  Handle<CoinGetAnim> coin = Find("Coin")->GetComponent<CoinGetAnim>();
  Frame();
  coin->OnStart();
  // OnStart hides the coin by scaling it to zero, not by deactivating it, and stores its position
  // as the start of the flight.
  EXPECT_EQ(coin->transform()->localScale(), Vector3(0, 0, 0));
  EXPECT_EQ(coin->startPos, Vector3(-100, -200, 0));
  int done = 0;
  coin->Anim([&done] { ++done; });
  // The checks fall at 30, 57 and 63 frames, that is 0.5, 0.95 and 1.05 s. The last two enclose
  // the one-second end closely, so a changed duration fails one of them.
  Seconds(0.5f);
  EXPECT_NEAR(coin->transform()->localScale().x, 1.8f, 0.05f);
  Seconds(0.45f);
  EXPECT_EQ(done, 0);
  Seconds(0.1f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(coin->transform()->localScale(), Vector3(0, 0, 0));
  // The coin ends at the anchored position given to Target in the scene, (300, 900).
  EXPECT_NEAR(coin->transform()->localPosition().x, 300, 0.5f);
  EXPECT_NEAR(coin->transform()->localPosition().y, 900, 0.5f);

  // Listening starts only here, so the count covers the refused call and not the flight before it.
  ErrorLines errors;
  coin->Anim({});  // refused: nothing to call at the end
  // The wait outlasts a whole flight, so an error logged later on would also be counted.
  Seconds(1.2f);
  ASSERT_EQ(errors.lines().size(), 1u);
  EXPECT_NE(errors.lines()[0].find("completion action"), std::string::npos);
}

TEST_F(ScreenTest, TheTutorialHandDragsLoopsAndCompletesOnce) {
  BuildWidgetScene();
  Frame();
  Handle<TutrialHandController> hand = Find("Tutorial")->GetComponent<TutrialHandController>();
  EXPECT_FALSE(Shown("Hand"));
  int completions = 0;
  // The two legs are 200 and 300 units long, 500 in total, with a corner at (200, 0).
  const std::vector<Vector3> path{{0, 0, 0}, {200, 0, 0}, {200, 300, 0}};
  hand->DragAnim(path, Ease::Linear, 1.0f, 2, [&completions] { ++completions; });
  EXPECT_TRUE(Shown("Hand"));
  Seconds(1.0f);  // the press, then half the path (300 of 500 units: past the corner)
  const Vector3 p = hand->transform()->localPosition();
  EXPECT_NEAR(p.x, 200, 1.0f);
  // Half of 500 is 250 units: 200 to the corner, then 50 upwards. At 500 units per second a frame
  // moves the hand about 8.3 units, so a tolerance of 10 allows one frame of difference.
  EXPECT_NEAR(p.y, 50, 10.0f);
  Seconds(1.1f);  // the first loop ends (2 s)
  EXPECT_EQ(completions, 0);
  // 4.1 s have now passed, so both loops of 2 s are over. The completion belongs to the whole run,
  // not to each loop, and the next 2 s would expose a third one.
  Seconds(2.0f);
  EXPECT_EQ(completions, 1);
  Seconds(2.0f);
  EXPECT_EQ(completions, 1);
}

TEST_F(ScreenTest, ATapReplacesADragWithoutItsCompletionAndKillHides) {
  BuildWidgetScene();
  Frame();
  Handle<TutrialHandController> hand = Find("Tutorial")->GetComponent<TutrialHandController>();
  int completions = 0;
  hand->DragAnim({{0, 0, 0}, {100, 0, 0}}, Ease::OutQuad, 0.5f, 1, [&completions] { ++completions; });
  // The drag is still under way at 0.3 s, so the tap interrupts it instead of following it.
  Seconds(0.3f);
  hand->TapAnim(Vector3(50, 60, 0));
  // No frame has run since TapAnim, so the hand must be placed within the call itself.
  EXPECT_EQ(hand->transform()->localPosition(), Vector3(50, 60, 0));
  Seconds(3.0f);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(Shown("Hand"));  // a tap never ends by itself
  // Kill hides the hand at once, without waiting for a frame, and does not report a completion
  // either.
  hand->Kill();
  EXPECT_FALSE(Shown("Hand"));
  Seconds(1.0f);
  EXPECT_EQ(completions, 0);
}

TEST_F(ScreenTest, ADragWithoutPointsOrCompletionIsRefused) {
  BuildWidgetScene();
  Frame();
  Handle<TutrialHandController> hand = Find("Tutorial")->GetComponent<TutrialHandController>();
  ErrorLines errors;
  // Each call breaks just one rule, the first having no points and the second no completion, so
  // each message can be matched to its cause by order.
  hand->DragAnim({}, Ease::Linear, 1.0f, 1, [] {});
  hand->DragAnim({{0, 0, 0}}, Ease::Linear, 1.0f, 1, {});
  Seconds(0.5f);
  EXPECT_FALSE(Shown("Hand"));
  ASSERT_EQ(errors.lines().size(), 2u);
  EXPECT_NE(errors.lines()[0].find("at least one point"), std::string::npos);
  EXPECT_NE(errors.lines()[1].find("completion action"), std::string::npos);
}

TEST_F(ScreenTest, EventTriggerControllerKeepsOnlyItsThreeEntriesAndCallsTheCurrentActions) {
  // A trigger with an entry of its own before the controller wakes.
  Handle<GameObject> pad = GameObject::CreateTemplate("PadTemplate");
  Handle<EventTrigger> original = pad->AddComponent<EventTrigger>();
  int scene = 0;
  EventTrigger::Entry entry;
  entry.eventID = EventTriggerType::PointerDown;
  entry.callback.AddListener([&scene](BaseEventData&) { ++scene; });
  // The entry is moved into the list, so the local variable must not be used after this.
  original->triggers.push_back(std::move(entry));
  pad->AddComponent<EventTriggerController>();
  // No frame runs between this call and the checks, so the controller has to do its set-up while
  // the copy is being instantiated.
  Handle<GameObject> live = Object::Instantiate(pad);
  Handle<EventTriggerController> controller = live->GetComponent<EventTriggerController>();
  Handle<EventTrigger> trigger = live->GetComponent<EventTrigger>();
  // Three and not four: the entry that came with the template has been dropped.
  ASSERT_EQ(trigger->triggers.size(), 3u);
  EXPECT_EQ(trigger->triggers[0].eventID, EventTriggerType::PointerDown);
  EXPECT_EQ(trigger->triggers[1].eventID, EventTriggerType::PointerUp);
  EXPECT_EQ(trigger->triggers[2].eventID, EventTriggerType::Drag);
  EXPECT_EQ(controller->eventTrigger(), trigger);

  std::vector<std::string> calls;
  // The trigger entries exist already, so they must look up the controller's action when they
  // fire; a copy taken at set-up would miss these assignments.
  controller->OnPointerDown = [&calls] { calls.push_back("down"); };  // assigned after set-up
  controller->OnDrag = [&calls] { calls.push_back("drag"); };
  BaseEventData data;
  trigger->Execute(EventTriggerType::PointerDown, data);
  trigger->Execute(EventTriggerType::Drag, data);
  trigger->Execute(EventTriggerType::PointerUp, data);  // the default action does nothing
  EXPECT_EQ(calls, (std::vector<std::string>{"down", "drag"}));
  // The template's own PointerDown listener stayed silent although PointerDown was executed above.
  EXPECT_EQ(scene, 0);
}

TEST_F(ScreenTest, TheUiCameraTakesTheConfettiLayerAndOnlyTheEmittersDirectChildren) {
  SceneLoader::Build(SceneDocument::Parse(R"({"objects": [
    {"id": 1, "name": "Cam", "components": [{"type": "Camera"},
      {"type": "UICameraController", "fields": {"cam": {"object": 1, "type": "Camera"},
                                                "confettiL": {"object": 2, "type": "ParticleSystem"}}}]},
    {"id": 2, "name": "Left", "components": [{"type": "ParticleSystem"}]},
    {"id": 3, "name": "Child", "parent": 2},
    {"id": 4, "name": "Grandchild", "parent": 3}
  ]})",
                                          "Camera.scene.json"));
  Frame();
  const int32_t confetti = LayerMask::NameToLayer("Confetti");
  // The mask equals a single bit, so the camera draws the confetti layer and nothing else.
  EXPECT_EQ(Find("Cam")->GetComponent<Camera>()->cullingMask, 1 << confetti);
  EXPECT_EQ(Find("Left")->layer(), confetti);
  EXPECT_EQ(Find("Child")->layer(), confetti);
  // Layers are handed down one level only; an object nested deeper keeps layer 0.
  EXPECT_EQ(Find("Grandchild")->layer(), 0);
  // confettiR is missing: skipped by both operations.
  UICameraController::i->PlayConfetti();
  EXPECT_TRUE(Find("Left")->activeSelf());
  UICameraController::i->ShowConfetti(false);
  EXPECT_FALSE(Find("Left")->activeSelf());
}

// The expected values are those of a shift by the layer's low five bits: 40 wraps to 8 and gives
// 256, while -1 wraps to 31 and gives the sign bit, INT32_MIN. No engine is needed, hence the
// plain TEST.
TEST(UICameraControllerLayerBit, AMissingLayerActsOnBit31) {
  EXPECT_EQ(UICameraController::LayerBit(8), 256);
  EXPECT_EQ(UICameraController::LayerBit(-1), INT32_MIN);
  EXPECT_EQ(UICameraController::LayerBit(31), INT32_MIN);
  EXPECT_EQ(UICameraController::LayerBit(40), 256);
}
