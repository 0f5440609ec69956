#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
  EXPECT_EQ(Vector3::Cross({1, 2, 3}, {4, 5, 6}), Vector3(-3, 6, -3));
}

TEST(Vector3, LerpClampsT) {
  const Vector3 a{0, 0, 0}, b{2, 4, 6};
  EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
  EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
  EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), Vector3(1, 2, 3));
}

TEST(Vector3, EqualityAndNearEquality) {
  EXPECT_TRUE(Vector3(-0.0f, 0, 0) == Vector3(0.0f, 0, 0));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(Vector3(nan, 0, 0) == Vector3(nan, 0, 0));
  EXPECT_TRUE(Vector3::NearlyEqual({0, 0, 0}, {0.000009f, 0, 0}));   // 8.1e-11
  EXPECT_FALSE(Vector3::NearlyEqual({0, 0, 0}, {0.00001f, 0, 0}));   // 1e-10
  EXPECT_FALSE(Vector3::NearlyEqual({nan, 0, 0}, {nan, 0, 0}));
}
