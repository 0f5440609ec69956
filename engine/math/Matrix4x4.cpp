/*
 * Builds transform and projection matrices and takes them apart again. The determinant and the
 * inverse share one set of 2x2 minors, so both agree on when a matrix is singular. TRS starts from
 * Rotate and adds scale and translation, and LookAt is a TRS with unit scale; the projections fill
 * in their elements directly, and MultiplyPoint does the divide by w that a perspective matrix
 * needs.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

#include "engine/math/Mathf.h"

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  const Vector4 r = *this * Vector4(p, 1.0f);
  if (r.w == 0.0f) return r.xyz();
  const float inv = 1.0f / r.w;
  return {r.x * inv, r.y * inv, r.z * inv};
}

namespace {

// The 2x2 sub-determinants of the two top rows (s) and the two bottom rows
// (c) of a matrix: cofactor expansion by 2x2 blocks (the usual "Laplace by
// 2x2 blocks" scheme) builds both the determinant and the inverse from them.
struct BlockMinors {
  // The order matters: inverse() unpacks these by position, so a reordered field would silently
  // swap minors there.
  float s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5;

  explicit BlockMinors(const Matrix4x4& m)
      : s0(m(0, 0) * m(1, 1) - m(1, 0) * m(0, 1)),
        s1(m(0, 0) * m(1, 2) - m(1, 0) * m(0, 2)),
        s2(m(0, 0) * m(1, 3) - m(1, 0) * m(0, 3)),
        s3(m(0, 1) * m(1, 2) - m(1, 1) * m(0, 2)),
        s4(m(0, 1) * m(1, 3) - m(1, 1) * m(0, 3)),
        s5(m(0, 2) * m(1, 3) - m(1, 2) * m(0, 3)),
        c0(m(2, 0) * m(3, 1) - m(3, 0) * m(2, 1)),
        c1(m(2, 0) * m(3, 2) - m(3, 0) * m(2, 2)),
        c2(m(2, 0) * m(3, 3) - m(3, 0) * m(2, 3)),
        c3(m(2, 1) * m(3, 2) - m(3, 1) * m(2, 2)),
        c4(m(2, 1) * m(3, 3) - m(3, 1) * m(2, 3)),
        c5(m(2, 2) * m(3, 3) - m(3, 2) * m(2, 3)) {}

  // For a diagonal matrix 2, 3, 4, 5 only s0 = 6 and c5 = 20 are non-zero, giving 120.
  float Determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

}  // namespace

float Matrix4x4::determinant() const { return BlockMinors(*this).Determinant(); }

// Adjugate divided by the determinant. Columns 0 and 1 of the result use the bottom-row minors c,
// columns 2 and 3 the top-row minors s. For the diagonal 2, 3, 4, 5, r(0, 0) is 3 * 20 / 120 =
// 0.5.
Matrix4x4 Matrix4x4::inverse() const {
  const Matrix4x4& m = *this;
  const BlockMinors b(m);
  const auto [s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5] = b;
  const float det = b.Determinant();
  // Only an exact zero counts as singular; a tiny determinant still gives an inverse, with large
  // entries. The finite check also stops NaN, which compares unequal to zero.
  if (det == 0.0f || !std::isfinite(det)) return zero();
  const float k = 1.0f / det;
  Matrix4x4 r;
  r(0, 0) = (m(1, 1) * c5 - m(1, 2) * c4 + m(1, 3) * c3) * k;
  r(0, 1) = (-m(0, 1) * c5 + m(0, 2) * c4 - m(0, 3) * c3) * k;
  r(0, 2) = (m(3, 1) * s5 - m(3, 2) * s4 + m(3, 3) * s3) * k;
  r(0, 3) = (-m(2, 1) * s5 + m(2, 2) * s4 - m(2, 3) * s3) * k;
  r(1, 0) = (-m(1, 0) * c5 + m(1, 2) * c2 - m(1, 3) * c1) * k;
  r(1, 1) = (m(0, 0) * c5 - m(0, 2) * c2 + m(0, 3) * c1) * k;
  r(1, 2) = (-m(3, 0) * s5 + m(3, 2) * s2 - m(3, 3) * s1) * k;
  r(1, 3) = (m(2, 0) * s5 - m(2, 2) * s2 + m(2, 3) * s1) * k;
  r(2, 0) = (m(1, 0) * c4 - m(1, 1) * c2 + m(1, 3) * c0) * k;
  r(2, 1) = (-m(0, 0) * c4 + m(0, 1) * c2 - m(0, 3) * c0) * k;
  r(2, 2) = (m(3, 0) * s4 - m(3, 1) * s2 + m(3, 3) * s0) * k;
  r(2, 3) = (-m(2, 0) * s4 + m(2, 1) * s2 - m(2, 3) * s0) * k;
  r(3, 0) = (-m(1, 0) * c3 + m(1, 1) * c1 - m(1, 2) * c0) * k;
  r(3, 1) = (m(0, 0) * c3 - m(0, 1) * c1 + m(0, 2) * c0) * k;
  r(3, 2) = (-m(3, 0) * s3 + m(3, 1) * s1 - m(3, 2) * s0) * k;
  r(3, 3) = (m(2, 0) * s3 - m(2, 1) * s1 + m(2, 2) * s0) * k;
  return r;
}

Quaternion Matrix4x4::rotation() const { return Quaternion::FromMatrix(*this); }

// Lengths drop the sign: a column (0, -2, 0) reports 2.
Vector3 Matrix4x4::lossyScale() const {
  return {GetColumn(0).xyz().magnitude(), GetColumn(1).xyz().magnitude(), GetColumn(2).xyz().magnitude()};
}

// Expects a unit quaternion, as nothing is normalised here. For z = w = 0.7071, zz and wz are 0.5,
// so column 0 becomes (0, 1, 0): a quarter turn taking x to y.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 r = identity();
  r(0, 0) = 1.0f - 2.0f * (yy + zz);
  r(0, 1) = 2.0f * (xy - wz);
  r(0, 2) = 2.0f * (xz + wy);
  r(1, 0) = 2.0f * (xy + wz);
  r(1, 1) = 1.0f - 2.0f * (xx + zz);
  r(1, 2) = 2.0f * (yz - wx);
  r(2, 0) = 2.0f * (xz - wy);
  r(2, 1) = 2.0f * (yz + wx);
  r(2, 2) = 1.0f - 2.0f * (xx + yy);
  return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  // T * R * S written out: the rotation's columns scaled, translation in column 3.
  Matrix4x4 r = Rotate(rotation);
  // Scaling columns, not rows, makes the scale act before the rotation, along the object's own
  // axes.
  for (int row = 0; row < 3; ++row) {
    r(row, 0) *= scale.x;
    r(row, 1) *= scale.y;
    r(row, 2) *= scale.z;
  }
  r(0, 3) = position.x;
  r(1, 3) = position.y;
  r(2, 3) = position.z;
  return r;
}

// zNear and zFar must differ and aspect must not be 0, since both are divided by. With near 1 and
// far 3, r(2, 2) = -2 and r(2, 3) = -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
  const float f = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
  const float depth = zNear - zFar;
  Matrix4x4 r;
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  r(2, 2) = (zFar + zNear) / depth;
  r(2, 3) = 2.0f * zFar * zNear / depth;
  // Puts -z into w, so the divide shrinks distant points; r(3, 3) stays 0 from the zero matrix.
  r(3, 2) = -1.0f;
  return r;
}

// Each axis is scaled to a width of 2 and then shifted to centre on 0. For left 0 and right 10 the
// factor is 0.2 and the offset -1, so x = 10 lands on 1. Opposite sides must differ; w stays 1.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 r = identity();
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = -2.0f / (zFar - zNear);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}
