// The screen cycle, end to end: the real start scene over stage stand-ins,
// driven frame by frame with pointer clicks on the screens' buttons.
#include <sstream>

#include "engine/audio/AudioSource.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/StageTransManager.h"
#include "tests/ui/ScreenTestSupport.h"
#include "ui/GameCanvasManager.h"
#include "ui/UICameraController.h"

using namespace screens_test;

namespace {

// Counts the recorded clips with "Clear" in their name. The record grows until ClearRecord empties
// it, so the result covers the time since then and not just the last frame.
int ClearSounds() {
  int n = 0;
  for (const Audio::Played& p : Audio::PlayedClips()) n += p.clip.find("Clear") != std::string::npos;
  return n;
}

std::string LevelLabel() { return Find("LevelLabel")->GetComponent<Text>()->text; }

// Starts the program with saves in memory and with silent audio, whose played clips are still
// recorded. No scene is loaded here: a test calls LoadStart to go through the splash or
// StartInStage to begin in play.
class ScreenCycle : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    InMemoryStore();
    Audio::SetSilent(true);
    Audio::ClearRecord();
  }
};

}  // namespace

TEST_F(ScreenCycle, SplashFadesThenTheFirstStagePlaysUnderTheGameOverlay) {
  LoadStart();
  Frame();
  EXPECT_EQ(Variables::screenState, ScreenState::Splash);
  EXPECT_TRUE(Shown("SplashCanvas"));
  EXPECT_TRUE(Shown("GameCanvas"));  // visible from start-up, under the splash
  EXPECT_FALSE(Shown("ClearCanvas"));
  EXPECT_FALSE(Shown("FailedCanvas"));
  EXPECT_FALSE(Shown("DebugCanvas"));  // a release build

  // Alpha: 0 at the start, 1 after the 0.5 s fade in, held for 2 s, 0 after the fade out.
  auto alpha = [] { return Find("SplashImage")->GetComponent<Image>()->color().a; };
  // Not exactly 0, since the first frame may already have moved the fade a little.
  EXPECT_LT(alpha(), 0.05f);
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  // Now at about 2.4 s, just before the hold ends at 0.5 + 2 = 2.5 s.
  Seconds(1.8f);
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  EXPECT_EQ(ActiveStage(), 0);
  EXPECT_EQ(Variables::screenState, ScreenState::Splash);

  // The stage loads once, when the fade ends, 3 s after it began.
  ASSERT_TRUE(RunUntil([] { return ActiveStage() == 1; }, 60));
  // Fade in, hold and fade out add up to 0.5 + 2 + 0.5 s.
  EXPECT_NEAR(Time::time(), 3.0f, 0.1f);
  EXPECT_EQ(Variables::screenState, ScreenState::Game);
  // The load sets the state at the end of a frame; the canvases follow it in the next one.
  Frame();
  EXPECT_FALSE(Shown("SplashCanvas"));
  EXPECT_TRUE(Shown("GameCanvas"));
  EXPECT_EQ(LevelLabel(), "LEVEL 001");
  int loads = 0;
  SceneManager::sceneLoaded().Add([&loads](Scene, LoadSceneMode) { ++loads; });
  // Longer than the whole splash, so a second load by its sequence would be counted.
  Seconds(4.0f);
  EXPECT_EQ(loads, 0) << "the splash loads the stage exactly once";
}

TEST_F(ScreenCycle, ClearBringsConfettiAndSoundAtOnceThePanelLaterAndNextPlaysTheNextStage) {
  StartInStage();
  Variables::screenState = ScreenState::Clear;  // as the stage logic does
  // One frame for the screen to open, and another so that the emitter has particles to count.
  Frames(2);
  EXPECT_TRUE(Shown("ConfettiL"));
  EXPECT_TRUE(Shown("ConfettiR"));
  EXPECT_GT(Find("ConfettiL")->GetComponent<ParticleSystem>()->particleCount(), 0);
  EXPECT_EQ(ClearSounds(), 1);
  EXPECT_FALSE(Shown("ClearCanvas"));
  EXPECT_TRUE(Shown("GameCanvas"));  // stays underneath

  // The panel is due 1.2 s after the screen opens: at 1.1 s it must be hidden, and 0.15 s later it
  // must be there.
  Seconds(1.1f);
  EXPECT_FALSE(Shown("ClearCanvas"));
  Seconds(0.15f);
  EXPECT_TRUE(Shown("ClearCanvas"));

  Click("NextButton");
  // The next stage loads at the end of the press's frame, and with it the number.
  EXPECT_EQ(ActiveStage(), 2);
  EXPECT_EQ(StageTransManager::i().CurrentStageNum(), 2);
  EXPECT_EQ(Variables::screenState, ScreenState::Game);
  Frame();
  EXPECT_EQ(LevelLabel(), "LEVEL 002");
  EXPECT_FALSE(Shown("ClearCanvas"));
  EXPECT_FALSE(Shown("ConfettiL"));
  EXPECT_FALSE(Shown("ConfettiR"));
  EXPECT_TRUE(Shown("GameCanvas"));
  // Moving on to the next stage does not play the sound again.
  EXPECT_EQ(ClearSounds(), 1);
}

