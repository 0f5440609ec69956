#include "engine/device/JavaBridge.h"
#include "engine/device/SocialSdk.h"
#include "engine/log/Debug.h"

#include <gtest/gtest.h>

namespace {

class DeviceBridges : public ::testing::Test {
 protected:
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
  ASSERT_EQ(bridge_->Calls().size(), 3u);
  EXPECT_EQ(bridge_->Calls()[1].member, "SDK_INT");
}

TEST_F(DeviceBridges, DisposedReferenceRefusesCallsAndReleasesOnce) {
  JavaClass cls("a.B");
  cls.Dispose();
  cls.Dispose();
  EXPECT_THROW(cls.CallStatic("x"), JavaBridgeError);
  int releases = 0;
  for (const Call& c : bridge_->Calls()) releases += c.operation == "Release";
  EXPECT_EQ(releases, 1);
}

TEST_F(DeviceBridges, SocialSdkCompletesOnlyWhenTheSdkAnswers) {
  int activations = 0;
  EXPECT_FALSE(SocialSdk::Current().IsInitialized());
  SocialSdk::Current().Init([&] { ++activations; });
  SocialSdk::Current().Init([&] { ++activations; });
  EXPECT_EQ(activations, 0);
  EXPECT_EQ(sdk_->PendingInits(), 2);
  sdk_->CompleteInitialization();
  EXPECT_EQ(activations, 2);
  EXPECT_TRUE(SocialSdk::Current().IsInitialized());
  EXPECT_EQ(sdk_->PendingInits(), 0);
}

}  // namespace
