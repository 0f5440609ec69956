// The state machine shared by every tween, tweener and sequence: delay, loops,
// callbacks, completion and killing. Handles (Tween, Tweener, Sequence) point at
// one of these; TweenManager advances the top-level ones; a sequence advances
// its children. Main thread only.
//
// Timing rules:
// - Time is counted in seconds and accumulated in double precision. A boundary
//   (end of the delay, end of a loop, a callback's position in a sequence) is
//   reached when the accumulated time is within kTimeEpsilon of it, so sixty
//   frames of 1/60 s reach one second.
// - A frame that overshoots a boundary is split: the tween lands exactly on the
//   end value of the loop, its completion callbacks run in that same frame and
//   the rest of the frame's time carries into the next loop (or, inside a
//   sequence, into the following steps).
// - Killing fires nothing; completing plays the rest at once, callbacks included.
#pragma once

#include <functional>
#include <memory>

#include "engine/tween/LoopType.h"
#include "engine/tween/UpdateType.h"

class TweenCore {
 public:
  static constexpr double kTimeEpsilon = 1e-6;  // seconds

  TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;
  virtual ~TweenCore() = default;

  // Settings; may be changed until the tween starts.
  double delay = 0.0;  // seconds before the first loop, once
  int loops = 1;       // -1: without end; 0 counts as 1
  LoopType loopType = LoopType::Restart;
  UpdateType updateType = UpdateType::Normal;
  bool isIndependentUpdate = false;      // advance by unscaled time
  std::function<void()> onStart;         // once, when the first loop begins (after the delay)
  std::function<void()> onUpdate;        // after every advance
  std::function<void()> onStepComplete;  // at the end of every loop
  std::function<void()> onComplete;      // once, at the end of the last loop
  // While set and returning false, the tween's target is gone: it is killed
  // silently at its next advance.
  std::function<bool()> link;

  // State.
  bool active = true;     // false once killed, or once completed at the top level
  bool isPlaying = true;  // false while paused
  bool startupDone = false;
  bool isComplete = false;
  bool inSequence = false;  // owned and advanced by a sequence
  int completedLoops = 0;

  // Seconds of one loop.
  virtual double Duration() const = 0;
  // Seconds from the start to the end of the last loop, delay included; a tween
  // without end counts one loop (that is how long it lasts inside a sequence).
  double FullDuration() const;
  // Seconds elapsed in the current loop.
  double Position() const { return position_; }

  // Advances by dt seconds (negative and NaN count as 0). With toEnd the tween
  // plays everything that is left at once (a tween without end: up to the end
  // of its current loop) and completes.
  void Advance(double dt, bool toEnd = false);
  // Plays what is left at once, callbacks included, then completes.
  void Complete();
  // Stops at once, firing nothing. Idempotent.
  void Kill();
  // Back to before the first loop with the start values applied and no
  // callback fired; used when an enclosing sequence restarts a loop.
  void Rewind();
  // Drops callbacks, targets and children (breaks reference cycles through
  // captured handles). Called by the manager once the tween has ended.
  virtual void Release();

 protected:
  // Called once before the first loop: captures start values. Returns false
  // when the target is gone (the tween then dies silently).
  virtual bool Startup() = 0;
  // Applies the state at `position` seconds into the current loop.
  virtual void Evaluate(double position) = 0;
  virtual void OnLoopRestart() {}
  virtual void OnRewind() {}
  virtual void OnKill() {}
  // Runs a callback on a copy (it may replace itself), logging what it throws.
  // Returns whether the tween is still active afterwards.
  bool Invoke(const std::function<void()>& callback);

 private:
  void FinishLoop();
  bool IsLastLoop() const { return loops >= 0 && completedLoops >= (loops > 0 ? loops : 1); }

  double delayElapsed_ = 0.0;
  bool delayDone_ = false;
  double position_ = 0.0;
  bool restartPending_ = false;
};
