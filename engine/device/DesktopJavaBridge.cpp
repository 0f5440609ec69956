/*
 * Answers the few Java reads and vibrate calls it recognises and passes the rest to the recording
 * base class. An override matches target, member and arguments first, then records the call and
 * acts on it. The reads form a chain: the activity reference leads to a vibrator reference, and
 * only such a reference accepts an instance vibrate here. Both vibrate routes end in PlayPulse,
 * which notes the length and asks the pulse function to play it.
 */
#include "engine/device/DesktopJavaBridge.h"

#include <SDL.h>

#include <algorithm>

#include "engine/log/Debug.h"

namespace {

constexpr const char* kActivity = "currentActivity (desktop stand-in)";
constexpr const char* kVibrator = "vibrator (desktop stand-in)";

}  // namespace

// An empty function is replaced here, so PlayPulse can call pulse_ without a check.
DesktopJavaBridge::DesktopJavaBridge(Pulse pulse) : pulse_(pulse ? std::move(pulse) : Pulse(&HapticPulse)) {}

// The name alone is not enough: FindClass gives a reference to any text, so a class looked up
// under the vibrator's label would match too. The reference must also be one handed out here.
bool DesktopJavaBridge::IsObject(JavaRef ref, const char* name) const {
  return std::find(objects_.begin(), objects_.end(), ref) != objects_.end() && NameOf(ref) == name;
}

JavaValue DesktopJavaBridge::GetStaticField(JavaRef cls, const std::string& field) {
  if (NameOf(cls) == "android.os.Build$VERSION" && field == "SDK_INT") {
    Record("GetStatic", cls, field, {}, /*delivered=*/true);
    return kApiLevel;
  }
  return RecordingJavaBridge::GetStaticField(cls, field);
}

JavaRef DesktopJavaBridge::GetStaticObjectField(JavaRef cls, const std::string& field) {
  if (NameOf(cls) == JavaBridge::kPlayerClass && field == "currentActivity") {
    Record("GetStatic", cls, field, {}, /*delivered=*/true);
    // Each read hands out a new reference, and objects_ never shrinks, so earlier ones keep
    // matching.
    const JavaRef activity = NewRef(kActivity);
    objects_.push_back(activity);
    return activity;
  }
  return RecordingJavaBridge::GetStaticObjectField(cls, field);
}

JavaRef DesktopJavaBridge::CallObject(JavaRef object, const std::string& method,
                                      const std::vector<JavaValue>& args) {
  if (IsObject(object, kActivity) && method == "getSystemService" && args.size() == 1 &&
      args[0] == JavaValue(std::string("vibrator"))) {
    Record("Call", object, method, args, /*delivered=*/true);
    const JavaRef vibrator = NewRef(kVibrator);
    objects_.push_back(vibrator);
    return vibrator;
  }
  return RecordingJavaBridge::CallObject(object, method, args);
}

JavaValue DesktopJavaBridge::CallStatic(JavaRef cls, const std::string& method,
                                        const std::vector<JavaValue>& args) {
  // Only a 32-bit argument matches; a long goes to the base class and plays nothing.
  if (NameOf(cls) == kVibrationPlugin && method == "vibrate" && args.size() == 1 &&
      std::holds_alternative<int32_t>(args[0])) {
    Record("CallStatic", cls, method, args, /*delivered=*/true);
    PlayPulse(std::get<int32_t>(args[0]));
    return std::monostate{};
  }
  return RecordingJavaBridge::CallStatic(cls, method, args);
}

JavaValue DesktopJavaBridge::Call(JavaRef object, const std::string& method,
                                  const std::vector<JavaValue>& args) {
  if (IsObject(object, kVibrator) && method == "vibrate" && args.size() == 1) {
    if (const auto* ms = std::get_if<int64_t>(&args[0]); ms != nullptr && *ms >= 0) {
      Record("Call", object, method, args, /*delivered=*/true);
      // Clamped before narrowing: 3000000000L becomes 2147483647 instead of turning negative.
      PlayPulse(static_cast<int32_t>(std::min<int64_t>(*ms, INT32_MAX)));
      return std::monostate{};
    }
    if (const auto* ms = std::get_if<int32_t>(&args[0]); ms != nullptr && *ms >= 0) {
      Record("Call", object, method, args, /*delivered=*/true);
      PlayPulse(*ms);
      return std::monostate{};
    }
  }
  return RecordingJavaBridge::Call(object, method, args);
}

void DesktopJavaBridge::PlayPulse(int32_t milliseconds) {
  // Noted whether or not it plays: a length of 0 is listed in pulses_ but never reaches pulse_, so
  // played_ stays as it was.
  pulses_.push_back(milliseconds);
  if (milliseconds > 0 && pulse_(milliseconds)) ++played_;
}

bool DesktopJavaBridge::HapticPulse(int32_t milliseconds) {
  // Opened once per process; no device (the usual desktop) is remembered too,
  // so that a run without one asks SDL only once.
  static bool tried = false;
  static SDL_Haptic* haptic = nullptr;
  if (!tried) {
    tried = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
      Debug::Log(std::string("No haptic pulses: ") + SDL_GetError());
      return false;
    }
    if (SDL_NumHaptics() > 0) {
      haptic = SDL_HapticOpen(0);
      // SDL needs rumble set up before it can play; a device that refuses is closed and then
      // counts as none.
      if (haptic != nullptr && SDL_HapticRumbleInit(haptic) != 0) {
        SDL_HapticClose(haptic);
        haptic = nullptr;
      }
    }
    if (haptic == nullptr) Debug::Log("No haptic device: vibration pulses are recorded only");
  }
  if (haptic == nullptr) return false;
  return SDL_HapticRumblePlay(haptic, 1.0f, static_cast<Uint32>(milliseconds)) == 0;
}