TEST_F(ScreenCycle, FailedShowsThePanelAfterTheDelayAndRestartReloadsTheSameStage) {
  StartInStage();
  Variables::screenState = ScreenState::Failed;
  Seconds(1.1f);
  EXPECT_FALSE(Shown("FailedCanvas"));
  Seconds(0.15f);
  EXPECT_TRUE(Shown("FailedCanvas"));
  int loads = 0;
  // Counts from here on, so that the restart must cause exactly one load.
  SceneManager::sceneLoaded().Add([&loads](Scene, LoadSceneMode) { ++loads; });
  Click("RestartButton");
  Frame();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(ActiveStage(), 1);
  EXPECT_EQ(Variables::screenState, ScreenState::Game);
  EXPECT_FALSE(Shown("FailedCanvas"));
  EXPECT_EQ(LevelLabel(), "LEVEL 001");
}

// The retry button reloads only during play; the panel buttons only on their screen.
TEST_F(ScreenCycle, ButtonsActOnlyOnTheirOwnScreen) {
  struct Case {
    ScreenState state;
    const char* button;
    bool reloads;
  };
  // Retry appears in all four states and may act in Game alone; the two panel buttons are tried in
  // Game, where neither may act.
  for (const Case& c :
       {Case{ScreenState::Game, "RetryButton", true}, Case{ScreenState::Clear, "RetryButton", false},
        Case{ScreenState::Failed, "RetryButton", false}, Case{ScreenState::Splash, "RetryButton", false},
        Case{ScreenState::Game, "NextButton", false}, Case{ScreenState::Game, "RestartButton", false}}) {
    SCOPED_TRACE(std::string(c.button) + " in state " + std::to_string(static_cast<int>(c.state)));
    // A new program for each case, so that no panel, stage number or pending load is carried over.
    StartProgram();
    InMemoryStore();
    StartInStage();
    Variables::screenState = c.state;
    Seconds(1.3f);  // panels are up
    // A panel button is pressed by code: in the wrong state its panel is hidden.
    int loads = 0;
    SceneManager::sceneLoaded().Add([&loads](Scene, LoadSceneMode) { ++loads; });
    // Written once more so that the press is certain to meet the state under test, whatever
    // happened during the wait.
    Variables::screenState = c.state;
    Find(c.button)->GetComponent<Button>()->onClick.Invoke();
    Frames(2);
    EXPECT_EQ(loads, c.reloads ? 1 : 0);
    // For the next button this also rules out a stage number that moved on without a load.
    EXPECT_EQ(StageTransManager::i().CurrentStageNum(), 1);
  }
}

TEST_F(ScreenCycle, ANextPressHandledAfterTheNextStageLoadedDoesNothing) {
  StartInStage();
  Variables::screenState = ScreenState::Clear;
  Seconds(1.3f);
  // The handle stays usable after the load, because the screens outlive the stage scenes.
  Handle<Button> next = Find("NextButton")->GetComponent<Button>();
  next->onClick.Invoke();
  ASSERT_TRUE(RunUntil([] { return ActiveStage() == 2; }, 3));
  // The load has put the state back to Game, so this press is refused; were it accepted, the
  // number would go beyond 2.
  next->onClick.Invoke();  // a late second press
  Frames(2);
  EXPECT_EQ(StageTransManager::i().CurrentStageNum(), 2);
  EXPECT_FALSE(SceneManager::loadPending());
}

