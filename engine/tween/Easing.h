// Evaluates the easing curves of Ease. Pure functions, thread-safe.
//
// The formulas are Robert Penner's easing equations on a normalised time. Back
// eases overshoot by `overshootOrAmplitude` (default 1.70158, a 10 % overshoot);
// elastic eases use it as amplitude (default 1; values below 1 count as 1) and
// `period` as the oscillation period in fractions of the tween (0: 0.3, or 0.45
// for InOutElastic). A NaN parameter means "the ease's own default".
#pragma once

#include <limits>

#include "engine/tween/Ease.h"

class Easing {
 public:
  static constexpr float kBackOvershoot = 1.70158f;
  static constexpr float kDefaultOvershoot = std::numeric_limits<float>::quiet_NaN();
  static constexpr float kDefaultPeriod = 0.0f;

  // Progress of `ease` at elapsed fraction t. t is clamped to 0 ... 1 and the
  // ends are exact: Evaluate(e, 0) == 0 and Evaluate(e, 1) == 1 for every ease,
  // so a finished tween lands on its end value. Unset evaluates as OutQuad here;
  // tweens resolve Unset to Tweens::defaultEaseType before they get here.
  static float Evaluate(Ease ease, float t, float overshootOrAmplitude = kDefaultOvershoot,
                        float period = kDefaultPeriod);
};
