// A tween of one value from its value at the start to an end value, along an
// ease. What the value is (a float, an integer, a position, a point on a path)
// is given by two functions made by the Tweens factories. Main thread only.
#pragma once

#include <functional>

#include "engine/tween/Ease.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenCore.h"

class ValueTween final : public TweenCore {
 public:
  // Reads the start value; false when the target is gone.
  using Capture = std::function<bool()>;
  // Writes the value at eased progress `progress` (exactly 1 at the end of a
  // loop) in loop `loopOffset` (0 except for incremental loops, where each
  // loop adds one more whole change); false when the target is gone.
  using Apply = std::function<bool(float progress, int loopOffset)>;

  ValueTween(double duration, Capture capture, Apply apply);

  double duration;  // seconds of one loop
  Ease ease;        // resolved from Tweens::defaultEaseType when made
  float overshoot = Easing::kDefaultOvershoot;
  float period = Easing::kDefaultPeriod;

  double Duration() const override { return duration; }
  void Release() override;

 protected:
  bool Startup() override;
  void Evaluate(double position) override;
  void OnRewind() override;

 private:
  void ApplyAt(float t, int loop);  // t: elapsed fraction of the loop

  Capture capture_;
  Apply apply_;
};
