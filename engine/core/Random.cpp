#include "engine/core/Random.h"

namespace {

struct State {
  uint32_t x, y, z, w;
};

// The four words come from the seed by the multiplier of the Mersenne
// Twister's initialisation, so that nearby seeds give unrelated sequences.
State Seeded(int32_t seed) {
  State s;
  s.x = static_cast<uint32_t>(seed);
  s.y = s.x * 1812433253u + 1u;
  s.z = s.y * 1812433253u + 1u;
  s.w = s.z * 1812433253u + 1u;
  return s;
}

State& Generator() {
  static State state = Seeded(Random::kDefaultSeed);
  return state;
}

uint32_t Next() {
  State& s = Generator();
  const uint32_t t = s.x ^ (s.x << 11);
  s.x = s.y;
  s.y = s.z;
  s.z = s.w;
  s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
  return s.w;
}

}  // namespace

namespace engine_detail {
void ResetRandom() { Random::InitState(Random::kDefaultSeed); }
}  // namespace engine_detail

void Random::InitState(int32_t seed) { Generator() = Seeded(seed); }

int32_t Random::Range(int32_t min, int32_t maxExclusive) {
  if (maxExclusive <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  return static_cast<int32_t>(min + static_cast<int64_t>(Next() % span));
}

float Random::value() { return static_cast<float>(Next() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu); }

float Random::Range(float min, float max) {
  if (!(max > min)) return min;
  return min + value() * (max - min);
}
