// Definitions of TweenOptions; included by Tweener.h and Sequence.h.
#pragma once

#include <cmath>
#include <string>
#include <utility>

#include "engine/log/Debug.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenOptions.h"

template <class Derived>
Derived& TweenOptions<Derived>::SetDelay(float seconds) {
  TweenCore* c = this->Configurable();
  if (!c) return Self();
  if (!std::isfinite(seconds) || seconds < 0.0f) {
    Debug::LogError("Tween SetDelay: the delay must be a finite number of seconds >= 0, got " +
                    std::to_string(seconds));
    return Self();
  }
  if (c->startupDone) {
    Debug::LogWarning("Tween SetDelay: the tween has already started; the delay is ignored");
    return Self();
  }
  c->delay = seconds;
  return Self();
}

template <class Derived>
Derived& TweenOptions<Derived>::SetLoops(int loops, LoopType loopType) {
  TweenCore* c = this->Configurable();
  if (!c) return Self();
  if (loops < -1) {
    Debug::LogError("Tween SetLoops: loops must be -1 (without end) or >= 0, got " + std::to_string(loops));
    return Self();
  }
  c->loops = loops;
  if (c->inSequence && loops < 0) c->loops = 1;  // a nested tween must end
  c->loopType = Derived::AcceptLoopType(loopType);
  return Self();
}

template <class Derived>
Derived& TweenOptions<Derived>::SetUpdate(bool isIndependentUpdate) {
  if (TweenCore* c = this->Configurable()) c->isIndependentUpdate = isIndependentUpdate;
  return Self();
}

template <class Derived>
Derived& TweenOptions<Derived>::SetUpdate(UpdateType updateType, bool isIndependentUpdate) {
  if (TweenCore* c = this->Configurable()) {
    c->updateType = updateType;
    c->isIndependentUpdate = isIndependentUpdate;
  }
  return Self();
}

template <class Derived>
Derived& TweenOptions<Derived>::SetLink(std::function<bool()> alive) {
  if (TweenCore* c = this->Configurable()) c->link = std::move(alive);
  return Self();
}

template <class Derived>
Derived& TweenOptions<Derived>::OnStart(std::function<void()> action) {
  if (TweenCore* c = this->Configurable()) c->onStart = std::move(action);
  return Self();
}

template <class Derived>
Derived& TweenOptions<Derived>::OnUpdate(std::function<void()> action) {
  if (TweenCore* c = this->Configurable()) c->onUpdate = std::move(action);
  return Self();
}

template <class Derived>
Derived& TweenOptions<Derived>::OnStepComplete(std::function<void()> action) {
  if (TweenCore* c = this->Configurable()) c->onStepComplete = std::move(action);
  return Self();
}

template <class Derived>
Derived& TweenOptions<Derived>::OnComplete(std::function<void()> action) {
  if (TweenCore* c = this->Configurable()) c->onComplete = std::move(action);
  return Self();
}
