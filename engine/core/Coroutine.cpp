// Step routines: the coroutine promise and the scheduler that resumes them
// once per frame after Update.
#include "engine/core/Coroutine.h"

#include <algorithm>

#include "engine/core/EngineState.h"
#include "engine/core/Time.h"
#include "engine/log/Checks.h"
#include "engine/log/Debug.h"

using namespace engine_detail;

namespace engine_detail {

RoutineFrame::~RoutineFrame() { DestroyFrame(); }

// A coroutine may be destroyed only while suspended, so a frame whose body is running is skipped
// here and AdvanceRoutine calls this again once resume() returns. Clearing the handle makes
// repeated calls, including the one from the destructor, do nothing.
void RoutineFrame::DestroyFrame() {
  if (handle && !executing) {
    handle.destroy();
    handle = {};
  }
}

// Runs before the body does. The shared RoutineFrame becomes the owner of the coroutine, and since
// initial_suspend suspends, no line of the body executes until AdvanceRoutine first resumes it.
IEnumerator RoutinePromise::get_return_object() {
  auto frame = std::make_shared<RoutineFrame>();
  frame->handle = std::coroutine_handle<RoutinePromise>::from_promise(*this);
  return IEnumerator(std::move(frame));
}

std::suspend_always RoutinePromise::yield_value(std::nullptr_t) noexcept {
  wait = WaitNextFrame{};
  return {};
}
std::suspend_always RoutinePromise::yield_value(WaitForSeconds w) noexcept {
  // Stores an absolute deadline instead of a countdown: yielding 0.5 s at time 10.0 gives until =
  // 10.5, and the first step that sees a time of at least 10.5 resumes the routine.
  wait = WaitScaled{Time::timeAsDouble() + static_cast<double>(w.seconds)};
  return {};
}
std::suspend_always RoutinePromise::yield_value(WaitForSecondsRealtime w) noexcept {
  wait = WaitRealtime{Time::realtimeSinceStartupAsDouble() + static_cast<double>(w.seconds)};
  return {};
}
std::suspend_always RoutinePromise::yield_value(WaitUntil w) noexcept {
  // The flag is the predicate result that keeps the routine waiting: false here, true for
  // WaitWhile, so IsReady can serve both with one comparison.
  wait = WaitPredicate{std::move(w.predicate), false};
  return {};
}
std::suspend_always RoutinePromise::yield_value(WaitWhile w) noexcept {
  wait = WaitPredicate{std::move(w.predicate), true};
  return {};
}
std::suspend_always RoutinePromise::yield_value(IEnumerator child) noexcept {
  // Only records the child and keeps its frame alive. AdvanceRoutine starts it after the parent
  // has suspended.
  wait = WaitRoutine{EngineAccess::frame(child)};
  return {};
}
std::suspend_always RoutinePromise::yield_value(Coroutine other) noexcept {
  wait = WaitCoroutine{std::move(other)};
  return {};
}

void ResetRoutines() {
  CoreState& core = Core();
  // Taken out of the shared list first, because destroying a frame runs the destructors of its
  // locals, and those could reach core.routines during the loop.
  std::vector<std::shared_ptr<RoutineRun>> routines = std::move(core.routines);
  core.routines.clear();
  for (auto& run : routines) EngineAccess::FinishRoutine(*run);
}

}  // namespace engine_detail

bool Coroutine::IsRunning() const { return run_ != nullptr && !run_->finished; }

bool IEnumerator::IsRunning() const { return frame_ != nullptr && frame_->started && !frame_->finished; }
bool IEnumerator::IsDone() const { return frame_ != nullptr && frame_->finished; }

