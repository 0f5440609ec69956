// The settings shared by tweeners and sequences, as chainable calls that
// return the handle itself: t.SetDelay(1).SetLoops(-1).OnComplete(f).
// Settings given after the tween has started apply from then on where that
// makes sense (loops, callbacks); a delay given after the start is ignored.
// Main thread only.
#pragma once

#include <concepts>
#include <functional>

#include "engine/tween/LoopType.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UpdateType.h"

template <class Derived>
class TweenOptions : public Tween {
 public:
  using Tween::Tween;

  // Seconds before the first loop; NaN or negative values are refused.
  Derived& SetDelay(float seconds);
  // loops: how many times to play, -1 without end (0 counts as 1). Sequences
  // only restart; a sequence asked for another loop type logs a warning.
  Derived& SetLoops(int loops, LoopType loopType = LoopType::Restart);
  // true: advance by unscaled (real) time, ignoring the time scale.
  Derived& SetUpdate(bool isIndependentUpdate);
  Derived& SetUpdate(UpdateType updateType, bool isIndependentUpdate = false);
  // The tween dies silently as soon as `alive` returns false (its target is
  // gone); checked before every advance.
  Derived& SetLink(std::function<bool()> alive);
  // The tween dies silently with its owner: an engine object (a GameObject or
  // Component handle, e.g. the component whose field a Tweens::To tween
  // writes; a scene load destroys the objects of the scenes it unloads) or a
  // Scene (it dies when that scene is unloaded: what an object kept across
  // loads schedules for the stage now playing). A delayed call or sequence
  // without a link survives scene loads.
  //   Tweens::DelayedCall(1.0f, clear).SetLink(Handle<StageController>(this));
  //   Tweens::DelayedCall(1.0f, clear).SetLink(SceneManager::GetActiveScene());
  template <class THandle>
  requires requires(const THandle& h) {
    { h.IsValid() } -> std::convertible_to<bool>;
  }
  Derived& SetLink(const THandle& object) {
    return SetLink(std::function<bool()>([object] { return object.IsValid(); }));
  }

  Derived& OnStart(std::function<void()> action);
  Derived& OnUpdate(std::function<void()> action);
  Derived& OnStepComplete(std::function<void()> action);
  Derived& OnComplete(std::function<void()> action);

 private:
  Derived& Self() { return static_cast<Derived&>(*this); }
};
