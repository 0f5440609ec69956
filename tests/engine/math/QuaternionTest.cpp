#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"

namespace {

constexpr float kTol = 1e-5f;

void ExpectVec(const Vector3& a, const Vector3& b, float tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Same rotation: q and -q both accepted.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
  EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, 1e-5f)
      << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", " << b.y << ", "
      << b.z << ", " << b.w << ")";
}

}  // namespace

TEST(Quaternion, RotatesDirectionsLikeTheLeftHandedEngine) {
  struct Case {
    Quaternion q;
    Vector3 in, out;
  };
  const Case cases[] = {
      {Quaternion::identity(), {1, 2, 3}, {1, 2, 3}},
      // +90 about y turns forward to right, right to back.
      {Quaternion::AngleAxis(90, Vector3::up()), Vector3::forward(), Vector3::right()},
      {Quaternion::AngleAxis(90, Vector3::up()), Vector3::right(), Vector3::back()},
      // +90 about x turns up to forward; about z turns right to up.
      {Quaternion::AngleAxis(90, Vector3::right()), Vector3::up(), Vector3::forward()},
      {Quaternion::AngleAxis(90, Vector3::forward()), Vector3::right(), Vector3::up()},
      {Quaternion::AngleAxis(180, {0, 1, 0}), {1, 0, 1}, {-1, 0, -1}},
      // Axis is normalised first.
      {Quaternion::AngleAxis(90, {0, 5, 0}), Vector3::forward(), Vector3::right()},
      // Zero axis: no rotation.
      {Quaternion::AngleAxis(90, Vector3::zero()), {1, 2, 3}, {1, 2, 3}},
  };
  for (const Case& c : cases) ExpectVec(c.q * c.in, c.out);
}

TEST(Quaternion, ProductAppliesTheRightFactorFirst) {
  const Quaternion y90 = Quaternion::AngleAxis(90, Vector3::up());
  const Quaternion x90 = Quaternion::AngleAxis(90, Vector3::right());
  // x90 first takes up to forward, then y90 takes forward to right.
  ExpectVec((y90 * x90) * Vector3::up(), Vector3::right());
  ExpectVec(y90 * (x90 * Vector3::up()), Vector3::right());
  // The other order: y90 leaves up alone, x90 then gives forward.
  ExpectVec((x90 * y90) * Vector3::up(), Vector3::forward());
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
  const Quaternion e = Quaternion::Euler(30, 40, 50);
  const Quaternion composed = Quaternion::AngleAxis(40, Vector3::up()) *
                              Quaternion::AngleAxis(30, Vector3::right()) *
                              Quaternion::AngleAxis(50, Vector3::forward());
  ExpectSameRotation(e, composed);
  // Hand-checked: Euler(90, 90, 0) takes up to forward (x) then to right (y).
  ExpectVec(Quaternion::Euler(90, 90, 0) * Vector3::up(), Vector3::right());
  // Euler(0, 90, 90): z takes right to up, y leaves up alone.
  ExpectVec(Quaternion::Euler(0, 90, 90) * Vector3::right(), Vector3::up());
}

TEST(Quaternion, EulerAnglesRoundTripIntoZeroTo360) {
  struct Case {
    Vector3 in, expected;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{45, 200, 300}, {45, 200, 300}},
      {{0, 0, 90}, {0, 0, 90}},
      {{0, 450, 0}, {0, 90, 0}},
      {{-90, 0, 0}, {270, 0, 0}},
      // x beyond 90 comes back as the equivalent (180 - x, y + 180, z + 180).
      {{120, 0, 0}, {60, 180, 180}},
      // Close to the gimbal lock, every angle still comes back.
      {{89.5f, 30, 20}, {89.5f, 30, 20}},
      {{-89.9f, 10, 45}, {270.1f, 10, 45}},
  };
  for (const Case& c : cases) {
    const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
    ExpectVec(e, c.expected, 2e-3f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
    ExpectSameRotation(Quaternion::Euler(e), Quaternion::Euler(c.in));
  }
}

TEST(Quaternion, EulerAnglesAtGimbalLockStillRebuildTheRotation) {
  for (const Vector3 in : {Vector3{90, 30, 20}, Vector3{-90, 10, 45}, Vector3{90, 0, 0}}) {
    const Vector3 e = Quaternion::Euler(in).eulerAngles();
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    const Quaternion back = Quaternion::Euler(e);
    for (const Vector3 v : {Vector3::right(), Vector3::up(), Vector3::forward()})
      ExpectVec(back * v, Quaternion::Euler(in) * v, 2e-3f);
  }
}

