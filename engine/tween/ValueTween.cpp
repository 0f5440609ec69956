#include "engine/tween/ValueTween.h"

#include <utility>

#include "engine/tween/Tweens.h"

ValueTween::ValueTween(double duration_, Capture capture, Apply apply)
    : duration(duration_),
      ease(Tweens::defaultEaseType),
      capture_(std::move(capture)),
      apply_(std::move(apply)) {}

bool ValueTween::Startup() { return !capture_ || capture_(); }

void ValueTween::ApplyAt(float t, int loop) {
  // A backward loop of a yoyo plays the same curve in reverse.
  if (loopType == LoopType::Yoyo && (loop % 2) == 1) t = 1.0f - t;
  const float progress = Easing::Evaluate(ease, t, overshoot, period);
  const int offset = loopType == LoopType::Incremental ? loop : 0;
  if (apply_ && !apply_(progress, offset)) Kill();
}

void ValueTween::Evaluate(double position) {
  // A tween of no duration is at its end as soon as it is evaluated.
  const float t = position >= duration ? 1.0f : static_cast<float>(position / duration);
  ApplyAt(t, completedLoops);
}

// Back to the start value, also for a tween of no duration.
void ValueTween::OnRewind() { ApplyAt(0.0f, 0); }

void ValueTween::Release() {
  TweenCore::Release();
  capture_ = nullptr;
  apply_ = nullptr;
}
