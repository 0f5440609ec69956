/*
 * Checks that calls made through JavaClass and JavaObject reach the installed bridge, and that
 * callbacks given to the social SDK wait for its answer. The fixture installs a recording bridge
 * and a recording SDK before each test and removes both afterwards; a test that needs another
 * bridge installs it over the first. The log holds lookups and releases as well as calls, in
 * order. Destroying a handle adds an entry too, so where a test expects those releases the handles
 * must leave scope before the log is read.
 */
#include <gtest/gtest.h>

#include "engine/device/DesktopJavaBridge.h"
#include "engine/device/JavaBridge.h"
#include "engine/device/SocialSdk.h"
#include "engine/log/Debug.h"

namespace {

class DeviceBridges : public ::testing::Test {
 protected:
  // Installed before any handle is made, because a handle's class lookup is itself the first entry
  // in the log.
  void SetUp() override {
    Debug::SetConsoleEnabled(false);
    bridge_ = std::make_shared<RecordingJavaBridge>();
    JavaBridge::Install(bridge_);
    sdk_ = std::make_shared<RecordingSocialSdk>();
    SocialSdk::Install(sdk_);
  }
  void TearDown() override {
    JavaBridge::Install(nullptr);
    SocialSdk::Install(nullptr);
  }
  std::shared_ptr<RecordingJavaBridge> bridge_;
  std::shared_ptr<RecordingSocialSdk> sdk_;
};

using Call = RecordingJavaBridge::Call_;

// The inner block ends the life of plugin, and that is what writes the Release entry before the
// comparison.
TEST_F(DeviceBridges, JavaCallsAreRecordedInOrderAndReferencesReleased) {
  {
    JavaClass plugin("net.example.Plugin");
    plugin.CallStatic("vibrate", int32_t{45});
  }
  const std::vector<Call> expected = {
      {"FindClass", "net.example.Plugin", "", {}},
      {"CallStatic", "net.example.Plugin", "vibrate", {int32_t{45}}},
      {"Release", "net.example.Plugin", "", {}},
  };
  EXPECT_EQ(bridge_->Calls(), expected);
}

TEST_F(DeviceBridges, ReadsThatNeedJavaFailInsteadOfInventingValues) {
  JavaClass version("android.os.Build$VERSION");
  EXPECT_THROW(version.GetStatic<int32_t>("SDK_INT"), JavaBridgeError);
  EXPECT_THROW(version.GetStaticObject("currentActivity"), JavaBridgeError);
  // The lookup and both failed reads make three entries: a read is logged even though it throws.
  // The assert also guards the index below.
  ASSERT_EQ(bridge_->Calls().size(), 3u);
  EXPECT_EQ(bridge_->Calls()[1].member, "SDK_INT");
}

TEST_F(DeviceBridges, DisposedReferenceRefusesCallsAndReleasesOnce) {
  JavaClass cls("a.B");
  cls.Dispose();
  cls.Dispose();
  EXPECT_THROW(cls.CallStatic("x"), JavaBridgeError);
  // cls is still alive here, so the single release comes from the first Dispose() and not from the
  // destructor.
  int releases = 0;
  for (const Call& c : bridge_->Calls()) releases += c.operation == "Release";
  EXPECT_EQ(releases, 1);
}

// The reads and calls the vibration service makes, on the desktop stand-in.
TEST_F(DeviceBridges, TheDesktopBridgeAnswersTheVibrationServiceAndRecordsItsPulses) {
  std::vector<int32_t> played;
  // Returning true reports the pulse as played, which pulsesPlayed() counts below.
  auto desktop = std::make_shared<DesktopJavaBridge>([&played](int32_t ms) {
    played.push_back(ms);
    return true;
  });
  JavaBridge::Install(desktop);
  {
    JavaClass plugin(DesktopJavaBridge::kVibrationPlugin);
    JavaClass player(JavaBridge::kPlayerClass);
    JavaObject activity = player.GetStaticObject("currentActivity");
    JavaObject vibrator = activity.CallObject("getSystemService", std::string("vibrator"));
    JavaClass effect("android.os.VibrationEffect");
    JavaClass version("android.os.Build$VERSION");
    EXPECT_EQ(version.GetStatic<int32_t>("SDK_INT"), DesktopJavaBridge::kApiLevel);
    // Both routes must give a pulse: the plugin with a 32-bit 45 and the vibrator object with a
    // 64-bit 30. They end up in one list, in call order.
    plugin.CallStatic("vibrate", int32_t{45});
    vibrator.Call("vibrate", int64_t{30});
    EXPECT_FALSE(activity.IsNull() || vibrator.IsNull() || effect.IsNull());

    // What Android alone could answer still fails; calls it cannot serve are not pulses.
    EXPECT_THROW(activity.CallObject("getSystemService", std::string("camera")), JavaBridgeError);
    EXPECT_THROW(version.GetStatic<int32_t>("RELEASE"), JavaBridgeError);
    EXPECT_THROW(effect.GetStaticObject("currentActivity"), JavaBridgeError);
    // A text argument does not throw, but it adds no pulse, so the list stays 45, 30.
    plugin.CallStatic("vibrate", std::string("45"));
  }
  EXPECT_EQ(desktop->pulses(), (std::vector<int32_t>{45, 30}));
  EXPECT_EQ(played, (std::vector<int32_t>{45, 30}));
  EXPECT_EQ(desktop->pulsesPlayed(), 2);
  const std::vector<Call>& calls = desktop->Calls();
  ASSERT_GE(calls.size(), 4u);
  // Entries 0 and 1 are the lookups of plugin and player, so the first static read is entry 2.
  EXPECT_EQ(calls[2], (Call{"GetStatic", JavaBridge::kPlayerClass, "currentActivity", {}}));
  EXPECT_EQ(calls[3].member, "getSystemService");
  // Four classes and two objects make six; the reads that threw handed out nothing to release.
  int releases = 0;
  for (const Call& c : calls) releases += c.operation == "Release";
  EXPECT_EQ(releases, 6);  // every reference handed out, once
}

TEST_F(DeviceBridges, TheDefaultBridgeIsTheDesktopStandIn) {
  JavaBridge::Install(nullptr);
  EXPECT_NE(dynamic_cast<DesktopJavaBridge*>(&JavaBridge::Current()), nullptr);
}

TEST_F(DeviceBridges, SocialSdkCompletesOnlyWhenTheSdkAnswers) {
  int activations = 0;
  EXPECT_FALSE(SocialSdk::Current().IsInitialized());
  SocialSdk::Current().Init([&] { ++activations; });
  SocialSdk::Current().Init([&] { ++activations; });
  // Both requests are queued, not merged, and neither callback may run before the SDK completes.
  EXPECT_EQ(activations, 0);
  EXPECT_EQ(sdk_->PendingInits(), 2);
  sdk_->CompleteInitialization();
  EXPECT_EQ(activations, 2);
  EXPECT_TRUE(SocialSdk::Current().IsInitialized());
  EXPECT_EQ(sdk_->PendingInits(), 0);
}

}  // namespace
