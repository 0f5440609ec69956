// A timeline of tweens, intervals and callbacks, advanced as one tween.
//
// Every step has a start position on the sequence's timeline: Append puts a
// tween at the current end, Join at the start of the previously added step,
// Insert at a given position; an interval only moves the end; a callback sits
// at the current end. While the sequence advances, the steps are run in the
// order of time: a frame that crosses several positions is split at each one,
// so a tween that ends at a callback's position finishes (with its own
// callbacks) before that callback fires, and a callback fires in the frame in
// which its position is reached. Steps at the same position run in the order
// they were added. A restarted loop first rewinds the tweens (last added first,
// so the earliest start value wins) and then plays the steps again.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

class SequenceCore final : public TweenCore {
 public:
  // Adds a step; the caller has checked that the sequence has not started and
  // that `tween` is a fresh, unnested tween.
  void AddTween(double start, std::shared_ptr<TweenCore> tween);
  void AddCallback(double start, std::function<void()> callback);
  void AddInterval(double seconds);

  double duration = 0.0;        // seconds of one loop so far
  double lastAddedStart = 0.0;  // where Join puts the next step

  double Duration() const override { return duration; }
  void Release() override;
  // Whether `tween` is this sequence or one of its (nested) steps.
  bool Contains(const TweenCore* tween) const;

 protected:
  bool Startup() override;
  void Evaluate(double position) override;
  void OnLoopRestart() override;
  void OnRewind() override;
  void OnKill() override;

 private:
  struct Step {
    double start = 0.0;
    std::shared_ptr<TweenCore> tween;  // or
    std::function<void()> callback;
    double advanced = 0.0;  // seconds of the step already played in this loop
    bool done = false;
  };

  void Insert(Step step);
  void RunTo(double time);
  void ResetSteps();

  std::vector<Step> steps_;         // ordered by start, then by insertion
  std::vector<double> boundaries_;  // sorted times at which a step starts, ends or fires
  double cursor_ = 0.0;             // position already played in this loop
};
