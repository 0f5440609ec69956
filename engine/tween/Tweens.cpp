/*
 * Turns a getter, a setter and an end value into a tween and hands it to TweenManager to be
 * advanced. The value factories build two closures over one shared state block: capture fills in
 * the start value when the tween starts, and apply blends from it and passes the result to the
 * setter. The block sits behind a shared_ptr because both closures need the same data after the
 * factory has returned. Bad input is logged and still yields a handle, so callers need no error
 * path.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/log/Debug.h"
#include "engine/math/Finite.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueTween.h"

namespace {

// Value at eased progress p of loop `offset`; lands exactly on `end` at the
// end of the first loop, where a + (b - a) * 1 could miss it by rounding.
float Blend(float start, float end, float p, int offset) {
  if (offset == 0) return p >= 1.0f ? end : start + (end - start) * p;
  // Each finished incremental loop adds one whole change: from 2 to 5 with offset 2 and p 0.5 this
  // gives 2 + 3 * 2.5 = 9.5.
  return start + (end - start) * (static_cast<float>(offset) + p);
}

int Blend(int start, int end, float p, int offset) {
  // In double, because end - start can overflow an int, for example from -2000000000 to
  // 2000000000.
  const double change = static_cast<double>(end) - start;
  // The change is rounded, not the sum, and halves go away from zero: 0 to 5 at p 0.5 gives 3,
  // while 10 to 5 gives 10 - 3 = 7.
  const double v = start + std::round(change * (static_cast<double>(offset) + p));
  // Incremental loops can run past the int range, and casting such a double would be undefined, so
  // the value stops at the limit.
  return static_cast<int>(std::clamp(v, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                     static_cast<double>(std::numeric_limits<int32_t>::max())));
}

Vector2 Blend(Vector2 start, Vector2 end, float p, int offset) {
  return {Blend(start.x, end.x, p, offset), Blend(start.y, end.y, p, offset)};
}

Vector3 Blend(Vector3 start, Vector3 end, float p, int offset) {
  return {Blend(start.x, end.x, p, offset), Blend(start.y, end.y, p, offset),
          Blend(start.z, end.z, p, offset)};
}

bool Finite(float v) { return std::isfinite(v); }
// An int has no NaN or infinity; the overload lets MakeValueTween make the same check for its int
// case.
bool Finite(int) { return true; }

// A refused tween: its handle is inert from the start and nothing ever fires.
Tweener Refused() {
  auto core = std::make_shared<ValueTween>(0.0, nullptr, nullptr);
  // Killed and, unlike the result of Register, never given to TweenManager.
  core->Kill();
  return Tweener(std::move(core));
}

Tweener Register(std::shared_ptr<TweenCore> core) {
  // Add must come first: the next line moves the pointer out and leaves core empty.
  TweenManager::Instance().Add(core);
  return Tweener(std::move(core));
}

// Common body of the To overloads. The end value is checked before the duration, so a refused
// tween logs one error even when both are bad.
template <class T>
Tweener MakeValueTween(const char* operation, std::function<T()> getter, std::function<void(T)> setter,
                       T endValue, float duration) {
  if (!Finite(endValue)) {
    Debug::LogError(std::string(operation) + ": the end value is not a finite number; tween refused");
    return Refused();
  }
  struct Values {
    T start{};
    T end{};
  };
  auto values = std::make_shared<Values>();
  values->end = endValue;
  // Run by ValueTween::Startup. Without a getter the start stays T{}. Returning true tells
  // ValueTween that the target still exists; a false from apply would kill the tween.
  auto capture = [values, getter] {
    if (getter) values->start = getter();
    return true;
  };
  auto apply = [values, setter](float p, int offset) {
    if (setter) setter(Blend(values->start, values->end, p, offset));
    return true;
  };
  // A refused duration arrives here as 0, and ValueTween::Evaluate then takes t = 1 at once,
  // without dividing by the duration.
  return Register(std::make_shared<ValueTween>(Tweens::CheckedDuration(operation, duration),
                                               std::move(capture), std::move(apply)));
}

}  // namespace

float Tweens::CheckedDuration(const char* operation, float duration) {
  if (std::isfinite(duration) && duration >= 0.0f) return duration;
  Debug::LogError(std::string(operation) + ": the duration must be a finite number of seconds >= 0, got " +
                  std::to_string(duration) + "; using 0");
  return 0.0f;
}

::Sequence Tweens::Sequence() {
  auto core = std::make_shared<SequenceCore>();
  TweenManager::Instance().Add(core);
  // The leading :: picks the class; inside a member of Tweens, plain Sequence names this function.
  return ::Sequence(std::move(core));
}

Tweener Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                   float duration) {
  return MakeValueTween<float>("Tweens.To", std::move(getter), std::move(setter), endValue, duration);
}

Tweener Tweens::To(std::function<int()> getter, std::function<void(int)> setter, int endValue,
                   float duration) {
  return MakeValueTween<int>("Tweens.To", std::move(getter), std::move(setter), endValue, duration);
}

Tweener Tweens::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                   float duration) {
  return MakeValueTween<Vector2>("Tweens.To", std::move(getter), std::move(setter), endValue, duration);
}

Tweener Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                   float duration) {
  return MakeValueTween<Vector3>("Tweens.To", std::move(getter), std::move(setter), endValue, duration);
}

Tweener Tweens::ToPath(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                       std::vector<Vector3> path, float duration) {
  // After capture both vectors have the same length, and distance starts at 0 and never decreases,
  // which the binary search in apply relies on.
  struct Path {
    std::vector<Vector3> points;   // the start value, then the given points
    std::vector<double> distance;  // world units from the start to each point
  };
  const float seconds = CheckedDuration("Tweens.ToPath", duration);
  if (path.empty()) {
    Debug::LogError("Tweens.ToPath: the path has no points; nothing to move along");
    // Registered rather than refused: the tween runs its normal course with no duration, and the
    // setter is never called.
    return Register(std::make_shared<ValueTween>(0.0, nullptr, nullptr));
  }
  for (const Vector3& p : path) {
    if (!Finite(p)) {
      Debug::LogError("Tweens.ToPath: a point of the path is not finite; tween refused");
      return Refused();
    }
  }
  auto state = std::make_shared<Path>();
  state->points.reserve(path.size() + 1);
  // Holds the place of the start point, which is known only when capture runs.
  state->points.push_back(Vector3::zero());
  state->points.insert(state->points.end(), path.begin(), path.end());
  auto capture = [state, getter] {
    if (getter) state->points[0] = getter();
    // Measured here because the first segment depends on the captured start. Points (0,0,0),
    // (3,0,0), (3,4,0) give distances 0, 3, 7.
    state->distance.assign(state->points.size(), 0.0);
    for (size_t i = 1; i < state->points.size(); ++i) {
      state->distance[i] = state->distance[i - 1] + Vector3::Distance(state->points[i - 1], state->points[i]);
    }
    return true;
  };
  auto apply = [state, setter](float p, int offset) {
    const std::vector<Vector3>& pts = state->points;
    // Start-to-end displacement, added once for each finished incremental loop so that the next
    // one continues where the last ended.
    const Vector3 shift = (pts.back() - pts.front()) * static_cast<float>(offset);
    const double total = state->distance.back();
    Vector3 at = pts.back();
    if (p < 1.0f && total > 0.0) {
      // With distances 0, 3, 7 and p 0.5, d is 3.5, the segment is the one ending at point 2, and
      // f = 0.5 / 4 = 0.125.
      const double d = total * p;
      // First point farther than d: the segment ends there.
      const auto it = std::upper_bound(state->distance.begin(), state->distance.end(), d);
      // An ease that dips below 0 makes d negative and the search return index 0, which has no
      // previous point. Index 1 is used instead, and a negative f extends the first segment
      // backwards.
      const size_t i = std::clamp<size_t>(it - state->distance.begin(), 1, pts.size() - 1);
      const double length = state->distance[i] - state->distance[i - 1];
      // The search skips repeated points, so a zero length is left only when d is negative and the
      // first two points coincide.
      const float f = length > 0.0 ? static_cast<float>((d - state->distance[i - 1]) / length) : 1.0f;
      at = Vector3::LerpUnclamped(pts[i - 1], pts[i], f);
    } else if (p <= 0.0f) {
      at = pts.front();
    }
    if (setter) setter(offset == 0 ? at : at + shift);
    return true;
  };
  return Register(std::make_shared<ValueTween>(seconds, std::move(capture), std::move(apply)));
}

int Tweens::KillAll(bool complete) { return TweenManager::Instance().KillAll(complete); }

int Tweens::TotalActiveTweens() { return TweenManager::Instance().ActiveCount(); }

int Tweens::TotalPlayingTweens() { return TweenManager::Instance().PlayingCount(); }