TEST_F(ScreenCycle, TheDebugDelaySetting) {
  for (bool delayed : {false, true}) {
    for (ScreenState state : {ScreenState::Clear, ScreenState::Failed}) {
      SCOPED_TRACE(std::string(delayed ? "delayed " : "") + std::to_string(static_cast<int>(state)));
      StartProgram();
      InMemoryStore();
      Audio::ClearRecord();
      StartInStage();
      // Set before the state changes, so that it is in force when the screen opens.
      DebugSettingSO::Instance()->isDelayScreenTrans = delayed;
      const char* canvas = state == ScreenState::Clear ? "ClearCanvas" : "FailedCanvas";
      const float delay = delayed ? 4.2f : 1.2f;
      Variables::screenState = state;
      Frames(2);
      if (state == ScreenState::Clear) {
        EXPECT_EQ(ClearSounds(), 1);  // at once, whatever the delay
        EXPECT_TRUE(Shown("ConfettiL"));
      }
      // The two frames already run count towards the delay. With 1.2 s the panel is looked for
      // shortly after 1.1 s and again after 1.25 s; with 4.2 s, after 4.1 s and 4.25 s.
      Seconds(delay - 0.1f);
      EXPECT_FALSE(Shown(canvas));
      Seconds(0.15f);
      EXPECT_TRUE(Shown(canvas));
    }
  }
}

// A panel still waiting to appear when its screen closes never shows later.
TEST_F(ScreenCycle, APanelPendingWhenItsScreenClosesNeverAppears) {
  for (ScreenState state : {ScreenState::Clear, ScreenState::Failed}) {
    StartProgram();
    InMemoryStore();
    StartInStage();
    Variables::screenState = state;
    // Well short of the 1.2 s delay, so the panel is still waiting when the reload closes its
    // screen.
    Seconds(0.5f);
    StageTransManager::i().ReLoadStage();  // e.g. the debug screen's apply
    Frames(2);
    EXPECT_EQ(Variables::screenState, ScreenState::Game);
    // Goes past the moment at which the waiting panel would have appeared.
    Seconds(2.0f);
    EXPECT_FALSE(Shown("ClearCanvas"));
    EXPECT_FALSE(Shown("FailedCanvas"));
    // The confetti had started at once, so here it is the closing that must have hidden it.
    EXPECT_FALSE(Shown("ConfettiL"));
  }
}

TEST_F(ScreenCycle, HideConfettiKeepsTheSoundAndHidesBothEmitters) {
  StartInStage();
  DebugSettingSO::Instance()->hideConfetti = true;
  Variables::screenState = ScreenState::Clear;
  Frames(2);
  EXPECT_EQ(ClearSounds(), 1);
  EXPECT_FALSE(Shown("ConfettiL"));
  EXPECT_FALSE(Shown("ConfettiR"));
  // The setting concerns the emitters alone: the panel still comes after its usual delay.
  Seconds(1.3f);
  EXPECT_TRUE(Shown("ClearCanvas"));
}

TEST_F(ScreenCycle, HideGameCanvasHidesTheOverlayAfterEverySceneLoadOnly) {
  LoadStart();
  Frame();
  // Changed while the start scene is already running, to show that the setting by itself hides
  // nothing.
  DebugSettingSO::Instance()->hideGameCanvas = true;
  Frame();
  EXPECT_TRUE(Shown("GameCanvas"));  // until the first scene load
  ASSERT_TRUE(RunUntil([] { return ActiveStage() == 1; }, 240));
  EXPECT_FALSE(Shown("GameCanvas"));
  DebugSettingSO::Instance()->hideGameCanvas = false;
  // Switching the setting off likewise needs a scene load before the overlay returns.
  StageTransManager::i().ReLoadStage();
  Frame();
  EXPECT_TRUE(Shown("GameCanvas"));
}

TEST_F(ScreenCycle, AnySceneLoadSetsTheInitialScreen) {
  // Game is left out, as a load that did nothing to the state would pass with it.
  for (ScreenState before : {ScreenState::Clear, ScreenState::Failed, ScreenState::Splash}) {
    StartProgram();
    InMemoryStore();
    StartInStage();
    Variables::screenState = before;
    // The screen of the old state really opens before the load replaces it.
    Frame();
    StageTransManager::i().ReLoadStage();
    Frame();
    EXPECT_EQ(Variables::screenState, ScreenState::Game);
  }
}

TEST_F(ScreenCycle, WithoutSplashTheStageLoadsOnTheFirstFrameAndTheStateWaitsForIt) {
  LoadStart();
  // Must be cleared before the first frame, which is when the choice between splash and stage is
  // made.
  Find("UIRoot")->GetComponent<UIManager>()->isShowSplash = false;
  Variables::screenState = ScreenState::Failed;  // whatever it was: kept until the load
  Engine::Frame(kFrame);
  // The load was asked for in the first frame and happened at its end.
  EXPECT_EQ(ActiveStage(), 1);
  EXPECT_EQ(Variables::screenState, ScreenState::Game);
}

