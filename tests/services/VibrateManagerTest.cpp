#include "services/VibrateManager.h"

#include <gtest/gtest.h>

#include "engine/device/JavaBridge.h"
#include "services/SaveData.h"
#include "tests/services/ServiceTestSupport.h"

using namespace services_test;

namespace {

// The recording bridge, answering the reads a phone would: the activity and its
// vibrator service come back as references.
class PhoneBridge : public RecordingJavaBridge {
 public:
  JavaRef GetStaticObjectField(JavaRef, const std::string& field) override { return FindClass("object:" + field); }
  JavaRef CallObject(JavaRef, const std::string& method, const std::vector<JavaValue>&) override {
    return FindClass("service:" + method);
  }
};

class VibrateManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetServices(""); }
  void TearDown() override {
    Engine::Reset();
    JavaBridge::Install(nullptr);
  }

  static std::shared_ptr<RecordingJavaBridge> Install(std::shared_ptr<RecordingJavaBridge> bridge) {
    JavaBridge::Install(bridge);
    return bridge;
  }

  static int Pulses(const RecordingJavaBridge& bridge) {
    int n = 0;
    for (const auto& c : bridge.Calls()) {
      if (c.operation == "CallStatic" && c.member == "vibrate") {
        EXPECT_EQ(c.target, VibrateManager::kPluginClass);
        EXPECT_EQ(c.args, std::vector<JavaValue>{JavaValue(int32_t{45})});
        ++n;
      }
    }
    return n;
  }
};

TEST_F(VibrateManagerTest, PulsesAreSpacedByTheWindowInRealTime) {
  struct Case {
    const char* what;
    std::vector<float> gaps;  // seconds between successive Play calls
    int pulses;
  };
  const Case cases[] = {
      {"0.05 s apart", {0.05f}, 1},
      {"0.1 s apart", {0.1f}, 2},
      {"three quick calls, then a late one", {0.02f, 0.02f, 0.1f}, 2},
      {"a steady 0.05 s beat", {0.05f, 0.05f, 0.05f, 0.05f}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Reset();
    auto bridge = Install(std::make_shared<PhoneBridge>());
    VibrateManager::Play(0);
    for (float gap : c.gaps) {
      Engine::Frame(gap);
      VibrateManager::Play(0);
    }
    EXPECT_TRUE(VibrateManager::IsAvailable());
    EXPECT_EQ(Pulses(*bridge), c.pulses);
  }
}

TEST_F(VibrateManagerTest, SwitchedOffOrUnknownEntriesGiveNoPulseAndOpenNoWindow) {
  auto bridge = Install(std::make_shared<PhoneBridge>());
  SaveData::i().isOffVibration = true;
  VibrateManager::Play(0);
  EXPECT_EQ(Pulses(*bridge), 0);
  SaveData::i().isOffVibration = false;
  VibrateManager::Play(-1);
  VibrateManager::Play(1000);
  EXPECT_EQ(Pulses(*bridge), 0);
  VibrateManager::Play(0);  // no window was left open by the calls above
  EXPECT_EQ(Pulses(*bridge), 1);
}

TEST_F(VibrateManagerTest, OnTheDesktopVibrationSwitchesItselfOffWithOneLine) {
  auto bridge = Install(std::make_shared<RecordingJavaBridge>());
  LogCapture log;
  for (int k = 0; k < 3; ++k) {
    VibrateManager::Play(0);
    Engine::Frame(0.2f);
  }
  EXPECT_FALSE(VibrateManager::IsAvailable());
  EXPECT_EQ(Pulses(*bridge), 0);
  std::vector<std::string> warnings;  // the bridge itself logs every call at info level
  for (const auto& e : log.Entries())
    if (e.level != LogLevel::Info) warnings.push_back(e.text);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Vibration is off"), std::string::npos) << warnings[0];
}

}  // namespace
