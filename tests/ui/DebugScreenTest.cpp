// The debug screen in the start scene: shown only in development builds,
// forcing outcomes only during play, and the settings panel.
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/SaveDataManager.h"
#include "services/StageTransManager.h"
#include "services/TemplatePropertySO.h"
#include "tests/ui/ScreenTestSupport.h"

using namespace screens_test;

namespace {

// Starts each test in a development build, inside the first stage and with a preference store in
// memory. The tests press the debug buttons by object name, then read the result from the canvases
// shown, the screen state, the settings object or the store. Most changes made in the panel count
// only after its apply button, which also reloads the stage, so a frame is run before the reloaded
// stage is examined.
class DebugScreen : public ScreenTest {
 protected:
  void SetUp() override {
    StartProgram(/*development=*/true);
    InMemoryStore();
    StartInStage();
  }
  // Takes the object name, which for these switches is a whole phrase such as "Hide the confetti".
  static Handle<Toggle> ToggleNamed(const std::string& name) { return Find(name)->GetComponent<Toggle>(); }
  static Handle<Dropdown> Stages() { return Find("StageDropdown")->GetComponent<Dropdown>(); }
};

}  // namespace

// Uses the base fixture, because DebugScreen would start a development build.
TEST_F(ScreenTest, AReleaseBuildShowsNoDebugOverlay) {
  InMemoryStore();
  StartInStage();
  EXPECT_FALSE(Shown("DebugCanvas"));
  // It is started all the same: the stage list is filled.
  EXPECT_EQ(Find("StageDropdown")->GetComponent<Dropdown>()->options.size(), 2u);
}

TEST_F(DebugScreen, ShowsTheOverlayWithTheVersionAfterTheLabelsOwnText) {
  EXPECT_TRUE(Shown("DebugCanvas"));
  EXPECT_FALSE(Shown("DebugPanel"));
  EXPECT_EQ(Find("VersionText")->GetComponent<Text>()->text,
            "ver " + TemplatePropertySO::Instance()->Version());
}

TEST_F(DebugScreen, ClearAndFailActOnlyDuringPlay) {
  struct Case {
    const char* button;
    ScreenState before;
    ScreenState after;
  };
  // The first two cases force an outcome from Game; in the other three the press must leave the
  // state as it was.
  for (const Case& c : {Case{"DebugClearButton", ScreenState::Game, ScreenState::Clear},
                        Case{"DebugFailButton", ScreenState::Game, ScreenState::Failed},
                        Case{"DebugClearButton", ScreenState::Failed, ScreenState::Failed},
                        Case{"DebugFailButton", ScreenState::Clear, ScreenState::Clear},
                        Case{"DebugClearButton", ScreenState::Splash, ScreenState::Splash}}) {
    SCOPED_TRACE(c.button);
    Variables::screenState = c.before;
    // Lets the screens observe the state before the button is pressed.
    Frame();
    Click(c.button);
    EXPECT_EQ(Variables::screenState, c.after);
    // The load puts the state back to Game, so that no case starts on the screen left by the one
    // before.
    StageTransManager::i().ReLoadStage();
    Frames(2);
  }
  // A forced clear runs the whole Clear screen.
  Click("DebugClearButton");
  // Longer than the 1.2 s that the clear panel waits before it appears.
  Seconds(1.3f);
  EXPECT_TRUE(Shown("ClearCanvas"));
  EXPECT_TRUE(Shown("DevelopmentMark"));
}

TEST_F(DebugScreen, RestartReloadsOnlyDuringPlay) {
  int loads = 0;
  // Added after the start, so the loads that led into the stage are not counted.
  SceneManager::sceneLoaded().Add([&loads](Scene, LoadSceneMode) { ++loads; });
  Click("DebugRestartButton");
  Frame();
  EXPECT_EQ(loads, 1);
  Variables::screenState = ScreenState::Failed;
  Frame();
  Click("DebugRestartButton");
  Frame();
  // Still 1: the press in the Failed state asked for no load.
  EXPECT_EQ(loads, 1);
}

