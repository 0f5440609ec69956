// Tweens without a target: delayed calls and virtual values. Main thread only.
#pragma once

#include <functional>

#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweener.h"

class DOVirtual {
 public:
  // Calls `callback` once, `delay` seconds from now, in the tween phase of the
  // frame in which the delay is reached. Game delays count real time, hence
  // ignoreTimeScale defaults to true. Kill() cancels the call; Kill(true)
  // makes it at once.
  static Sequence DelayedCall(float delay, std::function<void()> callback,
                              bool ignoreTimeScale = true);
  // Calls onVirtualUpdate with a value tweened from `from` to `to`.
  static Tweener Float(float from, float to, float duration,
                       std::function<void(float)> onVirtualUpdate);
};
