#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/device/SocialSdk.h"
#include "engine/scene/SceneManager.h"
#include "services/SocialScript.h"
#include "tests/services/ServiceTestSupport.h"

using namespace services_test;

namespace {

class SocialScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetServices("");
    sdk = std::make_shared<RecordingSocialSdk>();
    SocialSdk::Install(sdk);
  }
  void TearDown() override {
    Application::SetPaused(false);
    Engine::Reset();
    SocialSdk::Install(nullptr);
  }

  int Count(const char* call) const {
    return static_cast<int>(std::count(sdk->Calls().begin(), sdk->Calls().end(), call));
  }

  std::shared_ptr<RecordingSocialSdk> sdk;
  TempDir dir;
};

// Steps: 'S' the component is created (cold start), 'P' pause, 'R' resume,
// 'C' the SDK completes its initialisation.
TEST_F(SocialScriptTest, ActivationsOverStartsPausesAndResumes) {
  struct Case {
    const char* steps;
    int inits;
    int activations;
  };
  const Case cases[] = {
      {"S", 1, 0},     // nothing is reported before initialisation completes
      {"SC", 1, 1},    // a cold start: one initialisation, its activation after completion
      {"SPRC", 1, 1},  // a resume while initialising starts no second one
      {"SPRPRC", 1, 1}, {"SCPRPR", 1, 3},  // each resume of an initialised SDK is one activation
      {"SCP", 1, 1},                       // a pause reports nothing
      {"SPRCPR", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    Engine::Reset();
    sdk = std::make_shared<RecordingSocialSdk>();
    SocialSdk::Install(sdk);
    for (const char* s = c.steps; *s; ++s) {
      switch (*s) {
        case 'S':
          SceneManager::LoadSceneFileImmediate(dir.Write("Start.scene.json", R"({"objects": [
            {"id": 1, "name": "Social", "components": [{"type": "SocialScript"}]}]})"));
          break;
        case 'P':
          Application::SetPaused(true);
          break;
        case 'R':
          Application::SetPaused(false);
          break;
        case 'C':
          sdk->CompleteInitialization();
          break;
      }
      Engine::Frame(kFrame);
    }
    EXPECT_EQ(Count("Init"), c.inits);
    EXPECT_EQ(Count("ActivateApp"), c.activations);
    Application::SetPaused(false);
  }
}

TEST_F(SocialScriptTest, TheCompletionActionOutlivesTheComponent) {
  SceneManager::LoadSceneFileImmediate(dir.Write("Start.scene.json", R"({"objects": [
    {"id": 1, "name": "Social", "components": [{"type": "SocialScript"}]}]})"));
  SceneManager::LoadSceneFileImmediate(
      dir.Write("Stage.scene.json", R"({"objects": [{"id": 1, "name": "Prop"}]})"));
  sdk->CompleteInitialization();
  EXPECT_EQ(Count("ActivateApp"), 1);
}

}  // namespace