// Drop-down entry k stands for stage k + 1; apply loads it.
TEST_F(DebugScreen, TheStageListMapsEntryKToStageKPlusOne) {
  const auto& options = Stages()->options;
  ASSERT_EQ(options.size(), 2u);
  // Only the beginning is compared: the stage number and two spaces. The text behind them may
  // change freely.
  EXPECT_EQ(options[0].text.rfind("1  ", 0), 0u) << options[0].text;
  EXPECT_EQ(options[1].text.rfind("2  ", 0), 0u) << options[1].text;
  // The test begins on stage 1, so entry 1 comes first to make a real change to stage 2; entry 0
  // then returns to stage 1, where the last part expects to be.
  for (int entry : {1, 0}) {
    Click("DebugMenuButton");
    ASSERT_TRUE(Shown("DebugPanel"));
    // Opening the panel selects the current stage: 0 while stage 1 is loaded, 1 while stage 2 is.
    EXPECT_EQ(Stages()->value(), StageTransManager::i().CurrentStageNum() - 1);
    Stages()->SetValue(entry);
    Click("DebugApplyButton");
    Frame();
    EXPECT_FALSE(Shown("DebugPanel"));
    EXPECT_EQ(ActiveStage(), entry + 1);
    EXPECT_EQ(StageTransManager::i().CurrentStageNum(), entry + 1);
  }
  // Apply without a change reloads the current stage.
  int loads = 0;
  SceneManager::sceneLoaded().Add([&loads](Scene, LoadSceneMode) { ++loads; });
  Click("DebugMenuButton");
  Click("DebugApplyButton");
  Frame();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(ActiveStage(), 1);
}

TEST_F(DebugScreen, ApplySetsTheSwitchesCancelDropsThemResetClearsThem) {
  Click("DebugMenuButton");
  ToggleNamed("Slow screen change (4.2 s)")->SetIsOn(true);
  ToggleNamed("Hide the game screen")->SetIsOn(true);
  // The switches so far changed only the panel, and cancelling leaves the settings object
  // untouched.
  Click("DebugCancelButton");
  EXPECT_FALSE(DebugSettingSO::Instance()->isDelayScreenTrans);
  EXPECT_FALSE(Shown("DebugPanel"));

  Click("DebugMenuButton");
  EXPECT_FALSE(ToggleNamed("Slow screen change (4.2 s)")->isOn());  // loaded from the settings again
  ToggleNamed("Slow screen change (4.2 s)")->SetIsOn(true);
  ToggleNamed("Hide the game screen")->SetIsOn(true);
  ToggleNamed("Hide the confetti")->SetIsOn(true);
  Click("DebugApplyButton");
  Frame();
  EXPECT_TRUE(DebugSettingSO::Instance()->isDelayScreenTrans);
  EXPECT_TRUE(DebugSettingSO::Instance()->hideConfetti);
  EXPECT_FALSE(Shown("GameCanvas"));  // the reloaded stage reads hideGameCanvas

  Click("DebugMenuButton");
  Click("DebugResetButton");  // at once, no apply needed
  EXPECT_FALSE(DebugSettingSO::Instance()->isDelayScreenTrans);
  EXPECT_FALSE(DebugSettingSO::Instance()->hideGameCanvas);
  EXPECT_FALSE(DebugSettingSO::Instance()->hideConfetti);
  // The reset also refreshes the switches of the panel that is still open.
  EXPECT_FALSE(ToggleNamed("Hide the confetti")->isOn());
  Click("DebugCancelButton");
  // Cancelling afterwards does not bring back the values from before the reset.
  EXPECT_FALSE(DebugSettingSO::Instance()->hideConfetti);
}

TEST_F(DebugScreen, ApplyWithTheSaveResetEmptiesTheStoreButKeepsTheRunningRecord) {
  // Set away from its default, so that the last check can tell the running record from a fresh
  // one.
  SaveData::i().isOffSE = true;
  SaveDataManager::i->Save();
  // Makes sure there is something to delete; otherwise the check after the apply would prove
  // nothing.
  ASSERT_TRUE(PreferenceStore::HasKey("save"));
  Click("DebugMenuButton");
  ToggleNamed("Delete the save data")->SetIsOn(true);
  Click("DebugApplyButton");
  EXPECT_FALSE(PreferenceStore::HasKey("save"));
  EXPECT_TRUE(SaveData::i().isOffSE);
  // The next opening of the panel starts with the reset switch off.
  Click("DebugMenuButton");
  EXPECT_FALSE(ToggleNamed("Delete the save data")->isOn());
}

TEST_F(DebugScreen, TheBannerButtonHidesAndBringsBackTheBanner) {
  // The button fades itself out through this group's alpha while its object stays, which is why
  // the second press can still find it.
  const Handle<CanvasGroup> group = Find("DebugHideBannerButton")->GetComponent<CanvasGroup>();
  Click("DebugHideBannerButton");
  EXPECT_FALSE(Shown("Banner"));
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  Click("DebugHideBannerButton");  // transparent, still clickable
  EXPECT_TRUE(Shown("Banner"));
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}
