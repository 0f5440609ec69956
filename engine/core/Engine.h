// The frame: one call of Engine::Frame(deltaSeconds) runs, on the main thread,
// in exactly this order:
//
//   1. Time advances (frameCount + 1; deltaTime = unscaled delta clamped to
//      Time::maximumDeltaTime, times Time::timeScale).
//   2. Input: queued pointer/key events become this frame's state; then the
//      Input hooks (a window pumps its events before Frame, a headless
//      runner queues its script's events).
//   3. Start of every behaviour that is due (created before this point).
//   4. Fixed steps: while a whole Time::fixedDeltaTime (0.02 s) of game time
//      is unaccounted for (at most ceil(maximumDeltaTime / fixedDeltaTime)
//      steps): FixedUpdate of behaviours, then the PhysicsStep hooks (the
//      physics world steps and sends its contact callbacks there).
//   5. Start of behaviours created during the fixed steps.
//   6. Update of behaviours.
//   7. Step routines resume (Coroutine.h).
//   8. Timers hooks (tweens, delayed calls).
//   9. LateUpdate of behaviours.
//  10. ValueWatches hooks (observed values compare once per frame).
//  11. Render hooks.
//  12. Deferred destruction: Destroy requests that are due (delays counted in
//      game time), in request order, then release of the memory of
//      everything destroyed during the frame.
//  13. SceneLoad hooks (a requested scene load happens here, last).
//  14. EndOfFrame hooks (the trace samples its registered values here).
//
// Creation and destruction during the frame: an object or component created
// in any callback gets Awake/OnEnable at once and Start at the next Start
// point (3 or 5 of the same frame if still ahead, else the next frame's); it
// gets no Update in the frame it was created after step 6 began. Walks over
// behaviours visit the ones present when the walk began and skip those
// destroyed meanwhile; the transform tree is never changed while it is
// walked (callbacks are collected first, then called).
//
// Hook points let other modules plug their systems into this order. Within a
// phase hooks run by ascending `order`, then in registration order. Hooks
// survive Engine::Reset (their `reset` callback runs there so the module can
// clear its own state); Engine::ClearHooks removes them all.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum class FramePhase {
  Input,
  PhysicsStep,
  Timers,
  ValueWatches,
  Render,
  SceneLoad,
  EndOfFrame,
};

const char* FramePhaseName(FramePhase phase);

struct FrameHook {
  FramePhase phase = FramePhase::Timers;
  std::string name;             // for messages
  std::function<void()> run;    // called once per phase (PhysicsStep: per fixed step)
  std::function<void()> reset;  // optional: called by Engine::Reset
  int order = 0;
};

class Engine {
 public:
  using HookId = int32_t;

  // Registers a hook; returns its id (never 0). An empty `run` throws
  // std::invalid_argument.
  static HookId AddHook(FrameHook hook);
  static HookId AddHook(FramePhase phase, std::string name, std::function<void()> run, int order = 0);
  // Removing an unknown id (or 0) does nothing. Safe inside a hook.
  static void RemoveHook(HookId id);
  static bool HasHook(HookId id);
  static void ClearHooks();

  // Runs one frame; `unscaledDeltaSeconds` is the real (or scripted) time
  // since the previous frame, in seconds. NaN, infinite or negative values
  // throw std::invalid_argument before anything changes. Calling Frame from
  // inside a frame throws std::logic_error.
  static void Frame(float unscaledDeltaSeconds);

  // Ends every scene object and template without running their callbacks,
  // clears step routines, destroy queues, scenes (one empty active scene
  // remains), Time, Input, Application and Screen settings, the layer table
  // the random generator's seed and the trace; then calls each hook's `reset`. For tests and the runner.
  static void Reset();

  static bool inFrame();
  // The phase being run (meaningful while inFrame()).
  static FramePhase currentPhase();

 private:
  Engine() = delete;
};

// Removes its hook when it goes out of scope (tests, temporary systems).
class ScopedHook {
 public:
  ScopedHook() = default;
  explicit ScopedHook(FrameHook hook) : id_(Engine::AddHook(std::move(hook))) {}
  ScopedHook(FramePhase phase, std::string name, std::function<void()> run, int order = 0)
      : id_(Engine::AddHook(phase, std::move(name), std::move(run), order)) {}
  ScopedHook(ScopedHook&& other) noexcept : id_(other.id_) { other.id_ = 0; }
  ScopedHook& operator=(ScopedHook&& other) noexcept {
    if (this != &other) {
      Engine::RemoveHook(id_);
      id_ = other.id_;
      other.id_ = 0;
    }
    return *this;
  }
  ScopedHook(const ScopedHook&) = delete;
  ScopedHook& operator=(const ScopedHook&) = delete;
  ~ScopedHook() { Engine::RemoveHook(id_); }
  Engine::HookId id() const { return id_; }

 private:
  Engine::HookId id_ = 0;
};
