/*
 * Forwards handle calls to the shared TweenCore; an empty handle has none, so the null test comes
 * before every access, and pausing or playing also needs an active core.
 */
#include "engine/tween/Tween.h"

#include "engine/tween/TweenCore.h"

TweenCore* Tween::Configurable() const { return core_ && core_->active ? core_.get() : nullptr; }

bool Tween::IsActive() const { return core_ && core_->active; }

bool Tween::IsPlaying() const { return core_ && core_->active && core_->isPlaying; }

bool Tween::IsComplete() const { return core_ && core_->isComplete; }

int Tween::CompletedLoops() const { return core_ ? core_->completedLoops : 0; }

float Tween::Duration(bool includeLoops) const {
  if (!core_) return 0.0f;
  const double one = core_->Duration();
  if (!includeLoops) return static_cast<float>(one);
  if (core_->loops < 0) return -1.0f;
  // Three loops of 2 seconds give 6, and a loop count of 0 gives 2, as it plays once.
  return static_cast<float>(one * (core_->loops > 0 ? core_->loops : 1));
}

void Tween::Kill(bool complete) {
  if (!core_ || !core_->active) return;
  // Keep the core alive through callbacks that drop the last other handle.
  const std::shared_ptr<TweenCore> keep = core_;
  if (complete) keep->Complete();
  // A nested tween stays active after completing, so it is this call that ends it.
  keep->Kill();
}

void Tween::Complete() { Kill(true); }

void Tween::Pause() {
  if (TweenCore* c = Configurable()) c->isPlaying = false;
}

void Tween::Play() {
  if (TweenCore* c = Configurable()) c->isPlaying = true;
}
