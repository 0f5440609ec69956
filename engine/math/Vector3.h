// Three-component vector of 32-bit floats in the engine's frame:
// left-handed, y up, forward (0, 0, 1).
#pragma once

#include <cmath>

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  // Below this length a vector normalises to zero (strictly greater divides).
  static constexpr float kNormalizeEpsilon = 0.00001f;
  // "Nearly equal": squared distance strictly below this 32-bit constant.
  static constexpr float kNearlyEqualSqr = 9.99999944e-11f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  constexpr Vector3 operator+(const Vector3& b) const { return {x + b.x, y + b.y, z + b.z}; }
  constexpr Vector3 operator-(const Vector3& b) const { return {x - b.x, y - b.y, z - b.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(const Vector3& b) {
    x += b.x;
    y += b.y;
    z += b.z;
    return *this;
  }
  constexpr Vector3& operator-=(const Vector3& b) {
    x -= b.x;
    y -= b.y;
    z -= b.z;
    return *this;
  }
  constexpr Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr Vector3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }

  // "Equal": all three components equal (so -0 equals 0 and NaN equals nothing).
  constexpr bool operator==(const Vector3& b) const { return x == b.x && y == b.y && z == b.z; }
  constexpr bool operator!=(const Vector3& b) const { return !(*this == b); }

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const { return Normalize(*this); }

  static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static Vector3 Normalize(const Vector3& v) {
    const float len = v.magnitude();
    if (len > kNormalizeEpsilon) return v / len;
    return zero();
  }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
  }
  // a + (b - a) * t with t clamped to 0 ... 1 first.
  static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
  }
  static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
  }
  // Squared distance below kNearlyEqualSqr (strict).
  static constexpr bool NearlyEqual(const Vector3& a, const Vector3& b) {
    return (a - b).sqrMagnitude() < kNearlyEqualSqr;
  }
  // Unsigned angle in degrees, 0 ... 180 (0 when either vector is near zero).
  static float Angle(const Vector3& from, const Vector3& to);
  // Angle in degrees from `from` to `to`, -180 ... 180, positive when the turn
  // is clockwise looking along `axis` (the sign of axis . (from x to)).
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
  // v projected onto the line through the origin along onNormal (zero for a near-zero normal).
  static Vector3 Project(const Vector3& v, const Vector3& onNormal);
  // v with its part along planeNormal removed (v itself for a near-zero normal).
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
  // Mirror of inDirection about the plane with unit normal inNormal.
  static constexpr Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal) {
    return inDirection - inNormal * (2.0f * Dot(inNormal, inDirection));
  }
  // Steps current towards target by at most maxDistanceDelta world units.
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
  // v shortened to maxLength when it is longer.
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
  static float Magnitude(const Vector3& v) { return v.magnitude(); }
  static constexpr float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
};

constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }
