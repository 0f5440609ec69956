// RGBA colour of 32-bit floats, each channel nominally 0 ... 1 (linear blend
// helpers clamp t, not the channels). Pure value type, thread-safe.
#pragma once

// Holds four float channels and does plain per-channel arithmetic on them, alpha included, without
// clamping the results, so sums and scaled colours may leave 0 ... 1. Lerp limits t and hands over
// to LerpUnclamped, which does the blend. A default-built Color has alpha 0, while one built from
// three channels has alpha 1.
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color grey() { return gray(); }

  // An index other than 0, 1 or 2 reads alpha, not just 3.
  constexpr float operator[](int i) const { return i == 0 ? r : i == 1 ? g : i == 2 ? b : a; }
  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  // Channel-wise product (tinting).
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Scales alpha too: white() * 0.5f has alpha 0.5.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
  // Exact, with no tolerance; a colour with a NaN channel is not equal even to itself.
  constexpr bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  constexpr bool operator!=(const Color& o) const { return !(*this == o); }

  // The same colour with another alpha (fades change only alpha).
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  // a + (b - a) * t per channel, t clamped to 0 ... 1.
  static constexpr Color Lerp(const Color& from, const Color& to, float t) {
    // 1.5 becomes 1 and -0.2 becomes 0; a NaN t fails both comparisons and passes through.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return LerpUnclamped(from, to, t);
  }
  static constexpr Color LerpUnclamped(const Color& from, const Color& to, float t) {
    // With t = 1.5 a channel going from 0.2 to 0.6 reaches 0.2 + 0.4 * 1.5 = 0.8, past the end
    // colour.
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
  }
};

constexpr Color operator*(float s, const Color& c) { return c * s; }
