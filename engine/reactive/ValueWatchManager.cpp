/*
 * Runs each live watch once per Tick. New watches wait in added_ and join watches_ when the next
 * Tick starts, so the list does not grow under the running loop. Disposal only sets a flag in the
 * shared state; the entries are erased after the loop.
 */
#include "engine/reactive/ValueWatchManager.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/log/Debug.h"

ValueWatchManager& ValueWatchManager::Instance() {
  static ValueWatchManager manager;
  return manager;
}

void ValueWatchManager::Add(std::shared_ptr<Subscription::State> state, std::function<void()> observe) {
  EnsureFrameHook();
  added_.push_back({std::move(state), std::move(observe)});
}

void ValueWatchManager::EnsureFrameHook() {
  // Asked on each Add, so the hook is registered again if the engine no longer has it.
  if (Engine::HasHook(hook_)) return;
  FrameHook hook;
  hook.phase = FramePhase::ValueWatches;
  hook.name = "value watches";
  hook.run = [this] { Tick(); };
  hook.reset = [this] { Clear(); };
  hook_ = Engine::AddHook(std::move(hook));
}

void ValueWatchManager::Tick() {
  if (ticking_) return;  // a subscriber that ticks the watches again would recurse
  ticking_ = true;
  watches_.insert(watches_.end(), std::make_move_iterator(added_.begin()),
                  std::make_move_iterator(added_.end()));
  added_.clear();
  // Watches added while this runs go to added_, so watches_ keeps its size.
  for (size_t i = 0; i < watches_.size(); ++i) {
    Watch& w = watches_[i];
    // Asked right before observing, so a watch disposed by an earlier subscriber in this Tick is
    // skipped.
    if (!w.state->Alive()) continue;
    try {
      w.observe();
    } catch (const std::exception& e) {
      // One failing subscriber must not silence the others in this frame.
      Debug::LogError(std::string("Value watch subscriber threw: ") + e.what());
    } catch (...) {
      Debug::LogError("Value watch subscriber threw an unknown exception");
    }
  }
  watches_.erase(
      std::remove_if(watches_.begin(), watches_.end(), [](const Watch& w) { return w.state->disposed; }),
      watches_.end());
  ticking_ = false;
}

void ValueWatchManager::Clear() {
  for (auto* list : {&watches_, &added_}) {
    for (Watch& w : *list) w.state->disposed = true;
  }
  // During a Tick the loop still holds a reference into watches_, so the flags stop the remaining
  // watches and the Tick erases them itself.
  if (!ticking_) watches_.clear();
  added_.clear();
}

int ValueWatchManager::Count() const {
  int n = 0;
  for (const auto* list : {&watches_, &added_}) {
    // Reads only the flag: a watch whose lifetime has ended still counts until a Tick calls Alive.
    for (const Watch& w : *list) n += w.state->disposed ? 0 : 1;
  }
  return n;
}
