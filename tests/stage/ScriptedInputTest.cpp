// The test stages played through scripted input, as a player would: the tap
// is a click on the stage's full-screen button, bound in the scene file to
// TapController.Tap; the walker turns by a drag over the stage's touch pad,
// bound to Stage2TouchController's handlers.
#include "engine/core/HeadlessRunner.h"
#include "engine/core/InputScript.h"
#include "stage/HookController.h"
#include "tests/stage/StageTestSupport.h"

namespace {

using ScriptedStage = HookStageTest;

TEST_F(ScriptedStage, AClickOnTheTapButtonSendsTheHookUpToItsCatch) {
  LoadHookStage("StageBoard.scene.json");
  HeadlessRunner runner;
  // The swing starts at x = 0 two seconds in, right under the board.
  runner.SetInputScript(
      InputScript::Parse(R"({ "events": [ { "time": 2.02, "type": "click", "object": "Tap" } ] })"));
  LogCapture log;
  for (int f = 0; f < 240 && Variables::screenState == ScreenState::Game; ++f) runner.Step();
  for (const auto& e : log.Entries()) {
    if (e.level != LogLevel::Info) ADD_FAILURE() << "logged: " << e.text;
  }
  EXPECT_EQ(log.Count("input script: click 'Tap' at (540, 960)"), 1);
  EXPECT_EQ(Variables::screenState, ScreenState::Clear);
  EXPECT_TRUE(IsOnHook(Object("Board")));
}

TEST_F(ScriptedStage, ADragOverTheTouchPadTurnsTheWalker) {
  Load("StageWalker.scene.json");
  HeadlessRunner runner;
  runner.SetInputScript(InputScript::Parse(R"({ "events": [
      { "frame": 5, "type": "pointerDown", "x": 500, "y": 900 },
      { "frame": 6, "type": "pointerMove", "x": 490, "y": 905 },
      { "frame": 7, "type": "pointerMove", "x": 470, "y": 910 },
      { "frame": 8, "type": "pointerUp",   "x": 470, "y": 910 } ] })"));
  for (int f = 0; f < 12; ++f) runner.Step();
  EXPECT_NEAR(Object("Figure")->transform()->eulerAngles().z, 30.0f, 1e-3f);
}

}  // namespace
