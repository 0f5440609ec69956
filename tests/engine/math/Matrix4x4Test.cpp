#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Matrix4x4.h"

namespace {

void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

void ExpectMatrix(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-5f) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], tol) << "element " << i % 4 << "," << i / 4;
}

}  // namespace

TEST(Matrix4x4, StorageIsColumnMajor) {
  const Matrix4x4 m = Matrix4x4::FromRows({1, 2, 3, 4,     //
                                           5, 6, 7, 8,     //
                                           9, 10, 11, 12,  //
                                           13, 14, 15, 16});
  EXPECT_EQ(m(0, 1), 2.0f);
  EXPECT_EQ(m(1, 0), 5.0f);
  EXPECT_EQ(m[1], 5.0f);  // index 1 = row 1 of column 0
  EXPECT_EQ(m[4], 2.0f);  // index 4 = row 0 of column 1
  EXPECT_EQ(m.GetColumn(3), Vector4(4, 8, 12, 16));
  EXPECT_EQ(m.GetRow(3), Vector4(13, 14, 15, 16));
  EXPECT_EQ(m.transpose().GetRow(3), Vector4(4, 8, 12, 16));
  Matrix4x4 s = m;
  s.SetColumn(2, {0, 0, 0, 0});
  s.SetRow(0, {-1, -1, -1, -1});
  EXPECT_EQ(s(1, 2), 0.0f);
  EXPECT_EQ(s(0, 2), -1.0f);
  EXPECT_EQ(Matrix4x4::FromColumnMajor({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}), m);
  EXPECT_EQ(Matrix4x4(), Matrix4x4::zero());
  EXPECT_TRUE(Matrix4x4::identity().isIdentity());
}

TEST(Matrix4x4, ProductAppliesTheRightFactorFirst) {
  const Matrix4x4 t = Matrix4x4::Translate({10, 0, 0});
  const Matrix4x4 s = Matrix4x4::Scale({2, 2, 2});
  // Scale first, then translate: (1, 0, 0) -> (2, 0, 0) -> (12, 0, 0).
  ExpectVec((t * s).MultiplyPoint3x4({1, 0, 0}), {12, 0, 0});
  ExpectVec((s * t).MultiplyPoint3x4({1, 0, 0}), {22, 0, 0});
  // A hand-multiplied product.
  const Matrix4x4 a = Matrix4x4::FromRows({1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 3, 0, 0, 0, 1});
  const Matrix4x4 b = Matrix4x4::FromRows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
  EXPECT_EQ(a * b, Matrix4x4::FromRows({2, 1, 0, 0, 1, 0, 0, 0, 0, 0, 2, 3, 0, 0, 0, 1}));
}

TEST(Matrix4x4, TRSMatchesItsFactorsAndTransformsPoints) {
  const Vector3 pos{1, 2, 3};
  const Quaternion rot = Quaternion::Euler(10, 70, -30);
  const Vector3 scl{2, 0.5f, 3};
  const Matrix4x4 m = Matrix4x4::TRS(pos, rot, scl);
  ExpectMatrix(m, Matrix4x4::Translate(pos) * Matrix4x4::Rotate(rot) * Matrix4x4::Scale(scl));
  const Vector3 p{0.3f, -1, 2};
  ExpectVec(m.MultiplyPoint3x4(p), pos + rot * Vector3::Scale(scl, p));
  ExpectVec(m.MultiplyPoint(p), m.MultiplyPoint3x4(p));
  ExpectVec(m.MultiplyVector(p), rot * Vector3::Scale(scl, p));
  ExpectVec((m * Vector4(p, 1)).xyz(), m.MultiplyPoint3x4(p));
  ExpectVec(m.GetPosition(), pos);
  // Rotation matrix columns are the rotated axes: 90 about y sends x to -z.
  ExpectVec(Matrix4x4::Rotate(Quaternion::AngleAxis(90, Vector3::up())).GetColumn(0).xyz(), Vector3::back());
}

TEST(Matrix4x4, LossyScaleIsTheLengthOfEachBasisColumn) {
  struct Case {
    Vector3 euler, scale;
  };
  const Case cases[] = {{{0, 0, 0}, {1, 1, 1}},
                        {{0, 0, 0}, {2, 3, 4}},
                        {{30, 60, 90}, {2, 3, 4}},
                        {{0, 45, 0}, {0.5f, 0.5f, 0.5f}},
                        {{10, 0, 0}, {-2, 1, 1}}};
  for (const Case& c : cases) {
    const Matrix4x4 m = Matrix4x4::TRS({5, 6, 7}, Quaternion::Euler(c.euler), c.scale);
    ExpectVec(m.lossyScale(), {std::fabs(c.scale.x), std::fabs(c.scale.y), std::fabs(c.scale.z)});
  }
  // A chain: parent scale 2 times child scale 3 on x reads as 6.
  const Matrix4x4 chain = Matrix4x4::TRS({}, Quaternion::identity(), {2, 1, 1}) *
                          Matrix4x4::TRS({1, 0, 0}, Quaternion::identity(), {3, 1, 1});
  ExpectVec(chain.lossyScale(), {6, 1, 1});
}

TEST(Matrix4x4, InverseAndDeterminant) {
  const Matrix4x4 m = Matrix4x4::TRS({1, -2, 3}, Quaternion::Euler(20, 30, 40), {2, 3, 0.5f});
  EXPECT_NEAR(m.determinant(), 3.0f, 1e-4f);
  ExpectMatrix(m * m.inverse(), Matrix4x4::identity());
  ExpectMatrix(m.inverse() * m, Matrix4x4::identity());
  // A general (projective) matrix too.
  const Matrix4x4 g = Matrix4x4::FromRows({2, 0, 1, 0, 1, 3, 0, 1, 0, 1, 4, 0, 1, 0, 0, 2});
  EXPECT_NEAR(g.determinant(), 49.0f, 1e-4f);
  ExpectMatrix(g * Matrix4x4::Inverse(g), Matrix4x4::identity());
  ExpectMatrix(Matrix4x4::Scale({2, 4, 8}).inverse(), Matrix4x4::Scale({0.5f, 0.25f, 0.125f}));
  // Singular: zero matrix, no NaN.
  EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero());
  EXPECT_EQ(Matrix4x4::zero().inverse(), Matrix4x4::zero());
}

TEST(Matrix4x4, CameraMatrices) {
  // 90 degree vertical fov, aspect 2: a point 1 in front at the top edge maps to y = 1.
  const Matrix4x4 p = Matrix4x4::Perspective(90, 2, 1, 10);
  ExpectVec(p.MultiplyPoint({0, 1, -1}), {0, 1, -1});   // on the near plane
  ExpectVec(p.MultiplyPoint({20, 0, -10}), {1, 0, 1});  // right edge of the far plane
  // Orthographic box maps to the clip cube.
  const Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0.5f, 5);
  ExpectVec(o.MultiplyPoint({2, -1, -0.5f}), {1, -1, -1});
  ExpectVec(o.MultiplyPoint({-2, 1, -5}), {-1, 1, 1});
  // LookAt places an object whose forward points at the target.
  const Matrix4x4 l = Matrix4x4::LookAt({0, 0, -5}, {5, 0, -5}, Vector3::up());
  ExpectVec(l.MultiplyVector(Vector3::forward()), Vector3::right());
  ExpectVec(l.MultiplyPoint3x4({0, 0, 2}), {2, 0, -5});
  // Projective divide with w == 0 leaves x, y, z undivided.
  ExpectVec(Matrix4x4::zero().MultiplyPoint({1, 2, 3}), {0, 0, 0});
}
