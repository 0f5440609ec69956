// An auto-reset event on a mutex and a condition variable: each Set() lets at
// most one Wait() through and then resets itself; a Set() given while nobody
// waits stays pending until the next Wait() (signals do not add up: two Sets
// before any Wait leave one pending). Release() opens the event for good, so
// that every present and future Wait() returns at once (used to shut workers
// down). Thread-safe: any thread may call any member.
#pragma once

#include <condition_variable>
#include <mutex>

namespace Scindra {

class AutoResetEvent {
 public:
  explicit AutoResetEvent(bool initiallySignaled = false) : _signaled(initiallySignaled) {}
  AutoResetEvent(const AutoResetEvent&) = delete;
  AutoResetEvent& operator=(const AutoResetEvent&) = delete;

  void Set() {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _signaled = true;
    }
    _condition.notify_one();
  }

  // Blocks until the event is signalled (and resets it) or released.
  void Wait() {
    std::unique_lock<std::mutex> lock(_mutex);
    _condition.wait(lock, [this] { return _signaled || _released; });
    if (!_released) _signaled = false;
  }

  void Release() {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _released = true;
    }
    _condition.notify_all();
  }

 private:
  std::mutex _mutex;
  std::condition_variable _condition;
  bool _signaled;
  bool _released = false;
};

}  // namespace Scindra
