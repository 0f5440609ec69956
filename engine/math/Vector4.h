// Four-component vector of 32-bit floats: homogeneous points (w = 1),
// directions (w = 0) and matrix rows and columns.
#pragma once

#include <cmath>

#include "engine/math/Vector3.h"

struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // A point or direction of 3D space: w must be given (1 for points, 0 for directions).
  constexpr Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

  static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
  static constexpr Vector4 one() { return {1, 1, 1, 1}; }

  constexpr float operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
  constexpr float& operator[](int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }

  constexpr Vector4 operator+(const Vector4& b) const { return {x + b.x, y + b.y, z + b.z, w + b.w}; }
  constexpr Vector4 operator-(const Vector4& b) const { return {x - b.x, y - b.y, z - b.z, w - b.w}; }
  constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
  constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
  constexpr bool operator==(const Vector4& b) const { return x == b.x && y == b.y && z == b.z && w == b.w; }
  constexpr bool operator!=(const Vector4& b) const { return !(*this == b); }

  // The x, y, z part (w dropped, no divide).
  constexpr Vector3 xyz() const { return {x, y, z}; }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z + w * w); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  static constexpr float Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
};

constexpr Vector4 operator*(float s, const Vector4& v) { return v * s; }
