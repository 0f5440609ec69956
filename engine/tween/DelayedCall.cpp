/*
 * Builds delayed calls as sequences and virtual values as tweens over a shared float.
 */
#include <memory>
#include <utility>

#include "engine/tween/Tweens.h"

Sequence Tweens::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
  ::Sequence s = Tweens::Sequence();
  // AppendCallback takes its time from the duration so far, so the interval has to go in first.
  s.AppendInterval(Tweens::CheckedDuration("Tweens.DelayedCall", delay))
      .AppendCallback(std::move(callback))
      .SetUpdate(ignoreTimeScale);
  return s;
}

Tweener Tweens::Float(float from, float to, float duration, std::function<void(float)> onVirtualUpdate) {
  auto value = std::make_shared<float>(from);
  return Tweens::To([value] { return *value; },
                    [value, onVirtualUpdate](float v) {
                      *value = v;
                      // Calling an empty std::function throws, so without a listener only the
                      // value advances.
                      if (onVirtualUpdate) onVirtualUpdate(v);
                    },
                    to, duration);
}
