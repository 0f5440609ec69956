// Shared set-up of the stage tests: a clean engine with the engine's and the
// stage module's types, the shipped resources, the screen state back at Game,
// and helpers to load a test stage (assets/Scenes/Test) and step frames of
// 1/60 s, as the headless program does.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/builtin/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/physics/Collider.h"
#include "engine/resources/Resources.h"
#include "engine/scene/AssetResolver.h"
#include "engine/scene/SceneDocument.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "stage/HookController.h"
#include "stage/StageTypes.h"
#include "stage/TapController.h"
#include "tests/FreshEngineTest.h"
#include "tests/support/StageSetup.h"
#include "ui/Variables.h"

class StageTest : public FreshEngineTest {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    FreshEngineTest::SetUp();
    Scindra::Testing::PrepareStages(SCINDRA_ASSETS);
  }
  void TearDown() override {
    Engine::Reset();
    Resources::SetRoot("");
    AssetResolver::Default().ClearCache();
    Variables::screenState = ScreenState::Game;
  }

  static std::string TestStagePath(const std::string& file) {
    return (std::filesystem::path(SCINDRA_ASSETS) / "Scenes" / "Test" / file).string();
  }

  // Loads a test stage in place of what is loaded; nothing may be logged.
  static void Load(const std::string& file) {
    LogCapture log;
    SceneManager::LoadSceneFileImmediate(TestStagePath(file));
    for (const auto& e : log.Entries()) ADD_FAILURE() << file << " logged while loading: " << e.text;
  }

  // Loads a test stage with every occurrence of `from` in its text replaced by
  // `to` (the same stage with another stage's classes).
  static void LoadWith(const std::string& file, const std::string& from, const std::string& to) {
    std::ifstream in(TestStagePath(file));
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
      s.replace(at, from.size(), to);
    LogCapture log;
    SceneLoader::Build(SceneDocument::Parse(s, file));
    for (const auto& e : log.Entries()) ADD_FAILURE() << file << " logged while loading: " << e.text;
  }

  static void Frames(int n) {
    for (int f = 0; f < n; ++f) Engine::Frame(kFrame);
  }
  static void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kFrame))); }
  // Steps frames until `done` holds; false if it did not within `maxFrames`.
  static bool FramesUntil(const std::function<bool()>& done, int maxFrames) {
    for (int f = 0; f < maxFrames; ++f) {
      if (done()) return true;
      Engine::Frame(kFrame);
    }
    return done();
  }

  static Handle<GameObject> Object(const char* name) {
    Handle<GameObject> go = GameObject::Find(name);
    EXPECT_TRUE(go) << "no object named " << name;
    return go;
  }
  template <class T>
  static Handle<T> Get(const char* name) {
    Handle<GameObject> go = Object(name);
    Handle<T> c = go ? go->GetComponent<T>() : Handle<T>();
    EXPECT_TRUE(c) << name << " has no such component";
    return c;
  }
};

// A test stage with a hook: load it, wait for the swing, hold the swing at
// one x, tap.
class HookStageTest : public StageTest {
 protected:
  void LoadHookStage(const std::string& file) {
    Load(file);
    hook = Get<HookController>("Hook");
  }
  // Runs until the swing has started (two seconds after the first frame).
  void UntilSwing() {
    ASSERT_TRUE(FramesUntil([&] { return hook->hookState == HookController::HookState::Lap; }, 200));
  }
  // Keeps the hook still at x during its swing (set before the swing starts).
  void HoldSwingAt(float x) {
    hook->initPosition.x = x;
    hook->lapWidth = 0.0f;
  }
  static void Tap() { Get<TapController>("Tap")->Tap(); }
  bool IsOnHook(Handle<GameObject> prop) const { return prop->transform()->parent() == hook->transform(); }
  static bool AnimatorIn(Handle<GameObject> person, const char* state) {
    return person->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName(state);
  }

  Handle<HookController> hook;
};

// Counts the trigger contacts with hook objects that its object receives.
class HookTouchCounter : public Script {
 public:
  int triggers = 0;
  void OnTriggerEnter(Collider& other) override { triggers += other.CompareTag("Hook") ? 1 : 0; }
};

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance,
                       const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}
