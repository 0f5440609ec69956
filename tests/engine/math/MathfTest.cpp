/*
 * Pins down scalar maths helpers by their edge cases: clamped against unclamped blends, empty and
 * reversed ranges, NaN, and angles that cross 360 degrees. The tests share no state, but
 * SmoothDamp carries a velocity from one call to the next through its third argument.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"

TEST(Mathf, ConstantsAreTheGamesSinglePrecisionFactors) {
  EXPECT_EQ(Mathf::Deg2Rad, 0.017453292f);
  EXPECT_EQ(Mathf::Rad2Deg, 57.29578f);
  EXPECT_FLOAT_EQ(Mathf::PI, 3.14159265f);
  EXPECT_GT(Mathf::Epsilon, 0.0f);
  EXPECT_EQ(Mathf::Epsilon / 2.0f, 0.0f);  // the smallest float there is
}

TEST(Mathf, ClampsAndBlends) {
  EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
  EXPECT_EQ(Mathf::Clamp(-5.0f, 0.0f, 3.0f), 0.0f);
  EXPECT_EQ(Mathf::Clamp(7, 1, 4), 4);
  EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
  EXPECT_EQ(Mathf::Lerp(2, 4, 0.5f), 3.0f);
  EXPECT_EQ(Mathf::Lerp(2, 4, 2.0f), 4.0f);
  EXPECT_EQ(Mathf::Lerp(2, 4, -1.0f), 2.0f);
  // Without the clamp, t = 2 runs past the end: 2 + (4 - 2) * 2 = 6.
  EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 2.0f), 6.0f);
  EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
  EXPECT_EQ(Mathf::InverseLerp(2, 4, 10), 1.0f);
  // A reversed range still works: (3.5 - 4) / (2 - 4) = 0.25.
  EXPECT_EQ(Mathf::InverseLerp(4, 2, 3.5f), 0.25f);
  EXPECT_EQ(Mathf::InverseLerp(2, 2, 3), 0.0f);  // empty range: no division by zero
  EXPECT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.5f), -1.0f);
}

TEST(Mathf, ApproximatelyIsRelative) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
  // The gap of 0.5 is only 5e-7 of the values, so it passes, while the far smaller gap of 1e-5
  // next to 1 does not.
  EXPECT_TRUE(Mathf::Approximately(1000000.0f, 1000000.5f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
  EXPECT_FALSE(Mathf::Approximately(std::nanf(""), std::nanf("")));
}

TEST(Mathf, WrappingAndAngles) {
  struct Case {
    float t, length, repeat, pingPong;
  };
  // For t = 4 and length 3, Repeat wraps to 1 while PingPong is on its way back at 6 - 4 = 2. A
  // negative t wraps up into the range, so -1 repeats as 2.
  const Case cases[] = {{0, 3, 0, 0}, {1, 3, 1, 1}, {3.5f, 3, 0.5f, 2.5f}, {-1, 3, 2, 1},
                        {7, 3, 1, 1}, {4, 3, 1, 2}, {6, 3, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f) << c.t;
    EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f) << c.t;
  }
  EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20.0f, 1e-4f);
  EXPECT_NEAR(Mathf::DeltaAngle(10, 350), -20.0f, 1e-4f);
  EXPECT_NEAR(Mathf::DeltaAngle(0, 180), 180.0f, 1e-4f);
  // The short way from 350 to 10 is +20, so halfway is 360; the result is not wrapped back to 0.
  EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
  EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
  EXPECT_EQ(Mathf::MoveTowards(0, 10, 30), 10.0f);
  EXPECT_EQ(Mathf::MoveTowards(0, -10, 3), -3.0f);
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f, 1e-4f);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
  float v = 0.0f;
  float x = 0.0f;
  float previous = x;
  for (int frame = 0; frame < 200; ++frame) {
    // The velocity v must survive between frames, and it is reset to 0 before each separate run
    // below.
    x = Mathf::SmoothDamp(x, 10.0f, v, 0.3f, Mathf::Infinity, 0.02f);
    EXPECT_LE(x, 10.0f);
    EXPECT_GE(x, previous);
    previous = x;
  }
  EXPECT_NEAR(x, 10.0f, 1e-3f);
  // maxSpeed limits the distance per second.
  v = 0.0f;
  const float y = Mathf::SmoothDamp(0.0f, 100.0f, v, 0.1f, 1.0f, 0.02f);
  // One unit per second for 0.02 s allows a step of about 0.02; the bound leaves a little room.
  EXPECT_LT(y, 0.03f);
  // deltaTime 0 leaves the value where it is.
  v = 0.0f;
  EXPECT_EQ(Mathf::SmoothDamp(3.0f, 10.0f, v, 0.3f, Mathf::Infinity, 0.0f), 3.0f);
}