// Ends a run once, whichever path gets here first. The flag is set before any frame is destroyed,
// so a nested call returns at once and the host's routineCount_ drops exactly once per run.
void EngineAccess::FinishRoutine(RoutineRun& run) {
  if (run.finished) return;
  run.finished = true;
  for (auto& frame : run.stack) {
    frame->finished = true;
    frame->DestroyFrame();  // an executing frame is destroyed when it yields back
  }
  if (run.root) run.root->finished = true;
  if (Script* host = run.host.Get()) --host->routineCount_;
}

namespace {

bool IsReady(const Wait& wait) {
  if (std::holds_alternative<WaitNextFrame>(wait)) return true;
  if (const auto* w = std::get_if<WaitScaled>(&wait)) return Time::timeAsDouble() >= w->until;
  if (const auto* w = std::get_if<WaitRealtime>(&wait))
    return Time::realtimeSinceStartupAsDouble() >= w->until;
  if (const auto* w = std::get_if<WaitPredicate>(&wait)) {
    if (!w->predicate) return true;
    // WaitUntil (whileTrue false) is ready when the predicate gives true, WaitWhile (whileTrue
    // true) when it gives false.
    return w->predicate() != w->whileTrue;
  }
  // An empty Coroutine is not running, so yielding the result of a declined StartCoroutine does
  // not block the routine.
  if (const auto* w = std::get_if<WaitCoroutine>(&wait)) return !w->other.IsRunning();
  return false;  // WaitRoutine: the child is on top of the stack
}

}  // namespace

// Resumes the innermost routine of `run` (when `first`, without looking at a
// wait: StartCoroutine runs the body at once) and follows nested routines
// until one of them waits.
void EngineAccess::AdvanceRoutine(const std::shared_ptr<RoutineRun>& run, bool first) {
  bool resumeNow = first;
  while (!run->finished) {
    // Checked on each turn of the loop, since the body resumed in the previous turn may have
    // destroyed the host.
    if (!run->host) {
      FinishRoutine(*run);
      return;
    }
    // This copy keeps the frame object alive while the stack changes below. The promise lives
    // inside the coroutine itself, so it must not be touched after DestroyFrame.
    std::shared_ptr<RoutineFrame> top = run->stack.back();
    RoutinePromise& promise = top->handle.promise();
    if (!resumeNow) {
      if (!IsReady(promise.wait)) return;
    }
    resumeNow = false;
    promise.wait = WaitNextFrame{};
    top->executing = true;
    // A raised depth keeps FlushDeadIfIdle from deleting objects that the body destroys while it
    // is still running.
    ++Core().callbackDepth;
    top->handle.resume();
    --Core().callbackDepth;
    top->executing = false;

    // FinishRoutine had to skip this frame while it was executing and now returns early if the run
    // is already finished, hence the separate DestroyFrame.
    if (run->finished || run->stopped) {  // stopped (or host ended) from inside
      FinishRoutine(*run);
      top->DestroyFrame();
      return;
    }
    // Must come before the done() test: a coroutine that threw is also done, and would otherwise
    // pass for a normal return and resume its parent. An error ends the whole stack; it is not
    // rethrown into the parent.
    if (promise.error) {
      std::string message = "unknown exception";
      try {
        std::rethrow_exception(promise.error);
      } catch (const std::exception& e) {
        message = e.what();
      } catch (...) {
      }
      Script* host = run->host.Get();
      Debug::LogError("Exception in a step routine of " +
                      (host != nullptr ? host->ToString() : std::string("?")) + ": " + message);
      FinishRoutine(*run);
      return;
    }
    if (top->handle.done()) {
      top->finished = true;
      top->DestroyFrame();
      run->stack.pop_back();
      if (run->stack.empty()) {
        FinishRoutine(*run);
        return;
      }
      resumeNow = true;  // the parent goes on in the same step
      continue;
    }
    if (auto* nested = std::get_if<WaitRoutine>(&promise.wait)) {
      std::shared_ptr<RoutineFrame> child = nested->child;
      if (child == nullptr || !child->handle || child->started) {
        Debug::LogError(
            "A step routine yielded a routine that is empty or already started; it is treated as ended.");
        resumeNow = true;
        continue;
      }
      // Set before the child runs, so yielding the same routine a second time is caught by the
      // test above.
      child->started = true;
      run->stack.push_back(std::move(child));
      resumeNow = true;
      continue;
    }
    // A routine started in Update of frame 7 that yields there gets yieldFrame 7, so StepRoutines
    // passes over it in frame 7 and considers it from frame 8.
    run->yieldFrame = Time::frameCount();
    return;
  }
}