TEST(Quaternion, InverseUndoesAndAngleMeasures) {
  const Quaternion q = Quaternion::Euler(12, 34, 56);
  ExpectSameRotation(q * Quaternion::Inverse(q), Quaternion::identity());
  ExpectVec(Quaternion::Inverse(q) * (q * Vector3{1, 2, 3}), {1, 2, 3});
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::AngleAxis(70, {1, 1, 0})), 70.0f, 1e-3f);
  // q and -q are the same rotation: angle 0.
  EXPECT_EQ(Quaternion::Angle(q, {-q.x, -q.y, -q.z, -q.w}), 0.0f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::AngleAxis(180, Vector3::up())), 180.0f,
              1e-3f);
  // Zero quaternion: no division by zero.
  EXPECT_EQ(Quaternion::Inverse({0, 0, 0, 0}), Quaternion::identity());
  EXPECT_EQ(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::identity());
  const Quaternion n = Quaternion::Normalize({0, 0, 0, 2});
  EXPECT_EQ(n, Quaternion::identity());
}

TEST(Quaternion, LookRotationAndFromTo) {
  struct Case {
    Vector3 forward, up;
  };
  const Case cases[] = {
      {{0, 0, 1}, {0, 1, 0}},  {{1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}},
      {{1, 2, 3}, {0, 1, 0}},  {{0, 1, 0}, {0, 1, 0}},  // up parallel to forward
      {{0, -1, 0}, {0, 1, 0}}, {{1, 1, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    ExpectVec(q * Vector3::forward(), Vector3::Normalize(c.forward));
    // The rotated up stays in the plane of forward and the wanted up, on its side.
    const Vector3 up = q * Vector3::up();
    if (Vector3::Cross(c.up, c.forward).sqrMagnitude() > 1e-6f) {
      EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(c.forward, c.up).normalized()), 0.0f, 1e-5f);
      EXPECT_GT(Vector3::Dot(up, c.up), 0.0f);
    }
  }
  ExpectSameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::AngleAxis(90, Vector3::up()));
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());

  const Vector3 pairs[][2] = {{{1, 0, 0}, {0, 1, 0}},
                              {{0, 0, 1}, {0, 0, 1}},
                              {{1, 0, 0}, {-1, 0, 0}},
                              {{0, 1, 0}, {0, -3, 0}},
                              {{1, 2, 3}, {-3, 1, 0.5f}}};
  for (const auto& p : pairs)
    ExpectVec(Quaternion::FromToRotation(p[0], p[1]) * p[0].normalized(), p[1].normalized());
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
}

TEST(Quaternion, BlendsClampAndTakeTheShortWay) {
  const Quaternion a = Quaternion::identity();
  const Quaternion b = Quaternion::AngleAxis(90, Vector3::up());
  ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::up()));
  ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), b);
  ExpectSameRotation(Quaternion::Slerp(a, b, -1.0f), a);
  ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::AngleAxis(180, Vector3::up()));
  ExpectSameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::up()));
  ExpectSameRotation(Quaternion::Lerp(a, b, 3.0f), b);
  // Blending towards -b goes the same 45 degrees, not the long way.
  const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
  ExpectSameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::AngleAxis(45, Vector3::up()));
  ExpectSameRotation(Quaternion::Lerp(a, negB, 0.5f), Quaternion::AngleAxis(45, Vector3::up()));

  ExpectSameRotation(Quaternion::RotateTowards(a, b, 30), Quaternion::AngleAxis(30, Vector3::up()));
  EXPECT_EQ(Quaternion::RotateTowards(a, b, 120), b);
}

TEST(Quaternion, MatrixRoundTripAndAngleAxis) {
  for (const Vector3 e : {Vector3{0, 0, 0}, Vector3{10, 20, 30}, Vector3{179, 5, -170}, Vector3{0, 180, 0},
                          Vector3{180, 0, 0}, Vector3{0, 0, 180}, Vector3{90, 45, 0}}) {
    const Quaternion q = Quaternion::Euler(e);
    ExpectSameRotation(Quaternion::FromMatrix(Matrix4x4::Rotate(q)), q);
    // Scale in the matrix does not leak into the rotation.
    ExpectSameRotation(Matrix4x4::TRS({1, 2, 3}, q, {2, 3, 4}).rotation(), q);
    // A mirrored scale: the rotation is what remains once x is flipped back.
    ExpectSameRotation(Matrix4x4::TRS({}, q, {-2, 1, 1}).rotation(), q);
  }
  float angle = 0;
  Vector3 axis;
  Quaternion::AngleAxis(75, {0, 0, 2}).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 75.0f, 1e-3f);
  ExpectVec(axis, Vector3::forward());
  Quaternion::identity().ToAngleAxis(angle, axis);
  EXPECT_EQ(angle, 0.0f);
}
