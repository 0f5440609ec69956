/*
 * Builds tweens that move no object: a delayed call becomes a sequence of one interval and one
 * callback, a virtual value a tween over its own float.
 */
#include "engine/tween/DOVirtual.h"

#include <memory>
#include <utility>

#include "engine/tween/DOTween.h"

Sequence DOVirtual::DelayedCall(float delay, std::function<void()> callback,
                                bool ignoreTimeScale) {
  Sequence s = DOTween::Sequence();
  s.AppendInterval(DOTween::CheckedDuration("DOVirtual.DelayedCall", delay))
      .AppendCallback(std::move(callback))
      .SetUpdate(ignoreTimeScale);
  return s;
}

Tweener DOVirtual::Float(float from, float to, float duration,
                         std::function<void(float)> onVirtualUpdate) {
  // The getter and setter closures share this float, which must outlive the function and is freed
  // with the last of them.
  auto value = std::make_shared<float>(from);
  return DOTween::To([value] { return *value; },
                     [value, onVirtualUpdate](float v) {
                       *value = v;
                       if (onVirtualUpdate) onVirtualUpdate(v);
                     },
                     to, duration);
}
