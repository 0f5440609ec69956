/*
 * Tests stage changes against build lists made of small scene files. The start scene has build
 * index 0, so stage n sits at build index n. UseBuildList must come first and LoadStageOnAppLaunch
 * second, because the number of stages is taken from the list. Load requests take effect in the
 * next Engine::Frame, and the current number rises only when the next stage has really loaded.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/scene/SceneManager.h"
#include "services/StageTransManager.h"
#include "tests/services/ServiceTestSupport.h"

using namespace services_test;

namespace {

class StageTransManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetServices(dir.path());
    dir.Write("Scenes/Start.scene.json", R"({"objects": [{"id": 1, "name": "UIRoot"}]})");
    // Each stage holds one object named after it, such as Stage2Prop, so a test can tell which
    // scene is live.
    for (int n = 1; n <= 3; ++n) {
      dir.Write("Scenes/Stage" + std::to_string(n) + ".scene.json",
                R"({"objects": [{"id": 1, "name": "Stage)" + std::to_string(n) + R"(Prop"}]})");
    }
    // Reads as JSON, but names a component type nobody registered.
    dir.Write("Scenes/Broken.scene.json",
              R"({"objects": [{"id": 1, "name": "Half", "components": [{"type": "NoSuchThing"}]}]})");
  }
  void TearDown() override {
    Engine::Reset();
    Resources::SetRoot("");
  }

  // Writes a build list of the start scene and `stageNames`, and loads the start scene.
  void UseBuildList(const std::vector<std::string>& stageNames) {
    // The array is left open here and closed when the file is written. With {"Stage1"} the list
    // becomes Start at index 0 and Stage1 at index 1.
    std::string list = R"({"scenes": ["Scenes/Start.scene.json")";
    for (const auto& s : stageNames) list += ", \"Scenes/" + s + ".scene.json\"";
    SceneManager::LoadBuildList(dir.Write("BuildList.json", list + "]}"));
    SceneManager::LoadSceneImmediate(0);
    // UIRoot is kept across loads, so loading the start scene again would add a second one.
    // UIRootCount makes that visible.
    Object::DontDestroyOnLoad(FindObject("UIRoot"));
  }

  static int ActiveBuildIndex() { return SceneManager::GetActiveScene().buildIndex; }

  static int UIRootCount() {
    int count = 0;
    for (auto& go : Object::FindObjectsOfType<GameObject>(true)) count += go->name() == "UIRoot";
    return count;
  }

  // Bound while the fixture is built, before SetUp resets the engine, so the tests depend on i()
  // giving the same object afterwards.
  StageTransManager& stages = StageTransManager::i();
  TempDir dir;
};

TEST_F(StageTransManagerTest, MultiSceneStagesFollowTheBuildList) {
  UseBuildList({"Stage1", "Stage2", "Stage3"});
  stages.LoadStageOnAppLaunch(true, 1, 1);  // the last-stage argument is ignored
  EXPECT_EQ(stages.LastStageNum(), 3);
  EXPECT_EQ(stages.CurrentStageNum(), 1);
  EXPECT_EQ(stages.GetStageNames(), (std::vector<std::string>{"1  Stage1.scene.json", "2  Stage2.scene.json",
                                                              "3  Stage3.scene.json"}));
  EXPECT_EQ(ActiveBuildIndex(), 0) << "setting up loads nothing";

  stages.ReLoadStage();
  Engine::Frame(kFrame);
  EXPECT_EQ(ActiveBuildIndex(), 1);

  // The number rises with the load, and what hears of the new scene reads it.
  std::vector<int> heard;
  // Added after stage 1 has loaded, so the list holds only the loads that LoadNextStage causes.
  SceneManager::sceneLoaded().Add([&](Scene, LoadSceneMode) { heard.push_back(stages.CurrentStageNum()); });
  stages.LoadNextStage();
  stages.LoadNextStage();  // a double press in one frame moves on by one stage
  EXPECT_EQ(stages.CurrentStageNum(), 1) << "raised before the next stage loaded";
  Engine::Frame(kFrame);
  EXPECT_EQ(stages.CurrentStageNum(), 2);
  EXPECT_EQ(ActiveBuildIndex(), 2);
  stages.LoadNextStage();
  Engine::Frame(kFrame);
  stages.LoadNextStage();  // at the last stage: played again, no wrap
  Engine::Frame(kFrame);
  EXPECT_EQ(stages.CurrentStageNum(), 3);
  EXPECT_EQ(ActiveBuildIndex(), 3);
  // The double press gives 2, the next press gives 3, and the press at the last stage loads 3
  // again. A number raised after the event would have been heard as 1, 2 and 3.
  EXPECT_EQ(heard, (std::vector<int>{2, 3, 3}));
  EXPECT_TRUE(FindObject("Stage3Prop"));
  EXPECT_EQ(UIRootCount(), 1);
}

TEST_F(StageTransManagerTest, WrittenStageNumbersAreClampedToTheStages) {
  UseBuildList({"Stage1", "Stage2", "Stage3"});
  stages.LoadStageOnAppLaunch(true, 9, 1);
  EXPECT_EQ(stages.CurrentStageNum(), 3) << "the start stage is clamped too";
  // With three stages the readable range is 1 to 3. The INT_MIN and INT_MAX rows hold the clamp to
  // the extremes of the type.
  const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {-4, 1}, {INT_MIN, 1}, {1, 1},
                                               {2, 2}, {3, 3},  {4, 3},       {INT_MAX, 3}};
  for (const auto& [written, read] : cases) {
    stages.SetCurrentStageNum(written);
    EXPECT_EQ(stages.CurrentStageNum(), read) << "written " << written;
  }
  // Shows that a written number also decides which scene ReLoadStage loads.
  stages.SetCurrentStageNum(2);
  stages.ReLoadStage();
  Engine::Frame(kFrame);
  EXPECT_EQ(ActiveBuildIndex(), 2);
}

TEST_F(StageTransManagerTest, SingleScenePlayHasOneStageAtBuildIndexOne) {
  UseBuildList({"Stage1", "Stage2", "Stage3"});
  // False selects single-scene play, so the three stages in the list do not count. The one label
  // is the number and two spaces, with no scene name after it.
  stages.LoadStageOnAppLaunch(false, 1, 1);
  EXPECT_EQ(stages.LastStageNum(), 1);
  EXPECT_EQ(stages.GetStageNames(), std::vector<std::string>{"1  "});
  // The number has nowhere to go, but the request still loads: the active index moves from 0 to 1.
  stages.LoadNextStage();
  Engine::Frame(kFrame);
  EXPECT_EQ(ActiveBuildIndex(), 1);
  EXPECT_EQ(stages.CurrentStageNum(), 1);
  stages.SetCurrentStageNum(5);
  stages.ReLoadStage();
  Engine::Frame(kFrame);
  EXPECT_EQ(ActiveBuildIndex(), 1);
  EXPECT_EQ(stages.CurrentStageNum(), 1);
}

TEST_F(StageTransManagerTest, ANextStageThatFailsToLoadLeavesTheNumber) {
  UseBuildList({"Stage1", "Broken", "Stage3"});
  stages.LoadStageOnAppLaunch(true, 1, 1);
  // Puts stage 1 on screen first, so there is a running stage that the failed load must leave
  // alone.
  stages.ReLoadStage();
  Engine::Frame(kFrame);
  std::vector<int> heard;
  SceneManager::sceneLoaded().Add([&](Scene, LoadSceneMode) { heard.push_back(stages.CurrentStageNum()); });

  LogCapture log;
  // As the number stays 1, each press asks for stage 2 again. That is why the same message is
  // logged three times.
  for (int press = 0; press < 3; ++press) {  // pressing again never skips a stage
    stages.LoadNextStage();
    Engine::Frame(kFrame);
    EXPECT_EQ(stages.CurrentStageNum(), 1);
    EXPECT_EQ(ActiveBuildIndex(), 1);
  }
  EXPECT_TRUE(FindObject("Stage1Prop")) << "the stage being played stays";
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(log.Count("Stage 2 (build index 2) did not load; the stage stays 1"), 3);

  // A later request of the same frame wins, and the number follows what loaded.
  stages.LoadNextStage();
  // This replaces the pending request for stage 2. Scene 3 loads, but it is not the stage
  // LoadNextStage asked for, so the number stays 1.
  SceneManager::LoadScene(3);
  Engine::Frame(kFrame);
  EXPECT_EQ(ActiveBuildIndex(), 3);
  EXPECT_EQ(stages.CurrentStageNum(), 1);
}

TEST_F(StageTransManagerTest, ABuildListWithoutStagesIsAnErrorAndNeverReloadsTheStartScene) {
  UseBuildList({});
  LogCapture log;
  stages.LoadStageOnAppLaunch(true, 1, 1);
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
  EXPECT_NE(log.Entries()[0].text.find("no stage scene"), std::string::npos) << log.Entries()[0].text;
  EXPECT_EQ(stages.LastStageNum(), 0);
  EXPECT_TRUE(stages.GetStageNames().empty());

  // None of these calls may fall back to build index 0. The active index alone could not show a
  // reload, as it would be 0 either way; the UIRoot count does.
  stages.ReLoadStage();
  stages.LoadNextStage();
  stages.SetCurrentStageNum(0);
  stages.ReLoadStage();
  Engine::Frame(kFrame);
  EXPECT_EQ(ActiveBuildIndex(), 0);
  EXPECT_EQ(UIRootCount(), 1) << "the start scene was loaded a second time";
  EXPECT_EQ(stages.CurrentStageNum(), 1);
}

}  // namespace
