// The game's content: the scenes of both build lists load with every component
// type the program registers, each release stage can end, and the people's
// animator controller turns each pose's bool into that pose.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/scindra/ScindraApp.h"
#include "cutting/cutter/CuttingComponents.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/builtin/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/InputScript.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/AssetResolver.h"
#include "engine/scene/ObjectTemplates.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneLoadError.h"
#include "engine/scene/SceneManager.h"
#include "services/ServiceTypes.h"
#include "slicing/SlicingTypes.h"
#include "stage/StageTypes.h"
#include "tests/FreshEngineTest.h"
#include "ui/ScreenTypes.h"
#include "ui/Variables.h"

namespace {

namespace fs = std::filesystem;
const fs::path kAssets = SCINDRA_ASSETS;

nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
}

std::vector<std::string> BuildList(const char* name) {
  std::vector<std::string> out;
  const nlohmann::json list = ReadJson(kAssets / name);
  for (const auto& s : list["scenes"]) out.push_back(s.get<std::string>());
  return out;
}

class ContentTest : public FreshEngineTest {
 protected:
  void SetUp() override {
    FreshEngineTest::SetUp();
    Audio::SetSilent(true);
    ProjectSettings::Load((kAssets / "ProjectSettings.json").string());
    Resources::SetRoot((kAssets / "Resources").string());
    ObjectTemplates::InstallResourcesLoader();
    RegisterEngineTypes();
    Scindra::RegisterCuttingComponents();
    RegisterServiceTypes();
    RegisterScreenTypes();
    RegisterStageTypes();
    RegisterSlicingTypes();
    AssetResolver::Default().ClearCache();
  }
  void TearDown() override {
    Engine::Reset();
    Resources::SetRoot("");
    AssetResolver::Default().ClearCache();
  }
};

