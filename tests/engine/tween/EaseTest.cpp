#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/tween/Easing.h"

namespace {

struct EasePoint {
  Ease ease;
  float t;
  float expected;
};

// Values worked out by hand from the closed forms, at points where the curves
// differ from each other (a swapped In/Out or a wrong power shows up here).
constexpr EasePoint kPoints[] = {
    {Ease::Linear, 0.3f, 0.3f},
    {Ease::InSine, 0.5f, 0.29289322f},      // 1 - cos(pi/4)
    {Ease::OutSine, 0.5f, 0.70710678f},     // sin(pi/4)
    {Ease::InOutSine, 0.25f, 0.14644661f},  // (1 - cos(pi/4)) / 2
    {Ease::InOutSine, 0.75f, 0.85355339f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::Unset, 0.5f, 0.75f},  // the facility's default ease
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.75f, 0.96875f},
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.25f, 0.015625f},
    {Ease::InExpo, 0.5f, 0.03125f},   // 2^-5
    {Ease::OutExpo, 0.5f, 0.96875f},  // 1 - 2^-5
    {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InCirc, 0.5f, 0.13397460f},   // 1 - sqrt(3/4)
    {Ease::OutCirc, 0.5f, 0.86602540f},  // sqrt(3/4)
    {Ease::InOutCirc, 0.25f, 0.06698730f},
    {Ease::InBack, 0.5f, -0.08769750f},  // dips below 0 before it goes
    {Ease::OutBack, 0.5f, 1.08769750f},  // overshoots past 1 before it settles
    {Ease::InOutBack, 0.25f, -0.09968184f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
    {Ease::OutElastic, 0.5f, 1.015625f},  // 2^-5 * sin(2.618) + 1
    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::InOutElastic, 0.5f, 0.5f},
};

TEST(EaseTest, KnownPoints) {
  for (const EasePoint& p : kPoints) {
    EXPECT_NEAR(Easing::Evaluate(p.ease, p.t), p.expected, 2e-6f)
        << "ease " << static_cast<int>(p.ease) << " at t = " << p.t;
  }
}

TEST(EaseTest, EveryEaseStartsAtZeroEndsExactlyAtOneAndClampsOutside) {
  for (int e = static_cast<int>(Ease::Unset); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    const Ease ease = static_cast<Ease>(e);
    EXPECT_EQ(Easing::Evaluate(ease, 0.0f), 0.0f) << e;
    EXPECT_EQ(Easing::Evaluate(ease, 1.0f), 1.0f) << e;
    EXPECT_EQ(Easing::Evaluate(ease, -0.5f), 0.0f) << e;
    EXPECT_EQ(Easing::Evaluate(ease, 1.5f), 1.0f) << e;
    EXPECT_EQ(Easing::Evaluate(ease, std::numeric_limits<float>::quiet_NaN()), 0.0f) << e;
  }
}

TEST(EaseTest, OvershootAndElasticParameters) {
  // No overshoot: InBack becomes t^3.
  EXPECT_NEAR(Easing::Evaluate(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
  // A larger amplitude swings further past the end.
  EXPECT_GT(Easing::Evaluate(Ease::OutElastic, 0.1f, 2.0f), Easing::Evaluate(Ease::OutElastic, 0.1f));
  // A period of 1: one slow swing, no crossing of 1 before t = 0.25.
  EXPECT_LT(Easing::Evaluate(Ease::OutElastic, 0.2f, 1.0f, 1.0f), 1.0f);
}

}  // namespace
