/*
 * Drives the engine one fixed-length frame at a time and feeds it scripted input. Step first moves
 * the script's due events into the Input queue, or into the pause and release lists kept here, and
 * only then runs the frame that consumes them. Pauses wait for a hook at the frame's Input phase,
 * and the release of a click waits for the following Step. While the runner owns the trace, a
 * failed write ends the step with an exception.
 */
#include "engine/core/HeadlessRunner.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/log/Debug.h"

namespace {
// Scripted times within this of a frame's time belong to that frame, so that
// an event at 0.5 s meets frame 30 of 1/60 s despite rounding.
constexpr double kTimeEpsilon = 1e-6;

// Built on first use, so a finder can be installed during static initialisation; one finder serves
// the whole process.
HeadlessRunner::ClickTargetFinder& Finder() {
  static HeadlessRunner::ClickTargetFinder finder;
  return finder;
}

std::string Pixels(float v) { return std::to_string(std::lround(v)); }
}  // namespace

void HeadlessRunner::SetClickTargetFinder(ClickTargetFinder finder) { Finder() = std::move(finder); }

void HeadlessRunner::Click(size_t index, const std::string& object) {
  const std::string what = "input script: event " + std::to_string(index) + ": click '" + object + "'";
  // This text is logged when no finder is installed; an installed finder gets the same string to
  // replace with its own reason.
  std::string error = "there is no UI to click (no EventSystem was ever enabled)";
  const std::optional<Vector2> at = Finder() ? Finder()(object, error) : std::nullopt;
  if (!at) {
    Debug::LogError(what + ": " + error);
    return;
  }
  Debug::Log("input script: click '" + object + "' at (" + Pixels(at->x) + ", " + Pixels(at->y) + ")");
  InputEvent down;
  down.type = InputEvent::Type::PointerDown;
  down.position = *at;
  Input::QueueEvent(down);
  // Held back for the next DeliverDueEvents: queued now, it would be applied in the same frame and
  // the button would never read as held.
  pendingReleases_.push_back(*at);
}

HeadlessRunner::HeadlessRunner(float frameTimeSeconds) : frameTime_(frameTimeSeconds) {
  // NaN fails every comparison, so it needs the isfinite test. Checking first also leaves the
  // headless flag untouched when the value is refused.
  if (!std::isfinite(frameTimeSeconds) || frameTimeSeconds <= 0.0f)
    throw std::invalid_argument(
        "HeadlessRunner: the frame time must be a finite number of seconds > 0, not " +
        std::to_string(frameTimeSeconds));
  Application::SetHeadless(true);
  pauseHook_ = ScopedHook(
      FramePhase::Input, "scripted pause",
      [this] {
        std::vector<bool> pauses = std::move(pendingPauses_);
        pendingPauses_.clear();
        // Applied in script order, so the last pause or resume of a frame decides.
        for (bool paused : pauses) Application::SetPaused(paused);
      },
      -1000);
}

HeadlessRunner::~HeadlessRunner() {
  if (ownsTrace_) Trace::Close();
}

void HeadlessRunner::SetInputScript(InputScript script) {
  script_ = std::move(script);
  delivered_.assign(script_.events.size(), false);
}

void HeadlessRunner::OpenTrace(const std::string& path, const std::vector<std::string>& inputs) {
  Trace::OpenFile(path, inputs);
  // The runner's trace must repeat byte for byte: lines that worker threads
  // log at machine-dependent moments stay on the console only.
  Trace::SetLinesFromOtherThreads(false);
  ownsTrace_ = true;
}

void HeadlessRunner::DeliverDueEvents() {
  // The frame about to run: its number and the unscaled time it reaches.
  const int32_t frame = Time::frameCount() + 1;
  const double time = Time::unscaledTimeAsDouble() + static_cast<double>(frameTime_);
  // The releases of last frame's clicks come first.
  for (const Vector2& at : std::exchange(pendingReleases_, {})) {
    InputEvent up;
    up.type = InputEvent::Type::PointerUp;
    up.position = at;
    Input::QueueEvent(up);
  }
  // Scans the whole script because events need not be sorted by time or frame.
  for (size_t i = 0; i < script_.events.size(); ++i) {
    if (delivered_[i]) continue;
    const ScriptedInputEvent& e = script_.events[i];
    // The <= delivers an event whose frame has already passed at the next step instead of losing
    // it.
    const bool due = e.frame >= 0 ? e.frame <= frame : e.time <= time + kTimeEpsilon;
    if (!due) continue;
    // Marked before dispatch, so a click that finds no target is logged once and not retried.
    delivered_[i] = true;
    switch (e.kind) {
      case ScriptedInputEvent::Kind::Input:
        Input::QueueEvent(e.input);
        break;
      case ScriptedInputEvent::Kind::Pause:
        pendingPauses_.push_back(true);
        break;
      case ScriptedInputEvent::Kind::Resume:
        pendingPauses_.push_back(false);
        break;
      case ScriptedInputEvent::Kind::Click:
        Click(i, e.object);
        break;
    }
  }
}

void HeadlessRunner::Step() {
  DeliverDueEvents();
  Engine::Frame(frameTime_);
  ++framesRun_;
  if (ownsTrace_) {
    if (std::string error = Trace::WriteError(); !error.empty()) throw std::runtime_error(error);
  }
}

void HeadlessRunner::CloseTrace() {
  if (!ownsTrace_) return;
  // Given up before the possible throw, so the destructor does not close the trace a second time.
  ownsTrace_ = false;
  Trace::Close();
  if (std::string error = Trace::WriteError(); !error.empty()) throw std::runtime_error(error);
}

void HeadlessRunner::Run(int32_t frames) {
  for (int32_t i = 0; i < frames; ++i) Step();
}