TEST_F(ContentTest, EverySceneOfBothBuildListsLoadsAndItsReferencesResolve) {
  std::set<std::string> scenes;
  for (const char* list : {"BuildList.json", "BuildList.development.json"})
    for (const std::string& s : BuildList(list)) scenes.insert(s);
  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    try {
      SceneManager::LoadSceneFileImmediate((kAssets / scene).string());
    } catch (const SceneLoadError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// A player of the release build must never be stuck: every stage after the
// start scene has a hook, a tap that raises it and a prop that reports to the
// stage, and none is the walker, which only the debug screen ends.
TEST_F(ContentTest, ReleaseStagesAllHaveAnEnding) {
  const std::vector<std::string> release = BuildList("BuildList.json");
  ASSERT_GE(release.size(), 11u) << "the start scene and at least ten stages";
  EXPECT_EQ(release[0], "Scenes/Start.scene.json");
  const std::set<std::string> props = {
      "HammerController",       "PrismController",        "Stage7BoardController", "Stage9BoardController",
      "Stage10BoardController", "Stage11BoardController", "Stage12BoardController"};
  for (size_t i = 1; i < release.size(); ++i) {
    SCOPED_TRACE(release[i]);
    std::set<std::string> types;
    bool tapBound = false;
    const nlohmann::json scene = ReadJson(kAssets / release[i]);
    for (const auto& o : scene["objects"]) {
      if (!o.contains("components")) continue;
      for (const auto& c : o["components"]) {
        types.insert(c["type"].get<std::string>());
        if (c["type"] == "Button" && c.contains("fields") && c["fields"].contains("onClick"))
          for (const auto& call : c["fields"]["onClick"]) tapBound |= call["method"] == "Tap";
      }
    }
    EXPECT_FALSE(types.count("Stage2Controller") || types.count("Stage2PlayerController"));
    EXPECT_TRUE(types.count("HookController"));
    EXPECT_TRUE(tapBound) << "no button calls TapController.Tap";
    bool reports = false;
    for (const std::string& p : props) reports |= types.count(p) > 0;
    EXPECT_TRUE(reports) << "no prop reports a catch or a strike";
  }
  const std::vector<std::string> development = BuildList("BuildList.development.json");
  EXPECT_EQ(std::vector<std::string>(development.begin(), development.begin() + release.size()), release);
  EXPECT_EQ(development.back(), "Scenes/Walker.scene.json");
}

// Each pose's bool takes the figure from Idle into that pose's state, whose clip
// moves the bones; "Fall" is played directly and never left.
TEST_F(ContentTest, PersonControllerPlaysEveryPoseAndTheFall) {
  SceneManager::LoadSceneFileImmediate(std::string(SCINDRA_CONTENT_TESTS) + "/Figure.scene.json");
  const Handle<GameObject> model = GameObject::Find("Model");
  ASSERT_TRUE(model);
  const Handle<Animator> animator = model->GetComponent<Animator>();
  ASSERT_TRUE(animator);
  const auto& controller = animator->runtimeAnimatorController();
  ASSERT_TRUE(controller);
  std::vector<std::string> parameters;
  for (const auto& p : controller->parameters) parameters.push_back(p.name);
  EXPECT_EQ(parameters,
            (std::vector<std::string>{"isWin", "isLose", "isIdle", "isLayingDown", "isSittingFloorIdle",
                                      "isIdleCrouching", "isSittingBenchIdle", "isDance", "isFall"}));
  const Handle<GameObject> body = GameObject::Find("Body");
  ASSERT_TRUE(body);
  const auto skin = body->GetComponent<SkinnedMeshRenderer>();
  ASSERT_TRUE(skin && skin->sharedMesh());
  EXPECT_EQ(skin->bones().size(), skin->sharedMesh()->bindposes().size());
  EXPECT_EQ(skin->sharedMesh()->subMeshCount(), 5);

  const Handle<Transform> hips = GameObject::Find("Hips")->transform();
  HeadlessRunner runner;
  runner.Run(2);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  const float standing = hips->localPosition().y;

  const struct {
    const char* parameter;
    const char* state;
    bool hipsLower;  // seated and lying poses bring the hips down
  } poses[] = {{"isLayingDown", "LayingDown", true},
               {"isSittingFloorIdle", "SittingFloorIdle", true},
               {"isIdleCrouching", "IdleCrouching", true},
               {"isSittingBenchIdle", "SittingBenchIdle", true},
               {"isDance", "Dance", false}};
  for (const auto& p : poses) {
    SCOPED_TRACE(p.state);
    animator->SetBool(p.parameter, true);
    runner.Run(3);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(p.state));
    if (p.hipsLower) {
      EXPECT_LT(hips->localPosition().y, standing - 0.15f);
    }
    animator->SetBool(p.parameter, false);
    runner.Run(3);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  }

  const Handle<Transform> arm = GameObject::Find("UpperArmL")->transform();
  animator->SetBool("isLayingDown", true);
  runner.Run(2);
  animator->SetBool("isLayingDown", false);
  animator->Play("Fall");
  runner.Run(30);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Fall"));
  EXPECT_GT(arm->localEulerAngles().z, 90.0f);  // arms flung up
}

struct Played {
  std::vector<std::string> scenes;  // names of the scenes loaded, in order
  int successfulCuts = 0;
  std::vector<int> screenStates;  // every value the screen state took
};

// Plays a stage headless with an input script, through the program itself.
Played Play(int32_t buildIndex, const fs::path& script) {
  const nlohmann::json events = ReadJson(script)["events"];
  double last = 0;
  for (const auto& e : events) last = std::max(last, e["time"].get<double>());
  // One file per process: test programs of several build flavours may run at once.
  const fs::path trace =
      fs::temp_directory_path() / ("scindra-play-" + std::to_string(getpid()) + "-" +
                                   std::to_string(buildIndex) + "-" + script.stem().string() + ".jsonl");
  ScindraOptions options;
  options.headless = true;
  options.buildIndex = buildIndex;
  options.frames = static_cast<int32_t>((last + 4.0) * 60);
  options.inputScript = script.string();
  options.tracePath = trace.string();
  options.assetsDir = kAssets.string();
  std::ostringstream err;
  // Each run is a fresh start of the game, as a new process would be.
  Variables::screenState = ScreenState::Game;
  EXPECT_EQ(RunScindra(options, err), 0) << err.str();
  Played played;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json e = nlohmann::json::parse(line);
    if (e["kind"] == "scene") played.scenes.push_back(e["name"]);
    if (e["kind"] == "cut" && e["success"] == true) ++played.successfulCuts;
    if (e["kind"] == "value" && e["name"] == "screenState") played.screenStates.push_back(e["value"]);
  }
  in.close();
  fs::remove(trace);
  return played;
}

int Swipes(const fs::path& script) {
  int n = 0;
  const nlohmann::json doc = ReadJson(script);
  bool moved = false;
  for (const auto& e : doc["events"]) {
    if (e["type"] == "pointerDown") moved = false;
    if (e["type"] == "pointerMove") moved = true;
    if (e["type"] == "pointerUp" && moved) ++n;
  }
  return n;
}

