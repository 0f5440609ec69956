// Game time, read from anywhere on the main thread. All values are seconds.
//
// Frame time: Engine::Frame(delta) sets unscaledDeltaTime = delta and
// deltaTime = min(delta, maximumDeltaTime) * timeScale. Inside FixedUpdate
// and the physics step, deltaTime reads fixedDeltaTime and time reads the
// fixed-step clock. realtimeSinceStartup sums the unscaled frame deltas: the
// wall clock in the real-time loop, the scripted clock in headless runs (so
// a headless run never depends on the machine's speed).
#pragma once

#include <cstdint>

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  static double unscaledTimeAsDouble();
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static float fixedTime();
  static int32_t frameCount();  // frames begun; 1 in the first frame, 0 before

  static float fixedDeltaTime();  // 0.02 by default
  // Must be finite and > 0 (std::invalid_argument otherwise).
  static void SetFixedDeltaTime(float seconds);
  static float timeScale();  // 1 by default
  // Must be finite and >= 0 (std::invalid_argument otherwise).
  static void SetTimeScale(float scale);
  // Longest frame the game clock accepts (1/3 s by default); bounds the fixed
  // steps of one frame. Must be finite and > 0.
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);

  static bool inFixedTimeStep();
};