void EngineAccess::StepRoutines() {
  CoreState& core = Core();
  // Routines started during this pass are appended beyond count and wait for the next frame.
  // Finished ones stay in the list until CompactLists, so the indexes hold.
  const size_t count = core.routines.size();
  const int32_t frame = Time::frameCount();
  for (size_t i = 0; i < count; ++i) {
    // A copy, not a reference, because a routine that starts another can make the vector
    // reallocate.
    std::shared_ptr<RoutineRun> run = core.routines[i];
    if (run->finished) continue;
    Script* host = run->host.Get();
    if (host == nullptr || !host->gameObjectRef().activeInHierarchy()) {
      FinishRoutine(*run);
      continue;
    }
    if (run->yieldFrame >= frame) continue;  // yielded during this frame
    AdvanceRoutine(run, false);
  }
}

void EngineAccess::StopRoutinesOf(Script& host) {
  if (host.routineCount_ <= 0) return;
  const Handle<Script> handle(&host);
  for (auto& run : Core().routines) {
    if (run->finished || run->host != handle) continue;
    run->stopped = true;
    FinishRoutine(*run);
  }
}

Coroutine Script::StartCoroutine(IEnumerator routine) {
  std::shared_ptr<RoutineFrame> frame = EngineAccess::frame(routine);
  Check::Argument(frame != nullptr && frame->handle,
                  [&] { return "StartCoroutine on " + ToString() + ": the routine is empty"; });
  Check::State(!frame->started,
               [&] { return "StartCoroutine on " + ToString() + ": the routine was already started"; });
  // Whether the host is active is not always the caller's to know (a parent
  // may have been switched off): declined, not thrown.
  if (engineDestroyed() || !gameObjectRef().activeInHierarchy() || gameObjectRef().isTemplate()) {
    Check::Decline("StartCoroutine on " + ToString() +
                   ": the object is inactive, so the routine was not started.");
    return {};
  }
  frame->started = true;
  auto run = std::make_shared<RoutineRun>();
  run->host = Handle<Script>(this);
  run->root = frame;
  run->stack.push_back(frame);
  ++routineCount_;
  // Listed before the first step, so a StopAllCoroutines call made by the body itself finds this
  // run. The body may also end during that step, in which case the returned Coroutine is non-empty
  // but not running.
  Core().routines.push_back(run);
  EngineAccess::AdvanceRoutine(run, true);
  return EngineAccess::MakeCoroutine(run);
}

void Script::StopCoroutine(const Coroutine& routine) {
  const std::shared_ptr<RoutineRun>& run = EngineAccess::run(routine);
  if (run == nullptr || run->finished || run->host != Handle<Script>(this)) return;
  run->stopped = true;
  EngineAccess::FinishRoutine(*run);
}

// Matches only the routine that was passed to StartCoroutine; a nested child is not a root and so
// is not found here.
void Script::StopCoroutine(const IEnumerator& routine) {
  const std::shared_ptr<RoutineFrame> frame = EngineAccess::frame(routine);
  if (frame == nullptr) return;
  const Handle<Script> self(this);
  for (auto& run : engine_detail::Core().routines) {
    if (run->finished || run->root != frame || run->host != self) continue;
    run->stopped = true;
    EngineAccess::FinishRoutine(*run);
  }
}

void Script::StopAllCoroutines() { EngineAccess::StopRoutinesOf(*this); }
