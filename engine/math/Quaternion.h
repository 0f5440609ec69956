// Rotation as a unit quaternion (x, y, z, w) in the engine's frame:
// left-handed, y up, forward (0, 0, 1). A positive angle about an axis turns
// clockwise when looking along the axis (so 90 degrees about y takes
// forward (0, 0, 1) to right (1, 0, 0)). Euler angles are in degrees and
// applied z first, then x, then y: Euler(x, y, z) == Ry * Rx * Rz.
// All functions are pure and thread-safe.
#pragma once

#include "engine/math/Vector3.h"

class Matrix4x4;

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  // Dot products above 1 - kDotEpsilon count as the same rotation.
  static constexpr float kDotEpsilon = 0.000001f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  constexpr float operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }

  // Composition: (a * b) applies b first, then a.
  constexpr Quaternion operator*(const Quaternion& b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
            w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  // Rotates a point or direction (this quaternion is taken as unit length).
  constexpr Vector3 operator*(const Vector3& v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v), with q = (x, y, z).
    const Vector3 q{x, y, z};
    const Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
  }
  // Exact component equality; use NearlyEqual for "same rotation".
  constexpr bool operator==(const Quaternion& b) const {
    return x == b.x && y == b.y && z == b.z && w == b.w;
  }
  constexpr bool operator!=(const Quaternion& b) const { return !(*this == b); }

  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Same rotation (q and -q are the same): |dot| above 1 - kDotEpsilon.
  static bool NearlyEqual(const Quaternion& a, const Quaternion& b);

  // angle in degrees about axis (normalised here; a zero axis gives identity).
  static Quaternion AngleAxis(float angle, const Vector3& axis);
  // Euler angles in degrees, z applied first, then x, then y.
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }
  // The rotation whose forward (0, 0, 1) is `forward` and whose up is as close
  // to `upwards` as possible. A zero forward gives identity; an up parallel to
  // forward falls back to the shortest turn from (0, 0, 1) to forward.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up());
  // The shortest rotation taking direction `from` to direction `to`
  // (identity when either is zero; a half turn about some perpendicular axis
  // when they are opposite).
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  // Conjugate over squared norm; identity for a zero quaternion.
  static Quaternion Inverse(const Quaternion& q);
  // Unit length; identity when the norm is too small to divide by.
  static Quaternion Normalize(const Quaternion& q);
  Quaternion normalized() const { return Normalize(*this); }
  // Angle in degrees, 0 ... 180, between two rotations.
  static float Angle(const Quaternion& a, const Quaternion& b);
  // Spherical blend along the shortest arc; t clamped to 0 ... 1.
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Normalised linear blend along the shortest arc; t clamped to 0 ... 1.
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Turns from towards to by at most maxDegreesDelta degrees.
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
  // The rotation of the upper 3x3 of m (assumed orthogonal after removing scale).
  static Quaternion FromMatrix(const Matrix4x4& m);

  // Euler angles in degrees, each in 0 ... 360, such that
  // Euler(eulerAngles()) is this rotation. At x = +-90 degrees (gimbal lock)
  // z is reported as 0 and the whole turn about the vertical goes to y.
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& euler) { *this = Euler(euler); }
  // Angle in degrees (0 ... 360) and unit axis; identity gives 0 and (1, 0, 0).
  void ToAngleAxis(float& angle, Vector3& axis) const;
};
