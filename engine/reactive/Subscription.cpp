/*
 * Ends a subscription by setting a flag in shared state, so its handle copies and the watch see
 * the end at once.
 */
#include "engine/reactive/Subscription.h"

bool Subscription::State::Alive() {
  if (disposed) return false;
  for (const auto& alive : lifetimes) {
    if (alive && !alive()) {
      disposed = true;
      // This destroys the predicate being iterated, so the loop must not continue.
      lifetimes.clear();
      return false;
    }
  }
  return true;
}

void Subscription::Dispose() {
  if (!state_) return;
  state_->disposed = true;
  state_->lifetimes.clear();
}

Subscription& Subscription::AddTo(std::function<bool()> alive) {
  if (state_ && !state_->disposed && alive) state_->lifetimes.push_back(std::move(alive));
  return *this;
}
