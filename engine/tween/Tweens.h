// The tweening facility's entry point: makes tweens of values and sequences.
// Tweens start playing on their own and are advanced by TweenManager in the
// frame loop. Main thread only.
//
// Durations are seconds of frame time; a NaN, infinite or negative duration is
// refused with an error in the log and counts as 0 (the tween ends at its
// first advance). A non-finite end value or path point is refused with an
// error: the returned handle is inert and nothing fires. The start value is
// read when the tween starts (its first advance after its delay), not when it
// is made.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweener.h"

class Tweens {
 public:
  // Ease of every tweener made from now on that is not given one.
  inline static Ease defaultEaseType = Ease::OutQuad;

  static ::Sequence Sequence();

  // Tweens a value through a getter and a setter. Integers are rounded to the
  // nearest whole number at every step and land exactly on `endValue`.
  static Tweener To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                    float duration);
  static Tweener To(std::function<int()> getter, std::function<void(int)> setter, int endValue,
                    float duration);
  static Tweener To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                    float duration);
  static Tweener To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                    float duration);

  // Moves a point along `path` in straight segments, from the value at the
  // start through every point in order, at constant speed over `duration`
  // (eased as a whole). An empty path is refused (the tween ends at once).
  static Tweener ToPath(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                        std::vector<Vector3> path, float duration);

  // Tweens the alpha of a colour (any type with a float member `a`) and keeps
  // its other channels as they are at each step.
  template <class TColor>
  static Tweener ToAlpha(std::function<TColor()> getter, std::function<void(TColor)> setter, float endAlpha,
                         float duration) {
    return To([getter] { return getter().a; },
              [getter, setter](float alpha) {
                TColor c = getter();
                c.a = alpha;
                setter(c);
              },
              endAlpha, duration);
  }

  // Calls `callback` once, `delay` seconds from now, in the tween phase of the
  // frame in which the delay is reached. Game delays count real time, hence
  // ignoreTimeScale defaults to true. Kill() cancels the call; Kill(true)
  // makes it at once.
  static ::Sequence DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true);
  // Calls onVirtualUpdate with a value tweened from `from` to `to`.
  static Tweener Float(float from, float to, float duration, std::function<void(float)> onVirtualUpdate);

  // Kills every tween (completing each first, with complete). Returns how many.
  static int KillAll(bool complete = false);
  static int TotalActiveTweens();
  static int TotalPlayingTweens();

  // Checks a duration: finite and >= 0, otherwise logs an error naming
  // `operation` and returns 0.
  static float CheckedDuration(const char* operation, float duration);
};
