/*
 * Keeps the list of top-level tweens and advances them from two engine hooks, one per frame and
 * one per physics step. Add only queues a tween; the next pass of either kind, or KillAll, moves
 * the queue into the main list. Ended and nested tweens are dropped from the list once the
 * outermost pass is over.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/log/Debug.h"
#include "engine/tween/TweenCore.h"

TweenManager& TweenManager::Instance() {
  static TweenManager manager;
  return manager;
}

void TweenManager::Add(std::shared_ptr<TweenCore> tween) {
  EnsureFrameHooks();
  added_.push_back(std::move(tween));
}

void TweenManager::EnsureFrameHooks() {
  // If either hook is gone, both are removed and registered anew, so a surviving one does not end
  // up running twice in its phase.
  if (Engine::HasHook(timersHook_) && Engine::HasHook(fixedHook_)) return;
  Engine::RemoveHook(timersHook_);
  Engine::RemoveHook(fixedHook_);
  FrameHook timers;
  timers.phase = FramePhase::Timers;
  timers.name = "tweens";
  timers.run = [this] { Update(Time::deltaTime(), Time::unscaledDeltaTime()); };
  timers.reset = [this] { KillAll(false); };
  timersHook_ = Engine::AddHook(std::move(timers));
  FrameHook fixed;
  fixed.phase = FramePhase::PhysicsStep;
  fixed.name = "tweens (fixed)";
  fixed.run = [this] { FixedUpdate(Time::fixedDeltaTime()); };
  fixed.order = kFixedHookOrder;
  fixedHook_ = Engine::AddHook(std::move(fixed));
}

void TweenManager::Advance(bool fixed, double scaled, double unscaled) {
  ++depth_;
  tweens_.insert(tweens_.end(), std::make_move_iterator(added_.begin()),
                 std::make_move_iterator(added_.end()));
  added_.clear();
  // Tweens made while this runs go to added_, so tweens_ does not change here.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    // A callback may call KillAll, which appends to tweens_ and can move its storage; the index
    // and this owned copy stay valid, and tweens beyond n wait for a later pass.
    const std::shared_ptr<TweenCore> t = tweens_[i];
    if (!t->active || t->inSequence || !t->isPlaying) continue;
    if ((t->updateType == UpdateType::Fixed) != fixed) continue;
    try {
      t->Advance(t->isIndependentUpdate ? unscaled : scaled);
    } catch (const std::exception& e) {
      // A getter or setter failed: this tween is broken, the others go on.
      Debug::LogError(std::string("Tween killed after an exception: ") + e.what());
      t->Kill();
    } catch (...) {
      Debug::LogError("Tween killed after an unknown exception");
      t->Kill();
    }
  }
  --depth_;
  if (depth_ == 0) Sweep();
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  Advance(false, deltaTime, unscaledDeltaTime);
}

// Both deltas are the same, so isIndependentUpdate makes no difference here.
void TweenManager::FixedUpdate(float fixedDeltaTime) { Advance(true, fixedDeltaTime, fixedDeltaTime); }

void TweenManager::Sweep() {
  // The stable partition keeps the surviving tweens in the order they were added, which is the
  // order they are advanced in.
  auto ended = std::stable_partition(tweens_.begin(), tweens_.end(),
                                     [](const auto& t) { return t->active && !t->inSequence; });
  for (auto it = ended; it != tweens_.end(); ++it) {
    // Nested tweens belong to their sequence, which releases them.
    if (!(*it)->inSequence) (*it)->Release();
  }
  tweens_.erase(ended, tweens_.end());
}

int TweenManager::KillAll(bool complete) {
  ++depth_;
  tweens_.insert(tweens_.end(), std::make_move_iterator(added_.begin()),
                 std::make_move_iterator(added_.end()));
  added_.clear();
  int count = 0;
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    const std::shared_ptr<TweenCore> t = tweens_[i];
    if (!t->active || t->inSequence) continue;
    ++count;
    if (complete) t->Complete();
    // Still needed after Complete(), which returns early for a tween whose own onComplete is
    // running: it is complete but still active.
    t->Kill();
  }
  --depth_;
  if (depth_ == 0) Sweep();
  return count;
}

int TweenManager::ActiveCount() const {
  int count = 0;
  // added_ is included so that a new tween counts before its first pass.
  for (const auto* list : {&tweens_, &added_}) {
    for (const auto& t : *list) count += (t->active && !t->inSequence) ? 1 : 0;
  }
  return count;
}

int TweenManager::PlayingCount() const {
  int count = 0;
  for (const auto* list : {&tweens_, &added_}) {
    for (const auto& t : *list) count += (t->active && !t->inSequence && t->isPlaying) ? 1 : 0;
  }
  return count;
}
