/*
 * Keeps the engine's clocks in one shared state that the engine_detail functions advance and the
 * Time getters read. BeginFrameTime moves the frame clock, then FixedStepsDue tells how many fixed
 * steps that clock is ahead of fixedTime. Each step runs between BeginFixedStep and EndFixedStep,
 * which put the fixed clock into time and deltaTime and then bring the frame's values back, so
 * callers read the same getters in both phases.
 */
#include "engine/core/Time.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/log/Checks.h"

namespace {

struct TimeState {
  double time = 0.0;  // scaled game time at the start of this frame
  double unscaledTime = 0.0;
  double realtime = 0.0;
  double fixedTime = 0.0;  // game time the fixed steps have covered
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1.0f;
  float maximumDeltaTime = 1.0f / 3.0f;
  int32_t frameCount = 0;
  bool inFixedStep = false;
};

TimeState& State() {
  static TimeState state;
  return state;
}

// Steps within this much of a whole fixed step count as whole, so that sums
// of 1/60 s frames meet 0.02 s steps where they should.
constexpr double kFixedEpsilon = 1e-9;

void RequirePositive(float value, const char* what) {
  Check::Argument(std::isfinite(value) && value > 0.0f, [&] {
    return std::string(what) + " must be a finite number > 0, got " + Check::ValueText(value);
  });
}

}  // namespace

namespace engine_detail {

// Settings go back to their defaults too: step, scale and longest frame, not just the clocks.
void ResetTime() { State() = TimeState{}; }

void BeginFrameTime(float unscaledDelta) {
  TimeState& s = State();
  ++s.frameCount;
  s.unscaledDeltaTime = unscaledDelta;
  s.unscaledTime += unscaledDelta;
  s.realtime += unscaledDelta;
  // Only the game clock is clamped: a 0.5 s frame at scale 1 adds 1/3 s to time but 0.5 s to
  // unscaledTime and realtime.
  const float clamped = unscaledDelta < s.maximumDeltaTime ? unscaledDelta : s.maximumDeltaTime;
  s.deltaTime = clamped * s.timeScale;
  s.time += static_cast<double>(s.deltaTime);
}

int32_t FixedStepsDue() {
  const TimeState& s = State();
  const double step = s.fixedDeltaTime;
  const double ahead = s.time - s.fixedTime;
  // With 1/60 s frames, the first is 0.0167 s ahead and gives 0 steps; the second is 0.0333 s
  // ahead and gives 1.
  if (ahead + kFixedEpsilon < step) return 0;
  const auto steps = static_cast<int32_t>(std::floor((ahead + kFixedEpsilon) / step));
  // Bound of one frame: the clamp of deltaTime already limits the backlog.
  const auto bound = static_cast<int32_t>(std::ceil(static_cast<double>(s.maximumDeltaTime) / step)) + 1;
  // By default the bound is ceil(0.333 / 0.02) + 1 = 18. Steps beyond it are not lost: fixedTime
  // moves only in BeginFixedStep, so they are still due next frame.
  return steps < bound ? steps : bound;
}

namespace {
double g_frameTime = 0.0;
float g_frameDelta = 0.0f;
}  // namespace

void BeginFixedStep() {
  TimeState& s = State();
  // There is one saved slot, so steps must not nest: a second call before EndFixedStep would save
  // the step's values over the frame's.
  g_frameTime = s.time;
  g_frameDelta = s.deltaTime;
  s.fixedTime += s.fixedDeltaTime;
  s.inFixedStep = true;
  s.time = s.fixedTime;
  s.deltaTime = s.fixedDeltaTime;
}

void EndFixedStep() {
  TimeState& s = State();
  s.inFixedStep = false;
  s.time = g_frameTime;
  s.deltaTime = g_frameDelta;
}

}  // namespace engine_detail

float Time::deltaTime() { return State().deltaTime; }
float Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(State().time); }
double Time::timeAsDouble() { return State().time; }
float Time::unscaledTime() { return static_cast<float>(State().unscaledTime); }
double Time::unscaledTimeAsDouble() { return State().unscaledTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(State().realtime); }
double Time::realtimeSinceStartupAsDouble() { return State().realtime; }
float Time::fixedTime() { return static_cast<float>(State().fixedTime); }
int32_t Time::frameCount() { return State().frameCount; }
float Time::fixedDeltaTime() { return State().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
  RequirePositive(seconds, "Time::fixedDeltaTime");
  State().fixedDeltaTime = seconds;
}
float Time::timeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) {
  // Zero is allowed and pauses the game: later frames get deltaTime 0 and time stands still, while
  // the unscaled clocks run on.
  Check::Argument(std::isfinite(scale) && scale >= 0.0f, "Time::timeScale must be a finite number >= 0",
                  scale);
  State().timeScale = scale;
}
float Time::maximumDeltaTime() { return State().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) {
  RequirePositive(seconds, "Time::maximumDeltaTime");
  State().maximumDeltaTime = seconds;
}
bool Time::inFixedTimeStep() { return State().inFixedStep; }
