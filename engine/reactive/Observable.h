// A stream of values over frames, built from a source (WatchEveryFrame)
// and operators. Cold: every Subscribe starts its own, independent chain (two
// subscriptions to one observable are two watches, each with its own last value).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "engine/reactive/Pair.h"
#include "engine/reactive/Subscription.h"

template <class T>
struct Observer {
  std::function<void(const T&)> onNext;
  std::function<void()> onCompleted;  // may be empty
};

template <class T>
class Observable {
 public:
  // Starts one chain for `observer`, returning its subscription.
  using SubscribeFunction = std::function<Subscription(Observer<T>)>;

  explicit Observable(SubscribeFunction subscribe) : subscribe_(std::move(subscribe)) {}

  // Passes on only the values for which `predicate` is true.
  Observable<T> Where(std::function<bool(const T&)> predicate) const {
    SubscribeFunction source = subscribe_;
    return Observable<T>([source, predicate](Observer<T> downstream) {
      Observer<T> filtered;
      filtered.onNext = [predicate, next = downstream.onNext](const T& v) {
        if (predicate(v)) next(v);
      };
      filtered.onCompleted = downstream.onCompleted;
      return source(std::move(filtered));
    });
  }

  // Overlapping windows of two consecutive values: (first, second),
  // (second, third), ...; nothing for the first value alone.
  Observable<Pair<T>> Pairwise() const {
    SubscribeFunction source = subscribe_;
    return Observable<Pair<T>>([source](Observer<Pair<T>> downstream) {
      auto previous = std::make_shared<std::optional<T>>();
      Observer<T> windowed;
      windowed.onNext = [previous, next = downstream.onNext](const T& v) {
        if (previous->has_value()) {
          Pair<T> window{**previous, v};
          *previous = v;
          next(window);
        } else {
          *previous = v;
        }
      };
      windowed.onCompleted = downstream.onCompleted;
      return source(std::move(windowed));
    });
  }

  // Maps every value through `selector`.
  template <class F>
  auto Select(F selector) const -> Observable<std::decay_t<std::invoke_result_t<F, const T&>>> {
    using U = std::decay_t<std::invoke_result_t<F, const T&>>;
    SubscribeFunction source = subscribe_;
    return Observable<U>([source, selector](Observer<U> downstream) {
      Observer<T> mapped;
      mapped.onNext = [selector, next = downstream.onNext](const T& v) { next(selector(v)); };
      mapped.onCompleted = downstream.onCompleted;
      return source(std::move(mapped));
    });
  }

  // Starts the chain. onCompleted runs when the source ends on its own (its
  // target is gone), not on Dispose.
  Subscription Subscribe(std::function<void(const T&)> onNext, std::function<void()> onCompleted = {}) const {
    Observer<T> observer;
    observer.onNext = onNext ? std::move(onNext) : [](const T&) {};
    observer.onCompleted = std::move(onCompleted);
    return subscribe_(std::move(observer));
  }

 private:
  SubscribeFunction subscribe_;
};
