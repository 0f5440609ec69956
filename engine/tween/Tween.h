// A handle to a tween, a tweener or a sequence: a small value that may be
// copied and kept. An empty handle, or one whose tween has been killed or has
// completed, is inert: every operation on it does nothing and every query
// reports an ended tween. Main thread only.
#pragma once

#include <memory>

class TweenCore;

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

  // Not killed and not completed (a completed tween inside a running
  // sequence stays active until its sequence ends).
  bool IsActive() const;
  bool IsPlaying() const;
  bool IsComplete() const;
  int CompletedLoops() const;
  // Seconds; with includeLoops the whole length of all loops (-1 without end),
  // delay excluded.
  float Duration(bool includeLoops = true) const;

  // Stops the tween. With complete, it first plays what is left at once
  // (callbacks and OnComplete fire); without, nothing fires.
  void Kill(bool complete = false);
  // Plays what is left at once and ends the tween, like Kill(true).
  void Complete();
  void Pause();
  void Play();

  const std::shared_ptr<TweenCore>& Core() const { return core_; }
  bool operator==(const Tween& other) const { return core_ == other.core_; }

 protected:
  // The core when it may still be configured, for the setters of the handles.
  TweenCore* Configurable() const;

  std::shared_ptr<TweenCore> core_;
};
