#include "services/VibrateManager.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/device/JavaBridge.h"
#include "engine/log/Debug.h"
#include "engine/tween/Tweens.h"
#include "services/SaveData.h"
#include "services/VibrateSettingSO.h"

namespace {

enum class SetUpState { NotTried, Ready, Disabled };

struct VibrateState {
  SetUpState setUp = SetUpState::NotTried;
  std::optional<JavaClass> uniVibration;
  JavaObject currentActivity;
  JavaObject vibrator;  // prepared for the plugin's own use; Play does not need it
  std::optional<JavaClass> vibrationEffectClass;
  float soundsSec = 0.045f;  // length of one pulse
  float limitSec = 0.095f;   // minimum spacing of pulses
  bool isLimitVibration = false;
  // Tells a window-closing call from an older run (before Engine::Reset) from the current one.
  uint64_t window = 0;
  Engine::HookId resetHook = 0;
};

// Never destroyed: releasing Java references during static destruction would reach
// a bridge that may be gone already.
VibrateState& State() {
  static VibrateState* state = new VibrateState();
  return *state;
}

void ForgetOnEngineReset() {
  VibrateState& s = State();
  if (s.resetHook != 0 && Engine::HasHook(s.resetHook)) return;
  FrameHook hook;
  hook.phase = FramePhase::EndOfFrame;
  hook.name = "vibration";
  hook.run = [] {};
  hook.reset = [] {
    VibrateState& st = State();
    const Engine::HookId id = st.resetHook;
    const uint64_t window = st.window + 1;
    st = VibrateState();
    st.resetHook = id;
    st.window = window;
  };
  s.resetHook = Engine::AddHook(std::move(hook));
}

}  // namespace

bool VibrateManager::SetUp() {
  VibrateState& s = State();
  if (s.setUp != SetUpState::NotTried) return s.setUp == SetUpState::Ready;
  ForgetOnEngineReset();
  try {
    s.uniVibration.emplace(kPluginClass);
    JavaClass player(JavaBridge::kPlayerClass);
    s.currentActivity = player.GetStaticObject("currentActivity");
    s.vibrator = s.currentActivity.CallObject("getSystemService", std::string("vibrator"));
    s.vibrationEffectClass.emplace("android.os.VibrationEffect");
    s.soundsSec = 0.045f;
    s.limitSec = 0.095f;
    s.setUp = SetUpState::Ready;
  } catch (const std::exception& e) {
    s.uniVibration.reset();
    s.currentActivity.Dispose();
    s.vibrator.Dispose();
    s.vibrationEffectClass.reset();
    s.setUp = SetUpState::Disabled;
    Debug::LogWarning(std::string("Vibration is off: the vibration set-up failed (") + e.what() + ")");
  }
  return s.setUp == SetUpState::Ready;
}

bool VibrateManager::IsAvailable() { return SetUp(); }

void VibrateManager::Play(int32_t index) {
  if (SaveData::i().isOffVibration) return;
  const auto& sounds = VibrateSettingSO::Instance()->systemSounds;
  if (index < 0 || static_cast<size_t>(index) >= sounds.size()) return;
  if (!SetUp()) return;
  VibrateState& s = State();
  if (s.isLimitVibration) return;
  s.isLimitVibration = true;
  const uint64_t window = ++s.window;
  Tweens::DelayedCall(s.limitSec, [window] {
    if (State().window == window) State().isLimitVibration = false;
  });
  const int32_t milliseconds = static_cast<int32_t>(s.soundsSec * 1000.0f);
  try {
    s.uniVibration->CallStatic("vibrate", milliseconds);
  } catch (const std::exception& e) {
    Debug::LogWarning(std::string("Vibration pulse failed: ") + e.what());
  }
}

int32_t VibrateManager::getSDKInt() {
  // The class reference is released when `version` goes out of scope, also when the
  // read throws.
  JavaClass version("android.os.Build$VERSION");
  return version.GetStatic<int32_t>("SDK_INT");
}
