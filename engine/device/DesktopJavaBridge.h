// The Java bridge of desktop builds: there is no Java here, so it stands in
// for the few Android reads the game's vibration service makes, records every
// call like RecordingJavaBridge (and logs it), and turns the vibration
// plugin's pulse into a pulse of the first haptic device SDL finds, if any.
//
// What it answers:
//   FindClass(any name)                         a reference naming the class
//   "android.os.Build$VERSION".SDK_INT          kApiLevel (26)
//   <JavaBridge::kPlayerClass>.currentActivity  an object standing for the activity
//   <activity>.getSystemService("vibrator")     an object standing for the vibrator
//   "net.tremolo.vibration.UniVibration".vibrate(int ms)   a haptic pulse of ms
//   <vibrator>.vibrate(long or int ms)          a haptic pulse of ms
// Every other read or object call fails with JavaBridgeError, as on
// RecordingJavaBridge; other calls without a result are recorded as not
// delivered. Without a haptic device (the usual desktop) a pulse is a
// recorded no-op. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/device/JavaBridge.h"

class DesktopJavaBridge : public RecordingJavaBridge {
 public:
  static constexpr int32_t kApiLevel = 26;  // the first level with android.os.VibrationEffect
  static constexpr const char* kVibrationPlugin = "net.tremolo.vibration.UniVibration";

  // Plays a pulse of `milliseconds`; returns whether a device played it.
  using Pulse = std::function<bool(int32_t milliseconds)>;

  // `pulse` defaults to SDL's haptic API (HapticPulse below).
  explicit DesktopJavaBridge(Pulse pulse = {});

  JavaValue GetStaticField(JavaRef cls, const std::string& field) override;
  JavaRef GetStaticObjectField(JavaRef cls, const std::string& field) override;
  JavaValue CallStatic(JavaRef cls, const std::string& method, const std::vector<JavaValue>& args) override;
  JavaValue Call(JavaRef object, const std::string& method, const std::vector<JavaValue>& args) override;
  JavaRef CallObject(JavaRef object, const std::string& method, const std::vector<JavaValue>& args) override;

  // Every pulse asked for, in milliseconds, and how many a device played.
  const std::vector<int32_t>& pulses() const { return pulses_; }
  int32_t pulsesPlayed() const { return played_; }

  // A rumble of the first haptic device SDL finds (opened on first use and
  // kept); false when there is none or it cannot rumble.
  static bool HapticPulse(int32_t milliseconds);

 private:
  bool IsObject(JavaRef ref, const char* name) const;
  void PlayPulse(int32_t milliseconds);

  Pulse pulse_;
  std::vector<JavaRef> objects_;  // the activity and vibrator stand-ins handed out
  std::vector<int32_t> pulses_;
  int32_t played_ = 0;
};
