/*
 * Drives scene loading against small scene files written to a temporary folder: build list
 * lookups, queued and immediate loads, load events, start-up hooks, failed loads and additive
 * loads. The fixture writes four scenes and a build list before each test, and the Probe
 * components in those scenes record their lifecycle calls in the shared Journal. Tests clear the
 * Journal just before the step they check, so the order of those two lines matters. LoadScene only
 * queues a request that a later Engine::Frame carries out, while LoadSceneImmediate has finished,
 * or thrown, by the time it returns.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Trace.h"
#include "engine/log/Debug.h"
#include "engine/scene/SceneLoadError.h"
#include "engine/scene/SceneManager.h"
#include "tests/FreshEngineTest.h"
#include "tests/engine/scene/TestComponents.h"

using namespace scene_test;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class SceneManagerTest : public FreshEngineTest {
 protected:
  // Build indices follow the order of the list: Start is 0, Stage1 is 1, Stage2 is 2 and Broken is
  // 3. Broken can be listed because its bad field only matters once the scene itself is loaded.
  // The Journal is a function-local static that outlives each test, so it must be emptied here.
  void SetUp() override {
    FreshEngineTest::SetUp();
    RegisterTestComponents();
    Journal().clear();
    dir.Write("Scenes/Start.scene.json", R"({"objects": [
      {"id": 1, "name": "UIRoot", "components": [{"type": "Probe"}]},
      {"id": 2, "name": "Canvas", "parent": 1, "components": [{"type": "Probe"}]},
      {"id": 3, "name": "StartProp", "components": [{"type": "Probe"}]}]})");
    dir.Write("Scenes/Stage1.scene.json", R"({"name": "Stage1", "objects": [
      {"id": 1, "name": "Stage1Prop", "components": [{"type": "Probe"}]}]})");
    dir.Write("Scenes/Stage2.scene.json", R"({"objects": [
      {"id": 1, "name": "Stage2Prop", "components": [{"type": "Probe"}]}]})");
    dir.Write("Scenes/Broken.scene.json", R"({"objects": [
      {"id": 1, "name": "Half", "components": [{"type": "Probe"}]},
      {"id": 2, "name": "Wrong", "components": [{"type": "Probe", "fields": {"speed": true}}]}]})");
    const std::string list = dir.Write("BuildList.json", R"({"scenes": ["Scenes/Start.scene.json",
      "Scenes/Stage1.scene.json", "Scenes/Stage2.scene.json", "Scenes/Broken.scene.json"]})");
    SceneManager::LoadBuildList(list);
  }

  // Returns the first object with that name, or an empty handle, so callers can use IsValid() to
  // ask whether an object exists at all.
  static Handle<GameObject> Find(const char* name) {
    for (auto& go : Object::FindObjectsOfType<GameObject>(true)) {
      if (go->name() == name) return go;
    }
    return {};
  }

  TempDir dir;
};

TEST_F(SceneManagerTest, BuildListAnswersCountAndPathsByIndex) {
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 4);
  EXPECT_EQ(SceneUtility::GetScenePathByBuildIndex(0), "Scenes/Start.scene.json");
  EXPECT_EQ(SceneUtility::GetScenePathByBuildIndex(2), "Scenes/Stage2.scene.json");
  // Four entries make 0 to 3 the valid range; -1 and 4 lie one step outside each end.
  EXPECT_EQ(SceneUtility::GetScenePathByBuildIndex(-1), "");
  EXPECT_EQ(SceneUtility::GetScenePathByBuildIndex(4), "");
  EXPECT_EQ(SceneUtility::GetBuildIndexByScenePath("Scenes/Stage1.scene.json"), 1);

  LogCapture log;
  // Both requests are refused at the call itself: two errors are logged and nothing stays pending,
  // so no frame is needed to see the outcome.
  SceneManager::LoadScene(4);
  SceneManager::LoadScene("Stage9");
  EXPECT_FALSE(SceneManager::loadPending());
  ASSERT_EQ(log.Entries().size(), 2u);
  EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);

  SceneManager::LoadScene("Stage2");  // by name, as the file is named
  Engine::Frame(kFrame);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
}

TEST_F(SceneManagerTest, ALoadReplacesTheScenesAtTheEndOfTheFrameAndKeepsDontDestroyOnLoadTrees) {
  std::ostringstream trace;
  Trace::Open(trace);
  SceneManager::LoadSceneImmediate(0);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Start");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
  Handle<GameObject> root = Find("UIRoot");
  Handle<GameObject> prop = Find("StartProp");
  // Only the root is marked; Canvas stays alive because it is a child of UIRoot.
  Object::DontDestroyOnLoad(Handle<Object>(root));
  // Lets the pending Start calls of the first scene happen now; otherwise they would land in the
  // Journal of the frame checked below.
  Engine::Frame(kFrame);

  // Asked for during the frame, the load waits until every other phase is done.
  bool propDuringFrame = false, stageDuringFrame = true, stageAtEnd = false;
  // Two requests in one frame: index 2 is replaced by index 1, so Stage2 is never built and leaves
  // no line in the Journal.
  ScopedHook ask(FramePhase::Timers, "ask", [] {
    SceneManager::LoadScene(2);
    SceneManager::LoadScene(1);
  });
  // The flags start at the opposite of the expected values, so a hook that never runs fails the
  // test.
  ScopedHook render(FramePhase::Render, "look", [&] {
    propDuringFrame = prop.IsValid();
    stageDuringFrame = Find("Stage1Prop").IsValid();
  });
  ScopedHook end(FramePhase::EndOfFrame, "after", [&] { stageAtEnd = Find("Stage1Prop").IsValid(); });
  Journal().clear();
  Engine::Frame(kFrame);
  // Closes the trace before its text is read and before the local stream goes out of scope.
  Trace::Close();

  EXPECT_TRUE(propDuringFrame);
  EXPECT_FALSE(stageDuringFrame);
  EXPECT_TRUE(stageAtEnd) << "the last request of the frame wins";
  EXPECT_FALSE(prop.IsValid());
  EXPECT_TRUE(root.IsValid());
  EXPECT_TRUE(root->transformRef().GetChild(0).IsValid()) << "the kept tree keeps its children";
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Stage1");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  // UIRoot and Canvas are absent because kept objects are neither destroyed nor woken again.
  // Stage1Prop has no Start line yet, since that comes in the next frame.
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"OnDestroy StartProp", "Awake Stage1Prop", "OnEnable Stage1Prop"}));
  EXPECT_NE(trace.str().find(R"("kind":"scene","name":"Stage1","buildIndex":1)"), std::string::npos)
      << trace.str();
}

TEST_F(SceneManagerTest, SceneLoadedReachesReceiversInOrderAfterAwakeAndBeforeStart) {
  SceneManager::LoadSceneImmediate(0);
  Engine::Frame(kFrame);
  std::vector<std::string> calls;
  SceneManager::sceneLoaded().Add([&](Scene scene, LoadSceneMode mode) {
    calls.push_back("first " + scene.name + " " + std::to_string(scene.buildIndex) +
                    (mode == LoadSceneMode::Single ? " single" : " additive"));
    // Copies the Journal as it stands at the moment of the event, which proves that the old
    // objects were destroyed and the new ones woken before any receiver ran.
    calls.insert(calls.end(), Journal().begin(), Journal().end());
  });
  SceneManager::sceneLoaded().Add(
      [&](Scene scene, LoadSceneMode) { calls.push_back("second " + scene.name); });
  SceneManager::LoadScene(1);
  // Clearing after the request is fine, because nothing is destroyed or created until the frame
  // below.
  Journal().clear();
  Engine::Frame(kFrame);
  EXPECT_EQ(calls, (std::vector<std::string>{"first Stage1 1 single", "OnDestroy UIRoot", "OnDestroy Canvas",
                                             "OnDestroy StartProp", "Awake Stage1Prop", "OnEnable Stage1Prop",
                                             "second Stage1"}));
  Engine::Frame(kFrame);
  EXPECT_EQ(Journal().back(), "Start Stage1Prop");
}

TEST_F(SceneManagerTest, StartUpHooksRunOnceAfterTheFirstLoadInRegistrationOrderBeforeAnyStart) {
  // The hooks survive Engine::Reset, as the end of this test shows, so they must be removed by
  // name. A destructor does it even when the test is left early.
  struct Cleanup {
    ~Cleanup() {
      for (const char* name : {"sound", "save", "broken", "late"})
        Application::RemoveAfterFirstSceneLoadHook(name);
    }
  } cleanup;
  std::vector<std::string> calls;
  // Each hook moves the Journal into calls and empties it, so an entry is followed only by what
  // happened since the hook before it. The name is captured by value because the parameter is gone
  // once the factory returns.
  auto hook = [&](const char* name) {
    return [&calls, name] {
      calls.push_back(name);
      calls.insert(calls.end(), Journal().begin(), Journal().end());
      Journal().clear();
    };
  };
  Application::AddAfterFirstSceneLoadHook("sound", [] { throw std::logic_error("replaced, never run"); });
  Application::AddAfterFirstSceneLoadHook("broken", [] { throw std::runtime_error("no template"); });
  Application::AddAfterFirstSceneLoadHook("save", hook("save"));
  Application::AddAfterFirstSceneLoadHook("sound", hook("sound"));  // replaces the first, keeps its place
  SceneManager::sceneLoaded().Add([&](Scene, LoadSceneMode) { calls.push_back("sceneLoaded"); });

  LogCapture log;
  EXPECT_THROW(SceneManager::LoadSceneImmediate(3), SceneLoadError);  // a failed load is no first load
  EXPECT_TRUE(calls.empty());
  SceneManager::LoadSceneImmediate(1);
  // The broken hook throws between the other two, yet save still runs and the failure is only
  // logged. There is no line for Half, so the failed load woke nothing.
  EXPECT_EQ(calls, (std::vector<std::string>{"sceneLoaded", "sound", "Awake Stage1Prop",
                                             "OnEnable Stage1Prop", "save"}));
  EXPECT_EQ(log.Count("start-up hook \"broken\" failed: no template"), 1);

  calls.clear();
  Engine::Frame(kFrame);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Start Stage1Prop"}));
  SceneManager::LoadScene(2);
  Engine::Frame(kFrame);
  EXPECT_EQ(calls, (std::vector<std::string>{"sceneLoaded"}));  // not again in the same run

  // A new run runs them again after its first load.
  Engine::Reset();
  // The reset dropped the sceneLoaded receiver but kept the build list and the hooks, which is why
  // index 2 still resolves and the expected calls hold no sceneLoaded.
  calls.clear();
  // Removes the lines left by the Stage2 load above, which the sound hook would otherwise copy.
  Journal().clear();
  Application::AddAfterFirstSceneLoadHook("late", hook("late"));
  EXPECT_FALSE(Application::afterFirstSceneLoadHooksRan());
  SceneManager::LoadSceneImmediate(2);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"sound", "Awake Stage2Prop", "OnEnable Stage2Prop", "save", "late"}));
}

TEST_F(SceneManagerTest, ABrokenSceneLeavesTheLoadedScenesAsTheyAre) {
  SceneManager::LoadSceneImmediate(1);
  int loadedEvents = 0;
  SceneManager::sceneLoaded().Add([&](Scene, LoadSceneMode) { ++loadedEvents; });
  LogCapture log;
  SceneManager::LoadScene(3);
  // Stage1Prop has not had its Start yet, so that is the one line the coming frame should add.
  Journal().clear();
  Engine::Frame(kFrame);

  EXPECT_EQ(loadedEvents, 0);
  EXPECT_TRUE(Find("Stage1Prop").IsValid());
  // Half is valid and stands before the faulty object, yet it is not created: a bad field anywhere
  // rejects the whole file before objects are made.
  EXPECT_FALSE(Find("Half").IsValid());
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Stage1");
  EXPECT_EQ(Journal(), std::vector<std::string>{"Start Stage1Prop"});
  ASSERT_FALSE(log.Entries().empty());
  const std::string error = log.Entries().back().text;
  EXPECT_NE(error.find("Broken.scene.json: object 'Wrong' (id 2), field Probe.speed: expected a number"),
            std::string::npos)
      << error;
  // The same failure reaches the caller as an exception here, whereas the queued load could only
  // log it.
  EXPECT_THROW(SceneManager::LoadSceneImmediate(3), SceneLoadError);
}

TEST_F(SceneManagerTest, AnAdditiveLoadKeepsTheOtherScenes) {
  SceneManager::LoadSceneImmediate(1);
  SceneManager::LoadSceneImmediate(2, LoadSceneMode::Additive);
  EXPECT_TRUE(Find("Stage1Prop").IsValid());
  EXPECT_TRUE(Find("Stage2Prop").IsValid());
  // An additive load also makes the new scene the active one.
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Stage2");
}

}  // namespace
