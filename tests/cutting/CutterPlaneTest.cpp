/*
 * Checks the plane's normal, its side test and its ray test, mostly at the edges where rounding or
 * degenerate input decides the answer. A point counts as in front only when it is clearly on the
 * normal's side; doubtful cases give false.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cutting/core/CutterPlane.h"

namespace Scindra {
namespace {

TEST(CutterPlane, NormalIsNormalisedOrZero) {
  EXPECT_EQ(CutterPlane({1, 2, 3}, {0, 0, 10}).Normal(), Vector3(0, 0, 1));
  EXPECT_EQ(CutterPlane({1, 2, 3}, {0, 0, 10}).Position(), Vector3(1, 2, 3));
  // A normal this short, 0.000009, becomes zero instead of being scaled up to unit length.
  EXPECT_EQ(CutterPlane({}, {0, 0, 0.000009f}).Normal(), Vector3::zero());
}

TEST(CutterPlane, SideOfPoints) {
  const Vector3 p(1, 2, 3);
  const Vector3 n(0, 1, 0);
  const CutterPlane plane(p, n);
  struct Case {
    const char* what;
    Vector3 point;
    bool side;
  } cases[] = {
      {"on the plane", {5, 2, -7}, false},
      {"the plane's own point", p, false},
      {"too close to the plane's point", p + n * 0.000005f, false},
      {"just in front", p + n * 0.001f, true},
      {"just behind", p - n * 0.001f, false},
      {"far in front", {-100, 50, 100}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(plane.GetSide(c.point), c.side) << c.what;

  // Without a normal the plane has no front, so no point may lie there.
  const CutterPlane zero({0, 0, 0}, {0, 0, 0});
  for (const Vector3& q : {Vector3(1, 1, 1), Vector3(-1, -1, -1), Vector3(0, 5, 0)})
    EXPECT_FALSE(zero.GetSide(q));
}

TEST(CutterPlane, SideOfNonFinitePointsIsFalse) {
  const CutterPlane plane({0, 0, 0}, {0, 1, 0});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(plane.GetSide({nan, 1, 0}));
  // Its y of 1 alone would put the point in front; the infinite x must still make the answer
  // false.
  EXPECT_FALSE(plane.GetSide({std::numeric_limits<float>::infinity(), 1, 0}));
}

TEST(CutterPlane, RaycastGivesUnsignedDistance) {
  const CutterPlane plane({0, 0, 0}, {0, 0, 1});
  float distance = -1;
  // Pointing away: the plane lies behind, and the distance is the same.
  EXPECT_FALSE(plane.Raycast(Ray({0, 0, 2}, {0, 0, 5}), distance));
  // The distance is written even when the result is false, and the direction's length of 5 does
  // not scale it.
  EXPECT_FLOAT_EQ(distance, 2);
  EXPECT_TRUE(plane.Raycast(Ray({0, 0, 2}, {0, 0, -1}), distance));
  EXPECT_FLOAT_EQ(distance, 2);
  // Oblique: 45 degrees gives 2 * sqrt(2).
  EXPECT_TRUE(plane.Raycast(Ray({0, 0, 2}, {1, 0, -1}), distance));
  EXPECT_NEAR(distance, 2.8284271f, 1e-6f);
  // Parallel: no finite distance, and no crash.
  EXPECT_FALSE(plane.Raycast(Ray({0, 0, 2}, {1, 0, 0}), distance));
  // Callers must therefore check the result before using the distance.
  EXPECT_FALSE(std::isfinite(distance));
}

}  // namespace
}  // namespace Scindra
