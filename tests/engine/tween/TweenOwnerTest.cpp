// Delayed calls and sequences tied to an owner die with it: with a component
// or object destroyed by a scene load, or with the scene itself when the
// owner is kept across loads. Untied ones keep running across the load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Script.h"
#include "engine/log/Debug.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "tests/FreshEngineTest.h"
#include "tests/engine/scene/TestComponents.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::vector<std::string>& Fired() {
  static std::vector<std::string> fired;
  return fired;
}

// Schedules its calls on its first frame, as a stage controller does.
class Scheduler : public Script {
 public:
  void Start() override {
    Tweens::DelayedCall(0.5f, [] { Fired().push_back("untied"); });
    Tweens::DelayedCall(0.5f, [] { Fired().push_back("component"); }).SetLink(Handle<Scheduler>(this));
    Tweens::DelayedCall(0.5f, [] { Fired().push_back("object"); }).SetLink(gameObject());
    ::Sequence s = Tweens::Sequence();
    s.AppendInterval(0.5f).AppendCallback([] { Fired().push_back("sequence"); }).SetLink(gameObject());
  }
  SCINDRA_FIELDS(Scheduler)
};

// Kept across loads (like the UI root): ties its call to the stage scene.
class KeptScheduler : public Script {
 public:
  void Start() override {
    Object::DontDestroyOnLoad(gameObject());
    Tweens::DelayedCall(0.5f, [] { Fired().push_back("kept, untied"); }).SetLink(gameObject());
    Tweens::DelayedCall(0.5f, [] {
      Fired().push_back("kept, scene");
    }).SetLink(SceneManager::GetActiveScene());
  }
  SCINDRA_FIELDS(KeptScheduler)
};

class TweenOwnerTest : public FreshEngineTest {
 protected:
  void SetUp() override {
    FreshEngineTest::SetUp();
    ComponentRegistry::Register<Scheduler>();
    ComponentRegistry::Register<KeptScheduler>();
    Fired().clear();
    dir.Write("Stage1.scene.json", R"({"objects": [
      {"id": 1, "name": "Controller", "components": [{"type": "Scheduler"}]},
      {"id": 2, "name": "UIRoot", "components": [{"type": "KeptScheduler"}]}]})");
    dir.Write("Stage2.scene.json", R"({"objects": [{"id": 1, "name": "Empty"}]})");
    SceneManager::LoadBuildList(
        dir.Write("BuildList.json", R"({"scenes": ["Stage1.scene.json", "Stage2.scene.json"]})"));
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(kFrame);
  }
  scene_test::TempDir dir;
};

TEST_F(TweenOwnerTest, TiedCallsAreDroppedByASceneLoadUntiedOnesFire) {
  SceneManager::LoadSceneImmediate(0);
  Frames(1);                   // Start schedules everything
  SceneManager::LoadScene(1);  // the reload comes before the calls are due
  Frames(60);
  EXPECT_EQ(Fired(), (std::vector<std::string>{"untied", "kept, untied"}));
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenOwnerTest, TiedCallsFireWhenTheOwnerLives) {
  SceneManager::LoadSceneImmediate(0);
  Frames(40);
  EXPECT_EQ(Fired(), (std::vector<std::string>{"untied", "component", "object", "sequence", "kept, untied",
                                               "kept, scene"}));
}

}  // namespace
