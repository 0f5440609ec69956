/*
 * Checks when VibrateManager::Play sends a pulse through the Java bridge. Each test installs a
 * bridge that records its calls, then counts the "vibrate" calls among them. Time moves only
 * through Engine::Frame, so the spacing of pulses is exact and needs no waiting.
 */
#include <gtest/gtest.h>

#include "engine/device/DesktopJavaBridge.h"
#include "engine/device/JavaBridge.h"
#include "services/SaveData.h"
#include "services/VibrateManager.h"
#include "tests/services/ServiceTestSupport.h"

using namespace services_test;

namespace {

class VibrateManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetServices(""); }
  void TearDown() override {
    Engine::Reset();
    // The installed bridge is process-wide, so it is taken out before the next test.
    JavaBridge::Install(nullptr);
  }

  template <class Bridge>
  static std::shared_ptr<Bridge> Install(std::shared_ptr<Bridge> bridge) {
    // The bridge is handed back under its concrete type, so a test can go on reading what it
    // recorded.
    JavaBridge::Install(bridge);
    return bridge;
  }
  // The desktop bridge, with pulses that reach no device.
  static std::shared_ptr<DesktopJavaBridge> Desktop() {
    return Install(std::make_shared<DesktopJavaBridge>([](int32_t) { return false; }));
  }

  // Besides counting, this checks the target class and the 45 passed with each pulse. The checks
  // are non-fatal, so the count is complete even when one fails.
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
  // In the steady beat, calls fall at 0, 0.05, 0.1, 0.15 and 0.2 s, and those at 0, 0.1 and 0.2
  // pulse. A suppressed call therefore does not extend the window, and a gap of exactly 0.1 s is
  // enough.
  const Case cases[] = {
      {"0.05 s apart", {0.05f}, 1},
      {"0.1 s apart", {0.1f}, 2},
      {"three quick calls, then a late one", {0.02f, 0.02f, 0.1f}, 2},
      {"a steady 0.05 s beat", {0.05f, 0.05f, 0.05f, 0.05f}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Ends any window left by the previous case, so the first Play of each case pulses.
    Engine::Reset();
    auto bridge = Desktop();
    VibrateManager::Play(0);
    for (float gap : c.gaps) {
      Engine::Frame(gap);
      VibrateManager::Play(0);
    }
    EXPECT_TRUE(VibrateManager::IsAvailable());
    EXPECT_EQ(Pulses(*bridge), c.pulses);
    EXPECT_EQ(bridge->pulses(), std::vector<int32_t>(static_cast<size_t>(c.pulses), 45));
  }
}

TEST_F(VibrateManagerTest, SwitchedOffOrUnknownEntriesGiveNoPulseAndOpenNoWindow) {
  auto bridge = Desktop();
  SaveData::i().isOffVibration = true;
  VibrateManager::Play(0);
  EXPECT_EQ(Pulses(*bridge), 0);
  SaveData::i().isOffVibration = false;
  VibrateManager::Play(-1);
  VibrateManager::Play(1000);
  EXPECT_EQ(Pulses(*bridge), 0);
  // No frame runs in this test, so a window opened by an earlier call would still be open and
  // would swallow this pulse.
  VibrateManager::Play(0);  // no window was left open by the calls above
  EXPECT_EQ(Pulses(*bridge), 1);
}

TEST_F(VibrateManagerTest, WithoutJavaAnswersVibrationSwitchesItselfOffWithOneLine) {
  auto bridge = Install(std::make_shared<RecordingJavaBridge>());
  LogCapture log;
  for (int k = 0; k < 3; ++k) {
    VibrateManager::Play(0);
    // 0.2 s is longer than the window, so spacing cannot be the reason why no pulse is sent.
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
