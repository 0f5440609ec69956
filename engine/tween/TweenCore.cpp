/*
 * Advances one tween through its delay, startup and loops, splitting a frame's time wherever it
 * crosses a boundary. Derived classes supply the startup, the values and the rewinding through
 * virtual calls. User callbacks may kill the tween at any moment, so Invoke returns the active
 * flag and Advance stops when it is false.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/log/Debug.h"

double TweenCore::FullDuration() const {
  const int n = loops > 0 ? loops : 1;
  return delay + Duration() * n;
}

bool TweenCore::Invoke(const std::function<void()>& callback) {
  if (callback) {
    const std::function<void()> copy = callback;
    try {
      copy();
    } catch (const std::exception& e) {
      Debug::LogError(std::string("Tween callback threw: ") + e.what());
    } catch (...) {
      Debug::LogError("Tween callback threw an unknown exception");
    }
  }
  return active;
}

void TweenCore::Advance(double dt, bool toEnd) {
  if (!active || isComplete) return;
  if (!(dt > 0.0)) dt = 0.0;
  if (link && !link()) {
    Kill();
    return;
  }

  if (!delayDone_) {
    const double left = delay - delayElapsed_;
    if (!toEnd && dt < left - kTimeEpsilon) {
      delayElapsed_ += dt;
      return;
    }
    // With a delay of 0.5, 0.4 of it elapsed and dt 0.25, 0.1 ends the delay and 0.15 goes into
    // the first loop.
    dt = std::max(0.0, dt - left);
    delayDone_ = true;
  }

  if (!startupDone) {
    startupDone = true;
    if (!Startup()) {
      Kill();
      return;
    }
    if (!Invoke(onStart)) return;
  }

  if (restartPending_) {
    restartPending_ = false;
    if (IsLastLoop()) {  // Complete() shortened an endless tween to the loop just ended
      FinishLoop();
      return;
    }
    position_ = 0.0;
    OnLoopRestart();
    if (!active) return;
  }

  const double d = Duration();
  for (;;) {
    const double left = d - position_;
    if (toEnd || dt >= left - kTimeEpsilon) {
      dt = std::max(0.0, dt - left);
      position_ = d;
    } else {
      position_ += dt;
      dt = 0.0;
    }
    Evaluate(position_);
    if (!active) return;
    if (!Invoke(onUpdate)) return;
    if (position_ < d) return;

    ++completedLoops;
    if (!Invoke(onStepComplete)) return;
    if (IsLastLoop()) {
      FinishLoop();
      return;
    }
    // A loop ended exactly with the frame (or takes no time): the next loop
    // begins with the next advance, so an endless zero-length tween runs once
    // per frame instead of spinning.
    if (!toEnd && (dt <= 0.0 || d <= 0.0)) {
      restartPending_ = true;
      return;
    }
    position_ = 0.0;
    OnLoopRestart();
    if (!active) return;
  }
}

void TweenCore::FinishLoop() {
  // Set before the callback runs, so that calling Complete() from onComplete returns at once
  // instead of finishing twice.
  isComplete = true;
  Invoke(onComplete);
  // Nested tweens stay alive for their sequence, which may rewind them.
  if (!inSequence) active = false;
}

void TweenCore::Complete() {
  if (!active || isComplete) return;
  // An endless tween in its fourth loop gets loops = 4; if the restart is still pending after
  // three, it gets 3 and Advance finishes without playing another.
  if (loops < 0) loops = completedLoops + (restartPending_ ? 0 : 1);
  if (loops == 0) loops = 1;
  Advance(0.0, true);
}

void TweenCore::Kill() {
  if (!active) return;
  active = false;
  isPlaying = false;
  OnKill();
}

void TweenCore::Rewind() {
  position_ = 0.0;
  completedLoops = 0;
  isComplete = false;
  delayDone_ = false;
  delayElapsed_ = 0.0;
  restartPending_ = false;
  // startupDone stays set, so a replay counts the delay again but neither captures start values
  // nor fires onStart a second time. Before startup there is no start value to restore.
  if (startupDone) OnRewind();
}

void TweenCore::Release() {
  onStart = nullptr;
  onUpdate = nullptr;
  onStepComplete = nullptr;
  onComplete = nullptr;
  link = nullptr;
}
