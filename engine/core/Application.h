// Application-wide settings and state. Main thread only.
#pragma once

#include <cstdint>

class Application {
 public:
  // Frames per second the real-time loop aims for; -1 (default) or 0 means
  // "as fast as the display allows". Headless runs record it only.
  static int32_t targetFrameRate();
  static void SetTargetFrameRate(int32_t framesPerSecond);

  // Development build: on in Debug builds of the engine, off in Release; the
  // program or tests may set it.
  static bool isDevelopmentBuild();
  static void SetDevelopmentBuild(bool value);

  // Pausing (the app goes to the background) and resuming: OnApplicationPause
  // of every awoken behaviour on an active object, in creation order. Setting
  // the state it already has does nothing.
  static bool isPaused();
  static void SetPaused(bool paused);

  // True in runs without a window.
  static bool isHeadless();
  static void SetHeadless(bool value);

  // Asks the real-time loop to stop after the current frame.
  static void Quit();
  static bool quitRequested();
};

class QualitySettings {
 public:
  // 0: no vertical sync; 1 (default): wait for every display refresh; 2:
  // every second one. Honoured by the window; recorded headless.
  static int32_t vSyncCount();
  static void SetVSyncCount(int32_t count);  // clamped to 0 ... 4
};
