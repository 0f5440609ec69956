/*
 * Sets the curve of a tweener; Ease::Unset takes the default of that moment, and an ended tween is
 * left untouched.
 */
#include "engine/tween/Tweener.h"

#include "engine/tween/Tweens.h"
#include "engine/tween/ValueTween.h"

Tweener& Tweener::SetEase(Ease ease, float overshoot, float period) {
  if (TweenCore* c = Configurable()) {
    auto* t = static_cast<ValueTween*>(c);
    t->ease = ease == Ease::Unset ? Tweens::defaultEaseType : ease;
    t->overshoot = overshoot;
    t->period = period;
  }
  return *this;
}
