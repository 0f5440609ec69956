// 4x4 matrix of 32-bit floats, column-major: element (row r, column c) is
// stored at index c * 4 + r, so operator[](i) walks column 0 top to bottom,
// then column 1, and so on. Points are column vectors: M * p, and in a product
// A * B the right-hand factor B applies first to a point. A TRS matrix keeps
// its translation in column 3.
//
// Camera matrices follow OpenGL: a view space that looks down -z and a clip
// space whose x, y and z all run -1 ... 1 after the divide by w.
// All functions are pure and thread-safe.
#pragma once

#include <array>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

class Matrix4x4 {
 public:
  // The zero matrix (use identity() for the neutral one).
  constexpr Matrix4x4() = default;
  constexpr Matrix4x4(const Vector4& column0, const Vector4& column1, const Vector4& column2,
                      const Vector4& column3)
      : e_{column0.x, column0.y, column0.z, column0.w, column1.x, column1.y, column1.z, column1.w,
           column2.x, column2.y, column2.z, column2.w, column3.x, column3.y, column3.z, column3.w} {}

  static constexpr Matrix4x4 zero() { return {}; }
  static constexpr Matrix4x4 identity() { return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}; }
  // From 16 values in column-major order.
  static constexpr Matrix4x4 FromColumnMajor(const std::array<float, 16>& values) {
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i) r.e_[i] = values[i];
    return r;
  }
  // From 16 values written row by row, as matrices are printed (handy in tests).
  static constexpr Matrix4x4 FromRows(const std::array<float, 16>& rowMajor) {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) r.e_[col * 4 + row] = rowMajor[row * 4 + col];
    return r;
  }

  // Element access. Indices must be in range (0 ... 3, or 0 ... 15): a
  // programmer error otherwise, checked in debug builds only.
  constexpr float operator()(int row, int col) const { return e_[col * 4 + row]; }
  constexpr float& operator()(int row, int col) { return e_[col * 4 + row]; }
  constexpr float operator[](int index) const { return e_[index]; }
  constexpr float& operator[](int index) { return e_[index]; }
  constexpr const float* data() const { return e_; }

  constexpr Vector4 GetColumn(int col) const {
    return {e_[col * 4], e_[col * 4 + 1], e_[col * 4 + 2], e_[col * 4 + 3]};
  }
  constexpr Vector4 GetRow(int row) const { return {e_[row], e_[4 + row], e_[8 + row], e_[12 + row]}; }
  constexpr void SetColumn(int col, const Vector4& v) {
    e_[col * 4] = v.x;
    e_[col * 4 + 1] = v.y;
    e_[col * 4 + 2] = v.z;
    e_[col * 4 + 3] = v.w;
  }
  constexpr void SetRow(int row, const Vector4& v) {
    e_[row] = v.x;
    e_[4 + row] = v.y;
    e_[8 + row] = v.z;
    e_[12 + row] = v.w;
  }

  constexpr Matrix4x4 operator*(const Matrix4x4& b) const {
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 4; ++row) {
        float s = 0.0f;
        for (int k = 0; k < 4; ++k) s += (*this)(row, k) * b(k, col);
        r(row, col) = s;
      }
    return r;
  }
  constexpr Vector4 operator*(const Vector4& v) const {
    return {e_[0] * v.x + e_[4] * v.y + e_[8] * v.z + e_[12] * v.w,
            e_[1] * v.x + e_[5] * v.y + e_[9] * v.z + e_[13] * v.w,
            e_[2] * v.x + e_[6] * v.y + e_[10] * v.z + e_[14] * v.w,
            e_[3] * v.x + e_[7] * v.y + e_[11] * v.z + e_[15] * v.w};
  }
  // Exact element-wise equality.
  constexpr bool operator==(const Matrix4x4& b) const {
    for (int i = 0; i < 16; ++i)
      if (e_[i] != b.e_[i]) return false;
    return true;
  }
  constexpr bool operator!=(const Matrix4x4& b) const { return !(*this == b); }

  // Full transform of a point with the projective divide by w (w == 0 leaves
  // the undivided x, y, z, as a point at infinity has no finite image).
  Vector3 MultiplyPoint(const Vector3& p) const;
  // Affine transform of a point: the bottom row is taken as (0, 0, 0, 1).
  constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const {
    return {e_[0] * p.x + e_[4] * p.y + e_[8] * p.z + e_[12],
            e_[1] * p.x + e_[5] * p.y + e_[9] * p.z + e_[13],
            e_[2] * p.x + e_[6] * p.y + e_[10] * p.z + e_[14]};
  }
  // A direction through the upper 3x3 only (no translation).
  constexpr Vector3 MultiplyVector(const Vector3& v) const {
    return {e_[0] * v.x + e_[4] * v.y + e_[8] * v.z, e_[1] * v.x + e_[5] * v.y + e_[9] * v.z,
            e_[2] * v.x + e_[6] * v.y + e_[10] * v.z};
  }

  float determinant() const;
  // General 4x4 inverse; a singular (or non-finite) matrix gives the zero matrix.
  Matrix4x4 inverse() const;
  constexpr Matrix4x4 transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) r(col, row) = (*this)(row, col);
    return r;
  }
  static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
  static constexpr Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }
  bool isIdentity() const { return *this == identity(); }

  // Translation (column 3).
  constexpr Vector3 GetPosition() const { return {e_[12], e_[13], e_[14]}; }
  // The rotation of the upper 3x3 with each column's scale removed.
  Quaternion rotation() const;
  // Scale read off the matrix: the lengths of the three basis columns, as the
  // world ("lossy") scale of a transform chain is reported. Always positive:
  // a mirrored chain cannot be told apart from a rotated one here.
  Vector3 lossyScale() const;

  static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
  static constexpr Matrix4x4 Translate(const Vector3& v) {
    return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {v.x, v.y, v.z, 1}};
  }
  static constexpr Matrix4x4 Scale(const Vector3& v) {
    return {{v.x, 0, 0, 0}, {0, v.y, 0, 0}, {0, 0, v.z, 0}, {0, 0, 0, 1}};
  }
  static Matrix4x4 Rotate(const Quaternion& q);

  // OpenGL-style perspective projection; fov is the vertical field of view in
  // degrees, aspect = width / height, near and far are positive distances in
  // world units.
  static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
  // OpenGL-style orthographic projection of the box left ... right,
  // bottom ... top, -zNear ... -zFar of view space.
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // Local-to-world matrix of an object at `from` whose forward (0, 0, 1)
  // points at `to` with its up near `up` (the inverse is a left-handed view).
  static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);

 private:
  float e_[16] = {};
};
