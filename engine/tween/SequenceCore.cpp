#include "engine/tween/SequenceCore.h"

#include <algorithm>
#include <utility>

void SequenceCore::Insert(Step step) {
  const auto at = std::upper_bound(steps_.begin(), steps_.end(), step.start,
                                   [](double s, const Step& x) { return s < x.start; });
  steps_.insert(at, std::move(step));
}

void SequenceCore::AddTween(double start, std::shared_ptr<TweenCore> tween) {
  tween->inSequence = true;
  // A tween without end would never let the sequence go on: inside a sequence
  // it plays one loop.
  if (tween->loops < 0) tween->loops = 1;
  duration = std::max(duration, start + tween->FullDuration());
  lastAddedStart = start;
  Step step;
  step.start = start;
  step.tween = std::move(tween);
  Insert(std::move(step));
}

void SequenceCore::AddCallback(double start, std::function<void()> callback) {
  duration = std::max(duration, start);
  lastAddedStart = start;
  Step step;
  step.start = start;
  step.callback = std::move(callback);
  Insert(std::move(step));
}

void SequenceCore::AddInterval(double seconds) {
  lastAddedStart = duration;
  duration += seconds;
}

bool SequenceCore::Contains(const TweenCore* tween) const {
  if (tween == this) return true;
  for (const Step& s : steps_) {
    if (!s.tween) continue;
    if (s.tween.get() == tween) return true;
    if (const auto* nested = dynamic_cast<const SequenceCore*>(s.tween.get());
        nested && nested->Contains(tween)) {
      return true;
    }
  }
  return false;
}

bool SequenceCore::Startup() {
  // Children's settings may have changed since they were added; measure again.
  boundaries_.clear();
  for (const Step& s : steps_) {
    boundaries_.push_back(s.start);
    if (s.tween) {
      const double end = s.start + s.tween->FullDuration();
      boundaries_.push_back(end);
      duration = std::max(duration, end);
    }
  }
  std::sort(boundaries_.begin(), boundaries_.end());
  boundaries_.erase(std::unique(boundaries_.begin(), boundaries_.end()), boundaries_.end());
  return true;
}

void SequenceCore::Evaluate(double position) {
  // Walk the boundaries between what was already played and `position`, so
  // that steps run in the order of their times even within one long frame.
  auto next = std::upper_bound(boundaries_.begin(), boundaries_.end(), cursor_ + kTimeEpsilon);
  for (;;) {
    double t = position;
    if (next != boundaries_.end() && *next < position - kTimeEpsilon) t = *next++;
    RunTo(t);
    if (!active) return;
    cursor_ = t;
    if (t == position) return;
  }
}

void SequenceCore::RunTo(double time) {
  // Steps are not added once the sequence has started and are released only
  // after it has ended, so indices stay valid while callbacks run.
  for (size_t i = 0; i < steps_.size(); ++i) {
    Step& s = steps_[i];
    if (s.start > time + kTimeEpsilon) break;
    if (s.done) continue;
    if (!s.tween) {
      s.done = true;
      if (!Invoke(s.callback)) return;
      continue;
    }
    const std::shared_ptr<TweenCore> child = s.tween;  // survives a Release from a callback
    if (!child->active) {
      s.done = true;
      continue;
    }
    const double local = time - s.start;
    if (local >= child->FullDuration() - kTimeEpsilon) {
      child->Advance(0.0, true);
    } else {
      child->Advance(local - s.advanced);
    }
    s.advanced = local;
    if (!child->active || child->isComplete) s.done = true;
    if (!active) return;
  }
}

void SequenceCore::ResetSteps() {
  for (size_t i = steps_.size(); i-- > 0;) {
    Step& s = steps_[i];
    if (s.tween && s.tween->active) s.tween->Rewind();
    s.done = false;
    s.advanced = 0.0;
  }
  cursor_ = 0.0;
}

void SequenceCore::OnLoopRestart() { ResetSteps(); }

void SequenceCore::OnRewind() { ResetSteps(); }

void SequenceCore::OnKill() {
  for (Step& s : steps_) {
    if (s.tween) s.tween->Kill();
  }
}

void SequenceCore::Release() {
  TweenCore::Release();
  for (Step& s : steps_) {
    if (s.tween) s.tween->Release();
  }
  steps_.clear();
  boundaries_.clear();
}