// Every release stage is won by its winning script (its cuts, then a tap in
// time) and lost by its losing one (the same cuts, then a tap that strikes);
// a stage whose board hangs from ropes is also lost by cutting one of those
// ropes instead of the tether (the people fall off).
TEST_F(ContentTest, EveryStageIsWonByItsWinningScriptAndLostByItsLosingOne) {
  const std::vector<std::string> release = BuildList("BuildList.json");
  int wrongCuts = 0;
  for (size_t i = 1; i < release.size(); ++i) {
    const std::string name = fs::path(release[i]).filename().string().substr(0, release[i].find('.') - 7);
    for (const char* ending : {"win", "lose", "wrongcut"}) {
      const fs::path script = kAssets / "Input" / (name + "." + ending + ".json");
      SCOPED_TRACE(script.string());
      if (std::string(ending) == "wrongcut") {
        if (!fs::exists(script)) continue;  // the hammer stage has no rope to get wrong
        ++wrongCuts;
      }
      ASSERT_TRUE(fs::exists(script));
      const Played played = Play(static_cast<int32_t>(i), script);
      ASSERT_FALSE(played.scenes.empty());
      EXPECT_EQ(played.scenes.front(), name);
      EXPECT_EQ(played.successfulCuts, Swipes(script)) << "each swipe cuts one rope";
      ASSERT_FALSE(played.screenStates.empty());
      const int expected = std::string(ending) == "win" ? 1 : 2;  // Clear, Failed
      EXPECT_EQ(played.screenStates.back(), expected);
      EXPECT_EQ(std::count(played.screenStates.begin(), played.screenStates.end(), 3 - expected), 0)
          << "the stage must not reach the other ending too";
    }
  }
  EXPECT_GE(wrongCuts, 10) << "most stages must punish the wrong cut";
}

// The whole release list in one run from the start scene: the splash, then
// each stage won by its winning script and left by the next button (but the
// last, which has no next stage), with no error in the log.
TEST_F(ContentTest, OneRunPlaysFromTheSplashThroughEveryStage) {
  const fs::path script = kAssets / "Input" / "Progression.json";
  const nlohmann::json events = ReadJson(script)["events"];
  double last = 0;
  for (const auto& e : events) last = std::max(last, e["time"].get<double>());
  const fs::path trace =
      fs::temp_directory_path() / ("scindra-progression-" + std::to_string(getpid()) + ".jsonl");
  ScindraOptions options;
  options.headless = true;
  // The script ends with the last stage's tap; its Clear comes up to a few seconds later.
  options.frames = static_cast<int32_t>((last + 6.0) * 60);
  options.inputScript = script.string();
  options.tracePath = trace.string();
  options.assetsDir = kAssets.string();
  Variables::screenState = ScreenState::Game;
  std::ostringstream err;
  ASSERT_EQ(RunScindra(options, err), 0) << err.str();
  std::vector<std::string> scenes, errors;
  int clears = 0, fails = 0;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json e = nlohmann::json::parse(line);
    if (e["kind"] == "scene") scenes.push_back(e["name"]);
    // A click before its button shows is such a line, for one.
    if (e["kind"] == "log" && e["level"] == "error") errors.push_back(e["text"]);
    if (e["kind"] == "value" && e["name"] == "screenState") {
      clears += e["value"] == 1;
      fails += e["value"] == 2;
    }
  }
  in.close();
  fs::remove(trace);
  std::vector<std::string> expected;
  for (const std::string& path : BuildList("BuildList.json")) {
    const std::string file = fs::path(path).filename().string();
    expected.push_back(file.substr(0, file.find('.')));
  }
  EXPECT_EQ(scenes, expected);
  EXPECT_EQ(clears, static_cast<int>(expected.size()) - 1);
  EXPECT_EQ(fails, 0);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Each stage, once its hook swings, shows its people, its hook and its prop:
// the corners of their drawn bounds project inside the screen, in front of
// the main camera.
TEST_F(ContentTest, EveryStageShowsItsPeopleHookAndProp) {
  const std::vector<std::string> release = BuildList("BuildList.json");
  for (size_t i = 1; i < release.size(); ++i) {
    SCOPED_TRACE(release[i]);
    Engine::Reset();
    Screen::SetResolution(1080, 1920);
    SetUp();
    SceneManager::LoadSceneFileImmediate((kAssets / release[i]).string());
    HeadlessRunner runner;
    runner.Run(130);
    const Handle<Camera> camera = Camera::main();
    ASSERT_TRUE(camera);
    std::vector<std::pair<std::string, Bounds>> shown;
    for (const Handle<Renderer>& renderer : Object::FindObjectsOfType<Renderer>()) {
      const std::string name = renderer->gameObject()->name();
      const bool person = name == "Body";
      const bool hook = name == "HookMesh";
      const bool prop = name == "Plank" || name == "HammerMesh" || name == "PrismMesh";
      if (person || hook || prop)
        shown.emplace_back(person ? "person" : hook ? "hook" : "prop", renderer->bounds());
    }
    std::map<std::string, int> count;
    for (const auto& [what, box] : shown) {
      ++count[what];
      for (const float sx : {-1.0f, 1.0f})
        for (const float sy : {-1.0f, 1.0f}) {
          const Vector3 corner = box.center + Vector3(sx * box.extents.x, sy * box.extents.y, 0);
          const Vector3 p = camera->WorldToScreenPoint(corner);
          EXPECT_GT(p.z, 0) << what;
          EXPECT_TRUE(p.x >= 0 && p.x <= 1080 && p.y >= 0 && p.y <= 1920)
              << what << " off screen at (" << p.x << ", " << p.y << ")";
        }
    }
    EXPECT_GE(count["person"], 1);
    // The first stage teaches the tap: its hand shows until the first touch.
    if (i == 1) {
      EXPECT_TRUE(GameObject::Find("TutorialHand")) << "no tutorial hand on the first stage";
    }
    EXPECT_EQ(count["hook"], 1);
    EXPECT_EQ(count["prop"], 1);
  }
}

