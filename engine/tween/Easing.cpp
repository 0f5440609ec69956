/*
 * Turns an elapsed fraction into eased progress without keeping any state. Evaluate first settles
 * the two ends and the optional parameters, then a switch picks the formula. The helpers rely on
 * that order: they get a fraction strictly inside 0 ... 1 and do not check it again. Back and
 * elastic results may leave the 0 ... 1 range on the way.
 */
#include "engine/tween/Easing.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

float OutBounce(float t) {
  // Four parabolic arcs of decreasing height, the classic bounce.
  constexpr float n = 7.5625f;
  // n is d squared, so the first arc reaches exactly 1 at t = 1/d. Each later arc is centred on
  // its own offset and starts and ends at 1 too: the second is 0.5/d wide on either side, giving
  // 0.25 + 0.75. Changing one constant alone breaks these joins.
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Elastic curves: a sine wave whose amplitude grows (In) or decays (Out)
// exponentially; `phase` shifts the wave so that it passes through the ends.
float InElastic(float t, float amplitude, float period) {
  float s;
  if (amplitude < 1.0f) {
    amplitude = 1.0f;
    s = period / 4.0f;
  } else {
    // Chosen so that amplitude * sin(s * 2 pi / period) is 1, which makes the curve meet its end
    // value. asin needs an argument of at most 1, hence the branch for smaller amplitudes; at
    // amplitude 1 both branches give period / 4.
    s = period / kTwoPi * std::asin(1.0f / amplitude);
  }
  t -= 1.0f;
  return -(amplitude * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / period));
}

float OutElastic(float t, float amplitude, float period) {
  float s;
  if (amplitude < 1.0f) {
    amplitude = 1.0f;
    s = period / 4.0f;
  } else {
    s = period / kTwoPi * std::asin(1.0f / amplitude);
  }
  return amplitude * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / period) + 1.0f;
}

float Polynomial(float t, int power) {
  float r = 1.0f;
  for (int k = 0; k < power; ++k) r *= t;
  return r;
}

// In, Out and InOut forms of t^power.
float InPow(float t, int power) { return Polynomial(t, power); }
// The In curve turned by half a turn: for t = 0.5 and power 2 it gives 1 - 0.25 = 0.75.
float OutPow(float t, int power) { return 1.0f - Polynomial(1.0f - t, power); }
// Each half runs its curve at double speed and half height, and both meet at 0.5. With power 2, t
// = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float InOutPow(float t, int power) {
  if (t < 0.5f) return 0.5f * Polynomial(2.0f * t, power);
  return 1.0f - 0.5f * Polynomial(2.0f - 2.0f * t, power);
}

}  // namespace

float Easing::Evaluate(Ease ease, float t, float overshootOrAmplitude, float period) {
  // NaN fails both tests below and is mapped to the start, never propagated.
  if (!(t > 0.0f)) return 0.0f;
  // A constant, because some formulas miss the end: OutExpo would give 1 - 1/1024 at t = 1.
  if (t >= 1.0f) return 1.0f;
  const bool given = !std::isnan(overshootOrAmplitude);
  // One argument serves both families, so each gets its own default. NaN marks "not given", which
  // leaves 0 usable as a real overshoot.
  const float overshoot = given ? overshootOrAmplitude : kBackOvershoot;
  const float amplitude = given ? overshootOrAmplitude : 1.0f;
  // Zero, negative and NaN periods all become 0, which the elastic cases replace by their default
  // before dividing by it.
  if (!(period > 0.0f)) period = 0.0f;

  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad:
      return InPow(t, 2);
    case Ease::Unset:
    case Ease::OutQuad:
      return OutPow(t, 2);
    case Ease::InOutQuad:
      return InOutPow(t, 2);
    case Ease::InCubic:
      return InPow(t, 3);
    case Ease::OutCubic:
      return OutPow(t, 3);
    case Ease::InOutCubic:
      return InOutPow(t, 3);
    case Ease::InQuart:
      return InPow(t, 4);
    case Ease::OutQuart:
      return OutPow(t, 4);
    case Ease::InOutQuart:
      return InOutPow(t, 4);
    case Ease::InQuint:
      return InPow(t, 5);
    case Ease::OutQuint:
      return OutPow(t, 5);
    case Ease::InOutQuint:
      return InOutPow(t, 5);
    case Ease::InExpo:
      return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
      return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      if (t < 0.5f) return 0.5f * std::pow(2.0f, 10.0f * (2.0f * t - 1.0f));
      return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (2.0f * t - 1.0f)));
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
      if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
      return 0.5f * (std::sqrt(1.0f - (2.0f * t - 2.0f) * (2.0f * t - 2.0f)) + 1.0f);
    case Ease::InElastic:
      return InElastic(t, amplitude, period > 0.0f ? period : 0.3f);
    case Ease::OutElastic:
      return OutElastic(t, amplitude, period > 0.0f ? period : 0.3f);
    case Ease::InOutElastic: {
      const float p = period > 0.0f ? period : 0.45f;
      // Each half runs on doubled time, so a p of 0.45 covers 0.225 of the whole tween.
      if (t < 0.5f) return 0.5f * InElastic(2.0f * t, amplitude, p);
      return 0.5f * OutElastic(2.0f * t - 1.0f, amplitude, p) + 0.5f;
    }
    case Ease::InBack:
      // Dips below 0 before rising: with the default overshoot, t = 0.5 gives about -0.088.
      return t * t * ((overshoot + 1.0f) * t - overshoot);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
    }
    case Ease::InOutBack: {
      const float s = overshoot * 1.525f;
      float u = 2.0f * t;
      if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
      u -= 2.0f;
      return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InBounce:
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
      return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
  }
  // Reached only by a value outside the enumerators, which then follows the OutQuad curve.
  return OutPow(t, 2);
}
