// A subscription to a value watch: ends when disposed or when any object it
// was added to is gone. Copies share one subscription. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class Subscription {
 public:
  // Shared between the handles and the watch they control.
  struct State {
    bool disposed = false;
    std::vector<std::function<bool()>> lifetimes;  // all must hold for the subscription to live
    // Whether the subscription still runs; disposes it when a lifetime has ended.
    bool Alive();
  };

  Subscription() = default;
  explicit Subscription(std::shared_ptr<State> state) : state_(std::move(state)) {}

  // Ends the subscription: no further value arrives, not even later in the
  // current frame. Idempotent; harmless on an empty subscription.
  void Dispose();
  bool IsDisposed() const { return !state_ || state_->disposed; }

  // Ties the subscription to an object's lifetime: once `alive` returns false
  // the subscription is disposed (checked before every observation).
  Subscription& AddTo(std::function<bool()> alive);
  // Ties it to an engine object (a GameObject or a Component handle): the
  // subscription ends with that object.
  template <class THandle>
  requires requires(const THandle& h) {
    { h.IsValid() } -> std::convertible_to<bool>;
  }
  Subscription& AddTo(const THandle& object) {
    return AddTo(std::function<bool()>([object] { return object.IsValid(); }));
  }

 private:
  std::shared_ptr<State> state_;
};
