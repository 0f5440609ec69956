#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"

namespace {

// Wraps degrees into 0 ... 360 (360 itself, from rounding, becomes 0).
float WrapDegrees(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0.0f) a += 360.0f;
  if (a >= 360.0f) a = 0.0f;
  return a;
}

// Quaternion of an orthonormal basis given as columns (Shepperd's method:
// pick the largest of w, x, y, z to divide by, for stability).
Quaternion FromBasis(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                     float m22) {
  Quaternion q;
  const float trace = m00 + m11 + m22;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;  // 4w
    q.w = 0.25f * s;
    q.x = (m21 - m12) / s;
    q.y = (m02 - m20) / s;
    q.z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;  // 4x
    q.w = (m21 - m12) / s;
    q.x = 0.25f * s;
    q.y = (m01 + m10) / s;
    q.z = (m02 + m20) / s;
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;  // 4y
    q.w = (m02 - m20) / s;
    q.x = (m01 + m10) / s;
    q.y = 0.25f * s;
    q.z = (m12 + m21) / s;
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;  // 4z
    q.w = (m10 - m01) / s;
    q.x = (m02 + m20) / s;
    q.y = (m12 + m21) / s;
    q.z = 0.25f * s;
  }
  return Quaternion::Normalize(q);
}

}  // namespace

bool Quaternion::NearlyEqual(const Quaternion& a, const Quaternion& b) {
  return std::fabs(Dot(a, b)) > 1.0f - kDotEpsilon;
}

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
  const Vector3 n = Vector3::Normalize(axis);
  if (n == Vector3::zero()) return identity();
  const float half = angle * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  const float hx = ex * Mathf::Deg2Rad * 0.5f;
  const float hy = ey * Mathf::Deg2Rad * 0.5f;
  const float hz = ez * Mathf::Deg2Rad * 0.5f;
  const Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
  const Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
  const Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
  return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
  // R = Ry * Rx * Rz gives m12 = -sin x, (m10, m11) = cos x (sin z, cos z),
  // (m02, m22) = cos x (sin y, cos y).
  const Quaternion q = Normalize(*this);
  const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
  const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
  const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  // cos x from the two other entries of its row: exact where asin loses
  // precision, close to +-90 degrees.
  const float cx = std::sqrt(m10 * m10 + m11 * m11);
  const float ex = std::atan2(-m12, cx);
  float ey, ez;
  if (cx > 0.001f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Gimbal lock (x within 0.06 degrees of +-90): only y + z (or y - z) is
    // defined; give it all to y. With z = 0, m00 = cos y and m20 = -sin y.
    const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    ey = std::atan2(-m20, m00);
    ez = 0.0f;
  }
  return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg),
          WrapDegrees(ez * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  Quaternion q = Normalize(*this);
  const float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
  angle = 2.0f * std::acos(std::clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  if (s < 0.000001f) {
    axis = Vector3::right();
    angle = 0.0f;
    return;
  }
  axis = Vector3{q.x / s, q.y / s, q.z / s};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
  const Vector3 f = Vector3::Normalize(forward);
  if (f == Vector3::zero()) return identity();
  Vector3 r = Vector3::Normalize(Vector3::Cross(upwards, f));
  if (r == Vector3::zero()) return FromToRotation(Vector3::forward(), f);
  const Vector3 u = Vector3::Cross(f, r);
  // Columns of the rotation are right, up, forward.
  return FromBasis(r.x, u.x, f.x, r.y, u.y, f.y, r.z, u.z, f.z);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 a = Vector3::Normalize(from);
  const Vector3 b = Vector3::Normalize(to);
  if (a == Vector3::zero() || b == Vector3::zero()) return identity();
  const float d = Vector3::Dot(a, b);
  if (d < -0.999999f) {
    // Opposite: half a turn about any axis at right angles to a.
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 0.000001f) axis = Vector3::Cross(Vector3::up(), a);
    axis = Vector3::Normalize(axis);
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  // Half-way quaternion: (a x b, 1 + a.b), normalised.
  const Vector3 c = Vector3::Cross(a, b);
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
  const float n = Dot(q, q);
  if (n <= 0.0f) return identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
  const float len = std::sqrt(Dot(q, q));
  if (len < Mathf::Epsilon || !std::isfinite(len)) return identity();
  return {q.x / len, q.y / len, q.z / len, q.w / len};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  const float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  return d > 1.0f - kDotEpsilon ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  Quaternion e = b;
  float d = Dot(a, b);
  if (d < 0.0f) {  // take the short way round
    e = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  if (d > 0.9995f) return LerpUnclamped(a, e, t);  // nearly equal: nlerp is exact enough
  const float theta = std::acos(std::min(d, 1.0f));
  const float s = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return Normalize({a.x * wa + e.x * wb, a.y * wa + e.y * wb, a.z * wa + e.z * wb, a.w * wa + e.w * wb});
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  const float sgn = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  const float u = 1.0f - t;
  const float v = t * sgn;
  return Normalize({a.x * u + b.x * v, a.y * u + b.y * v, a.z * u + b.z * v, a.w * u + b.w * v});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle == 0.0f || maxDegreesDelta >= angle) return to;
  return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

Quaternion Quaternion::FromMatrix(const Matrix4x4& m) {
  // Remove the scale of each basis column first so a TRS matrix works too.
  Vector3 c0 = Vector3::Normalize(m.GetColumn(0).xyz());
  Vector3 c1 = Vector3::Normalize(m.GetColumn(1).xyz());
  Vector3 c2 = Vector3::Normalize(m.GetColumn(2).xyz());
  if (c0 == Vector3::zero() || c1 == Vector3::zero() || c2 == Vector3::zero()) return identity();
  // A mirrored basis is a rotation times a flip of x: drop the flip.
  if (Vector3::Dot(Vector3::Cross(c0, c1), c2) < 0.0f) c0 = -c0;
  return FromBasis(c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z);
}