TEST_F(ScreenCycle, AStageWithItsOwnDispatcherSwitchesOursOffUntilAStageWithoutOne) {
  StartInStage();
  // Belongs to the screens and not to a stage, so the same handle is checked across both loads.
  const Handle<GameObject> ours = Find("EventSystem");
  EXPECT_TRUE(ours->activeSelf());
  // Setting the number loads nothing by itself; the reload then takes the new number, which makes
  // the pair a jump to stage 2.
  StageTransManager::i().SetCurrentStageNum(2);
  StageTransManager::i().ReLoadStage();
  Frame();
  ASSERT_EQ(ActiveStage(), 2);
  EXPECT_FALSE(ours->activeSelf());
  EXPECT_TRUE(Find("StageEventSystem")->activeSelf());
  StageTransManager::i().SetCurrentStageNum(1);
  StageTransManager::i().ReLoadStage();
  Frame();
  ASSERT_EQ(ActiveStage(), 1);
  EXPECT_TRUE(ours->activeSelf());
}

TEST_F(ScreenCycle, ConfettiIsDrawnByTheUiCameraOnly) {
  StartInStage();
  // A culling mask has one bit per layer, so the layer's index is turned into its bit by a shift.
  const int32_t bit = 1 << LayerMask::NameToLayer("Confetti");
  EXPECT_EQ(Find("UICamera")->GetComponent<Camera>()->cullingMask, bit);
  // All bits but the confetti's: the stage camera goes on drawing every other layer.
  EXPECT_EQ(Find("Main Camera")->GetComponent<Camera>()->cullingMask, ~bit);
  EXPECT_EQ(Find("ConfettiL")->layer(), LayerMask::NameToLayer("Confetti"));
  StageTransManager::i().SetCurrentStageNum(2);
  StageTransManager::i().ReLoadStage();
  Frame();
  // 257 is 256 + 1, so the confetti bit is 256, layer 8, and the camera's other layer stays.
  EXPECT_EQ(Find("Side Camera")->GetComponent<Camera>()->cullingMask, 1);  // 257 less the confetti bit
  EXPECT_EQ(Find("Main Camera")->GetComponent<Camera>()->cullingMask, ~bit);
  EXPECT_EQ(Find("UICamera")->GetComponent<Camera>()->cullingMask, bit);
}

// The padding counts digits and not the sign, so -1 becomes -001, and longer numbers are not cut.
// INT32_MIN is included because its magnitude, 2147483648, does not fit in an int32_t.
TEST(LevelLabel, PadsTheStageNumberToThreeDigits) {
  struct Case {
    int32_t n;
    const char* label;
  };
  for (const Case& c : {Case{1, "LEVEL 001"}, Case{9, "LEVEL 009"}, Case{42, "LEVEL 042"},
                        Case{100, "LEVEL 100"}, Case{1234, "LEVEL 1234"}, Case{0, "LEVEL 000"},
                        Case{-1, "LEVEL -001"}, Case{INT32_MIN, "LEVEL -2147483648"}}) {
    EXPECT_EQ(GameCanvasManager::LevelLabel(c.n), c.label) << c.n;
  }
}

// The trace of a headless run tells the cycle: the state, the panels shown, the label.
TEST_F(ScreenCycle, TheTraceRecordsStatePanelsAndLabel) {
  std::ostringstream out;
  // Opened before the stage starts, so that its first entries are caught, and closed before the
  // text is read and the stream goes out of scope.
  Trace::Open(out);
  StartInStage();
  Variables::screenState = ScreenState::Clear;
  // Past the 1.2 s delay, so that the trace gets an entry with the clear panel in it.
  Seconds(1.3f);
  Click("NextButton");
  Frames(2);
  Trace::Close();
  const std::string trace = out.str();
  auto has = [&trace](const std::string& piece) { return trace.find(piece) != std::string::npos; };
  EXPECT_TRUE(has(R"("name":"screenState","value":1)")) << trace;
  EXPECT_TRUE(has(R"("name":"ui.panels","value":["GameCanvas","ClearCanvas"])")) << trace;
  EXPECT_TRUE(has(R"("name":"ui.levelLabel","value":"LEVEL 002")")) << trace;
  // The list with the game overlay alone. No debug canvas appears in these lists, as this is a
  // release build.
  EXPECT_TRUE(has(R"("name":"ui.panels","value":["GameCanvas"])")) << trace;
}