// Physics steps every 0.02 s against frames of 1/60 s, so a stage starts at one
// of six step phases, by the frame it loads at. At each of them, loaded after
// k = 0..5 frames of an empty engine, every stage stands still on its own while
// the player reads it (no Failed, nobody lower than where they stood), and its
// winning script, shifted to the load, wins.
TEST_F(ContentTest, EveryStageStandsStillAndIsWonAtEveryLoadPhase) {
  constexpr double kFrame = 1.0 / 60.0;
  constexpr int32_t kReadFrames = 6 * 60;
  const std::vector<std::string> release = BuildList("BuildList.json");
  for (size_t i = 1; i < release.size(); ++i) {
    const std::string name = fs::path(release[i]).filename().string().substr(0, release[i].find('.') - 7);
    const nlohmann::json win = ReadJson(kAssets / "Input" / (name + ".win.json"));
    for (int32_t k = 0; k < 6; ++k) {
      SCOPED_TRACE(name + " loaded after " + std::to_string(k) + " frames");
      for (const bool played : {false, true}) {
        Engine::Reset();
        Screen::SetResolution(1080, 1920);
        SetUp();
        Variables::screenState = ScreenState::Game;
        HeadlessRunner runner;
        runner.Run(k);
        nlohmann::json shifted = win;
        double last = 0;
        for (auto& e : shifted["events"]) {
          e["time"] = e["time"].get<double>() + k * kFrame;
          last = std::max(last, e["time"].get<double>());
        }
        if (played) runner.SetInputScript(InputScript::Parse(shifted.dump(), name + ".win.json"));
        SceneManager::LoadSceneFileImmediate((kAssets / release[i]).string());
        runner.Run(1);
        std::vector<std::pair<Handle<Transform>, float>> people;
        for (int p = 0;; ++p) {
          const Handle<GameObject> person = GameObject::Find("Person" + std::to_string(p));
          if (!person) break;
          people.emplace_back(person->transform(), person->transform()->position().y);
        }
        ASSERT_FALSE(people.empty());
        if (!played) {
          float sank = 0;
          for (int32_t f = 0; f < kReadFrames; ++f) {
            runner.Step();
            for (const auto& [t, y] : people) sank = std::max(sank, y - t->position().y);
          }
          EXPECT_EQ(Variables::screenState, ScreenState::Game) << "the stage ended with no input";
          EXPECT_LT(sank, 1.0f) << "someone sank " << sank << " below where they stood";
        } else {
          runner.Run(static_cast<int32_t>((last + 4.0) * 60) - k);
          EXPECT_EQ(Variables::screenState, ScreenState::Clear) << "the winning script did not win";
        }
      }
    }
  }
}

// Only a development build reaches the walker: it is past the last release
// stage in the development list, and outside the release list.
TEST_F(ContentTest, DevelopmentBuildsPlayTheDevelopmentList) {
  const int32_t walker = static_cast<int32_t>(BuildList("BuildList.development.json").size()) - 1;
  for (const bool development : {true, false}) {
    SCOPED_TRACE(development ? "development" : "release");
    ScindraOptions options;
    options.headless = true;
    options.development = development;
    options.buildIndex = walker;
    options.frames = 2;
    options.assetsDir = kAssets.string();
    const fs::path trace =
        fs::temp_directory_path() / ("scindra-content-development-" + std::to_string(getpid()) + ".jsonl");
    options.tracePath = trace.string();
    std::ostringstream err;
    const int status = RunScindra(options, err);
    if (development) {
      EXPECT_EQ(status, 0) << err.str();
      std::ifstream in(trace);
      const std::string first((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_NE(first.find(R"("kind":"scene","name":"Stage2Walker")"), std::string::npos) << first;
      in.close();
      fs::remove(trace);
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_NE(err.str().find("outside the build list"), std::string::npos) << err.str();
    }
  }
}

}  // namespace
