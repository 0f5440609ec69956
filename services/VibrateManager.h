// Short haptic pulses through the Android vibration plugin, reached over the Java
// bridge: one 45 ms pulse per Play, at most one per 0.095 s (real time).
//
// The Java references are obtained once, on first use: the plugin class, the
// activity (the static "currentActivity" of JavaBridge::kPlayerClass), its
// "vibrator" service and the vibration-effect class. Where that fails (a bridge
// without Java answers), vibration disables itself with one warning and every Play
// does nothing; set-up is not retried until Engine::Reset. The desktop bridge
// answers these reads and turns pulses into haptic-device rumbles where there is one.
//
// Main thread only; the spacing window is closed by a delayed call on the main thread.
#pragma once

#include <cstdint>

class VibrateManager {
 public:
  VibrateManager() = delete;

  // Gives one pulse when vibration is on (SaveData::i().isOffVibration false),
  // `index` addresses an entry of VibrateSettingSO's systemSounds, and the previous
  // pulse was at least limitSec ago.
  static void Play(int32_t index);

  // Whether the Java set-up succeeded (it runs on the first call).
  static bool IsAvailable();

  // The Java class that receives the pulses.
  static constexpr const char* kPluginClass = "net.tremolo.vibration.UniVibration";

 private:
  // The Android API level (android.os.Build$VERSION.SDK_INT); a failed read throws.
  static int32_t getSDKInt();
  static bool SetUp();
};
