// The per-frame value watch: reads a value once per frame in the value-watch
// phase (ValueWatchManager) and reports it at the first observation and then
// whenever it differs from the last reported value. Values are sampled, not
// traced: a change and back between two observations is not reported.
// Values are compared with ==, except that NaN counts as equal to NaN (a NaN
// value is reported once, not every frame). Main thread only.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/reactive/Observable.h"
#include "engine/reactive/ValueWatchManager.h"

namespace reactive_detail {

template <class T>
bool SameValue(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>) {
    return a == b || (std::isnan(a) && std::isnan(b));
  } else {
    return a == b;
  }
}

}  // namespace reactive_detail

// Watches getter(). With `targetAlive`, the watch also ends (and its
// subscribers' onCompleted runs) once the target it reads from is gone, so a
// getter is never called on a destroyed object.
template <class TGetter>
auto WatchEveryFrame(TGetter getter, std::function<bool()> targetAlive = {})
    -> Observable<std::decay_t<std::invoke_result_t<TGetter&>>> {
  using T = std::decay_t<std::invoke_result_t<TGetter&>>;
  std::function<T()> read = std::move(getter);
  return Observable<T>([read, targetAlive](Observer<T> observer) {
    auto state = std::make_shared<Subscription::State>();
    auto last = std::make_shared<std::optional<T>>();
    std::weak_ptr<Subscription::State> weak = state;
    auto observe = [read, targetAlive, last, observer, weak] {
      if (targetAlive && !targetAlive()) {
        if (auto s = weak.lock()) s->disposed = true;
        if (observer.onCompleted) observer.onCompleted();
        return;
      }
      T value = read();
      if (last->has_value() && reactive_detail::SameValue(**last, value)) return;
      *last = value;  // before reporting, so a throwing subscriber is not fed again
      observer.onNext(value);
    };
    ValueWatchManager::Instance().Add(state, std::move(observe));
    return Subscription(state);
  });
}

// Watches a member of an engine object reached through a handle (GameObject or
// Component): ends with the object.
template <class THandle, class TGetter>
requires requires(const THandle& h) {
  { h.IsValid() } -> std::convertible_to<bool>;
}
auto WatchEveryFrame(const THandle& target, TGetter getter) {
  return WatchEveryFrame(std::move(getter), std::function<bool()>([target] { return target.IsValid(); }));
}
