// The game's random numbers: one xorshift128 generator for the whole process,
// seeded with a fixed value by Engine::Reset, so that a headless run with the
// same script draws the same numbers every time. Main thread only.
#pragma once

#include <cstdint>

class Random {
 public:
  // Restarts the sequence from `seed`.
  static void InitState(int32_t seed);
  // A whole number in min ... maxExclusive - 1; min when maxExclusive <= min.
  static int32_t Range(int32_t min, int32_t maxExclusive);
  // A number in min ... max, both included (min when max <= min).
  static float Range(float min, float max);
  // A number in 0 ... 1, both included.
  static float value();

  static constexpr int32_t kDefaultSeed = 5489;
};
