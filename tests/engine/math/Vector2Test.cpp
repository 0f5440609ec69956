/*
 * Checks signed and unsigned 2D angles in degrees against one table, including opposite, unequally
 * long and zero vectors.
 */
#include <gtest/gtest.h>

#include "engine/math/Vector2.h"

TEST(Vector2, SignedAngleIsCounterClockwisePositive) {
  struct Case {
    Vector2 from, to;
    float angle;
  };
  const Case cases[] = {
      {{1, 0}, {0, 1}, 90},  {{0, 1}, {1, 0}, -90},  {{0, 1}, {-1, -1}, 135}, {{0, 1}, {1, -1}, -135},
      {{1, 0}, {1, 0}, 0},   {{1, 0}, {-1, 0}, 180}, {{0, 0}, {1, 0}, 0},  // zero vector: no direction
      {{0, 1}, {-3, 0}, 90},                                               // lengths do not matter
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Vector2::SignedAngle(c.from, c.to), c.angle, 1e-3f) << c.from.x << "," << c.from.y;
    // Angle drops the turning direction, so the expected value is the signed angle without its
    // sign.
    EXPECT_NEAR(Vector2::Angle(c.from, c.to), c.angle < 0 ? -c.angle : c.angle, 1e-3f);
  }
}
