/*
 * Checks 3D vector helpers where their results are easiest to get wrong: lengths near zero, NaN,
 * the order of cross products, and projections onto vectors that are not unit length. Each test
 * works on literal vectors and shares nothing with the others.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/Vector3.h"

TEST(Vector3, NormalizeGivesZeroAtOrBelowTheThreshold) {
  // Exactly 0.00001 long: not strictly greater, so zero.
  EXPECT_EQ(Vector3::Normalize({0.00001f, 0, 0}), Vector3::zero());
  EXPECT_EQ(Vector3::Normalize({0, 0, 0}), Vector3::zero());
  const Vector3 n = Vector3::Normalize({0.00002f, 0, 0});
  EXPECT_FLOAT_EQ(n.x, 1.0f);
  const Vector3 m = Vector3::Normalize({0, 3, 4});
  EXPECT_FLOAT_EQ(m.y, 0.6f);
  EXPECT_FLOAT_EQ(m.z, 0.8f);
}

TEST(Vector3, CrossIsLeftHandedAsWritten) {
  EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
  // Worked out by component: (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
  EXPECT_EQ(Vector3::Cross({1, 2, 3}, {4, 5, 6}), Vector3(-3, 6, -3));
}

TEST(Vector3, LerpClampsT) {
  const Vector3 a{0, 0, 0}, b{2, 4, 6};
  EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
  EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
  EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), Vector3(1, 2, 3));
}

TEST(Vector3, EqualityAndNearEquality) {
  // Exact equality follows float rules: the two zeros are equal and NaN differs even from itself.
  EXPECT_TRUE(Vector3(-0.0f, 0, 0) == Vector3(0.0f, 0, 0));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(Vector3(nan, 0, 0) == Vector3(nan, 0, 0));
  // Near equality looks at the squared distance, given at the end of these two lines; 1e-10 is
  // already too far.
  EXPECT_TRUE(Vector3::NearlyEqual({0, 0, 0}, {0.000009f, 0, 0}));  // 8.1e-11
  EXPECT_FALSE(Vector3::NearlyEqual({0, 0, 0}, {0.00001f, 0, 0}));  // 1e-10
  EXPECT_FALSE(Vector3::NearlyEqual({nan, 0, 0}, {nan, 0, 0}));
}

TEST(Vector3, AnglesInDegrees) {
  struct Case {
    Vector3 from, to, axis;
    float angle, signedAngle;
  };
  // Reversing the axis flips the signed angle and leaves the unsigned one alone. For opposite
  // vectors the signed angle comes out as +180.
  const Case cases[] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 90, -90},  // right to forward turns left about y
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 90, 90},
      {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}, 90, -90},
      {{1, 0, 0}, {2, 0, 0}, {0, 1, 0}, 0, 0},
      {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, 180, 180},
      {{1, 1, 0}, {1, 0, 0}, {0, 0, 1}, 45, -45},
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 0},  // zero vector: no direction, no angle
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-3f);
    EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedAngle, 1e-3f);
  }
}

TEST(Vector3, ProjectionsStepsAndClamps) {
  // The normal need not be unit length: the dot product 4 over the squared length 4 removes one
  // whole normal, which is y = 2.
  EXPECT_EQ(Vector3::ProjectOnPlane({1, 2, 3}, {0, 2, 0}), Vector3(1, 0, 3));
  // A zero normal describes no plane, so the vector comes back unchanged, whereas Project onto a
  // zero vector gives zero.
  EXPECT_EQ(Vector3::ProjectOnPlane({1, 2, 3}, Vector3::zero()), Vector3(1, 2, 3));
  // The dot product 15 over the squared length 25 is 0.6, and 0.6 * 5 = 3.
  EXPECT_EQ(Vector3::Project({1, 2, 3}, {0, 0, 5}), Vector3(0, 0, 3));
  EXPECT_EQ(Vector3::Project({1, 2, 3}, Vector3::zero()), Vector3::zero());
  EXPECT_EQ(Vector3::Reflect({1, -1, 0}, Vector3::up()), Vector3(1, 1, 0));

  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), Vector3(3, 0, 0));
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 30), Vector3(10, 0, 0));  // no overshoot
  // Start and target coincide here, so there is no direction to divide out and the point must stay
  // put without NaN.
  EXPECT_EQ(Vector3::MoveTowards({1, 1, 1}, {1, 1, 1}, 3), Vector3(1, 1, 1));
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, -2), Vector3(-2, 0, 0));  // negative moves away

  EXPECT_EQ(Vector3::ClampMagnitude({0, 3, 4}, 10), Vector3(0, 3, 4));
  // The length 5 is over the limit 1, so the vector is scaled by 1/5 and keeps its direction.
  const Vector3 c = Vector3::ClampMagnitude({0, 3, 4}, 1);
  EXPECT_FLOAT_EQ(c.y, 0.6f);
  EXPECT_FLOAT_EQ(c.z, 0.8f);
}
