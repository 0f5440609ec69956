// Step routines: resumable routines hosted on a Script and advanced
// once per frame, after Update (see Engine.h for the frame order). A routine
// is a C++20 coroutine returning IEnumerator:
//
//   IEnumerator Blink() {
//     co_yield nullptr;                       // resume next frame
//     co_yield WaitForSeconds(0.5f);          // scaled game time, seconds
//     co_yield WaitForSecondsRealtime(1.0f);  // unscaled time, seconds
//     co_yield WaitUntil([this] { return ready; });
//     co_yield Fade();                        // run another routine to its end first
//     co_yield StartCoroutine(Other());       // wait for a separately started one
//   }
//   StartCoroutine(Blink());
//
// StartCoroutine runs the routine at once up to its first yield. A nested
// routine (yielding an IEnumerator) also starts at once; when it ends, its
// parent resumes in the same step. A routine ends when it returns, when it is
// stopped, when an exception leaves it (logged as an error), and when its
// host is destroyed or its object becomes inactive. Disabling the host
// behaviour (enabled = false) does not stop it.
//
// IEnumerator is a shared reference to one routine (copies are the same
// routine, as queues of routines need). Main thread only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <variant>

class IEnumerator;

struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
};
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
};
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
};
struct WaitWhile {
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
};

namespace engine_detail {
struct RoutineRun;
struct RoutineFrame;
}  // namespace engine_detail

// A started routine; empty when StartCoroutine refused. Copyable.
class Coroutine {
 public:
  Coroutine() = default;
  // True until the routine has ended (returned, stopped or failed).
  bool IsRunning() const;
  explicit operator bool() const { return run_ != nullptr; }
  bool operator==(const Coroutine& other) const { return run_ == other.run_; }

 private:
  friend struct EngineAccess;
  friend class Script;
  std::shared_ptr<engine_detail::RoutineRun> run_;
};

namespace engine_detail {

// What a routine waits for after a yield.
struct WaitNextFrame {};
struct WaitScaled {
  double until;
};
struct WaitRealtime {
  double until;
};
struct WaitPredicate {
  std::function<bool()> predicate;
  bool whileTrue;
};
struct WaitRoutine {
  std::shared_ptr<RoutineFrame> child;
};
struct WaitCoroutine {
  Coroutine other;
};
using Wait = std::variant<WaitNextFrame, WaitScaled, WaitRealtime, WaitPredicate, WaitRoutine, WaitCoroutine>;

struct RoutinePromise;

// One coroutine frame, shared by every IEnumerator copy that names it.
struct RoutineFrame {
  std::coroutine_handle<RoutinePromise> handle;
  bool started = false;
  bool finished = false;
  bool executing = false;
  ~RoutineFrame();
  void DestroyFrame();
};

struct RoutinePromise {
  Wait wait;
  std::exception_ptr error;

  IEnumerator get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { error = std::current_exception(); }

  std::suspend_always yield_value(std::nullptr_t) noexcept;
  std::suspend_always yield_value(WaitForSeconds w) noexcept;
  std::suspend_always yield_value(WaitForSecondsRealtime w) noexcept;
  std::suspend_always yield_value(WaitUntil w) noexcept;
  std::suspend_always yield_value(WaitWhile w) noexcept;
  std::suspend_always yield_value(IEnumerator child) noexcept;
  std::suspend_always yield_value(Coroutine other) noexcept;
};

}  // namespace engine_detail

class IEnumerator {
 public:
  using promise_type = engine_detail::RoutinePromise;

  IEnumerator() = default;
  // Started and not yet ended (nor stopped).
  bool IsRunning() const;
  // Returned, stopped or failed.
  bool IsDone() const;
  bool IsValid() const { return frame_ != nullptr; }
  // Same routine.
  bool operator==(const IEnumerator& other) const { return frame_ == other.frame_; }

 private:
  friend struct engine_detail::RoutinePromise;
  friend struct EngineAccess;
  friend class Script;
  explicit IEnumerator(std::shared_ptr<engine_detail::RoutineFrame> frame) : frame_(std::move(frame)) {}
  std::shared_ptr<engine_detail::RoutineFrame> frame_;
};
