#include "engine/tween/Tweener.h"

#include "engine/tween/DOTween.h"
#include "engine/tween/TweenerCore.h"

Tweener& Tweener::SetEase(Ease ease, float overshoot, float period) {
  if (TweenCore* c = Configurable()) {
    auto* t = static_cast<TweenerCore*>(c);
    t->ease = ease == Ease::Unset ? DOTween::defaultEaseType : ease;
    t->overshoot = overshoot;
    t->period = period;
  }
  return *this;
}
