// The game's random numbers: repeatable after a reset, and inside their ranges.
#include <algorithm>

#include "CoreTestSupport.h"
#include "engine/core/Random.h"

namespace {

// Each draw advances the shared generator, so the values depend on what was drawn since the last
// reset or seeding.
std::vector<int32_t> Draw(int count) {
  std::vector<int32_t> values;
  for (int i = 0; i < count; ++i) values.push_back(Random::Range(0, 1000));
  return values;
}

TEST_F(EngineTest, RandomSequenceRepeatsAfterResetAndSeed) {
  const auto first = Draw(20);
  Engine::Reset();
  EXPECT_EQ(Draw(20), first);
  Random::InitState(7);
  const auto seven = Draw(20);
  EXPECT_NE(seven, first);
  Random::InitState(7);
  EXPECT_EQ(Draw(20), seven);
}

TEST_F(EngineTest, RandomRanges) {
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    // The upper bound of the integer form is excluded, so the possible values are -2 to 2. Both
    // ends must turn up within the 2000 draws.
    const int32_t v = Random::Range(-2, 3);
    EXPECT_GE(v, -2);
    EXPECT_LT(v, 3);
    sawLow |= v == -2;
    sawHigh |= v == 2;
    // The float form may return its upper bound.
    const float f = Random::Range(1.5f, 2.5f);
    EXPECT_GE(f, 1.5f);
    EXPECT_LE(f, 2.5f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(Random::Range(4, 4), 4);
  // A reversed range gives the first argument.
  EXPECT_EQ(Random::Range(4, 1), 4);
  EXPECT_EQ(Random::Range(INT32_MIN, INT32_MIN + 1), INT32_MIN);
  EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

}  // namespace
