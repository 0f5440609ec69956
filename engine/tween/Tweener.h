// A handle to a tween of one value (see Tweens::To and the shortcuts).
// Main thread only.
#pragma once

#include "engine/tween/Ease.h"
#include "engine/tween/Easing.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TweenOptions.h"

class Tweener : public TweenOptions<Tweener> {
 public:
  using TweenOptions<Tweener>::TweenOptions;

  // overshoot: Back eases' overshoot, elastic eases' amplitude; period:
  // elastic eases' period. Omitted (NaN, 0): the ease's own default.
  Tweener& SetEase(Ease ease, float overshoot = Easing::kDefaultOvershoot,
                   float period = Easing::kDefaultPeriod);

  static LoopType AcceptLoopType(LoopType type) { return type; }
};

#include "engine/tween/TweenOptions.inl"
