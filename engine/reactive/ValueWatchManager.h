// The per-frame list of value watches. The frame loop calls Tick once per
// frame in the value-watch phase, after every per-frame update and late
// update, so each watch sees the values as the frame left them.
// Main thread only.
//
// A watch started before a Tick makes its first observation in that Tick (the
// same frame when started in an update); one started during a Tick (by a
// subscriber reacting to a value) makes it in the next frame's Tick.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/reactive/Subscription.h"

class ValueWatchManager {
 public:
  static ValueWatchManager& Instance();

  // Adds a watch: `observe` is called once per Tick while `state` is alive.
  void Add(std::shared_ptr<Subscription::State> state, std::function<void()> observe);
  void Tick();
  // Disposes every watch (Engine::Reset, tests).
  void Clear();
  // Watches not yet disposed.
  int Count() const;

 private:
  void EnsureFrameHook();

  struct Watch {
    std::shared_ptr<Subscription::State> state;
    std::function<void()> observe;
  };

  std::vector<Watch> watches_;
  std::vector<Watch> added_;
  bool ticking_ = false;
  int32_t hook_ = 0;
};
