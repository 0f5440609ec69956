// Two-component vector of 32-bit floats (uvs, screen positions in pixels).
#pragma once

#include <cmath>

// Components default to zero, and the factories and arithmetic are constexpr, so constants can be
// built at compile time.
struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 right() { return {1, 0}; }

  constexpr Vector2 operator+(const Vector2& b) const { return {x + b.x, y + b.y}; }
  constexpr Vector2 operator-(const Vector2& b) const { return {x - b.x, y - b.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // Divides without a zero test; normalized() checks the length before calling it.
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(const Vector2& b) {
    x += b.x;
    y += b.y;
    return *this;
  }
  constexpr Vector2& operator-=(const Vector2& b) {
    x -= b.x;
    y -= b.y;
    return *this;
  }
  // Exact comparison: -0 equals 0, and a NaN component makes two vectors unequal.
  constexpr bool operator==(const Vector2& b) const { return x == b.x && y == b.y; }
  constexpr bool operator!=(const Vector2& b) const { return !(*this == b); }

  float magnitude() const { return std::sqrt(x * x + y * y); }
  // Skips the square root, which is enough for comparing lengths.
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  // A length of 0.00001 or less gives the zero vector, so a zero input does not become NaN.
  Vector2 normalized() const {
    const float len = magnitude();
    return len > 0.00001f ? *this / len : zero();
  }

  static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
  // Clamping t first keeps the result between a and b: from (0, 0) to (10, 20), t = 0.25 gives
  // (2.5, 5) and t = 1.5 gives (10, 20).
  static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  // Unsigned angle in degrees, 0 ... 180.
  static float Angle(const Vector2& from, const Vector2& to);
  // Signed angle in degrees from `from` to `to`, counter-clockwise positive, -180 ... 180.
  static float SignedAngle(const Vector2& from, const Vector2& to);
};

constexpr Vector2 operator*(float s, const Vector2& v) { return v * s; }
