/*
 * Turns a position in a loop into eased progress and a loop offset, and hands both to the apply
 * function; a false return from it kills the tween.
 */
#include "engine/tween/TweenerCore.h"

#include <utility>

#include "engine/tween/DOTween.h"

TweenerCore::TweenerCore(double duration_, Capture capture, Apply apply)
    : duration(duration_),
      ease(DOTween::defaultEaseType),
      capture_(std::move(capture)),
      apply_(std::move(apply)) {}

bool TweenerCore::Startup() { return !capture_ || capture_(); }

void TweenerCore::ApplyAt(double position, int loop) {
  // A zero duration goes straight to the end, avoiding a division by zero.
  float t = duration > 0.0 ? static_cast<float>(position / duration) : 1.0f;
  if (position >= duration) t = 1.0f;
  // A backward loop of a yoyo plays the same curve in reverse.
  if (loopType == LoopType::Yoyo && (loop % 2) == 1) t = 1.0f - t;
  // For a yoyo of 2 seconds at position 0.5, t is 0.25 in loop 0 and 0.75 in loop 1.
  const float progress = EaseManager::Evaluate(ease, t, overshoot, period);
  const int offset = loopType == LoopType::Incremental ? loop : 0;
  if (apply_ && !apply_(progress, offset)) Kill();
}

void TweenerCore::Evaluate(double position) { ApplyAt(position, completedLoops); }

void TweenerCore::OnRewind() { ApplyAt(0.0, 0); }

void TweenerCore::Release() {
  TweenCore::Release();
  capture_ = nullptr;
  apply_ = nullptr;
}
