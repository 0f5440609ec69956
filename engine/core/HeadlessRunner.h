// Runs the engine without a window, frame by frame, with a fixed frame time:
// tests step it one frame at a time, the `scindra --headless` program runs N
// frames. Input comes from an InputScript; the trace (Trace.h) can be opened
// through the runner. Two runs with the same script, frame time and scene give
// the same trace byte for byte.
//
//   HeadlessRunner runner;                 // 1/60 s per frame
//   runner.SetInputScript(InputScript::Load("swipe.json"));
//   runner.OpenTrace("out.jsonl");
//   runner.Run(600);
//
// The runner does not Reset the engine (the caller decides what is loaded);
// it sets Application::isHeadless. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/InputScript.h"

class HeadlessRunner {
 public:
  static constexpr float kDefaultFrameTime = 1.0f / 60.0f;

  // frameTimeSeconds must be finite and > 0 (std::invalid_argument).
  explicit HeadlessRunner(float frameTimeSeconds = kDefaultFrameTime);
  ~HeadlessRunner();
  HeadlessRunner(const HeadlessRunner&) = delete;
  HeadlessRunner& operator=(const HeadlessRunner&) = delete;

  void SetInputScript(InputScript script);
  // Opens the trace file (Trace::OpenFile, which refuses a path naming one of
  // `inputs`); closed by CloseTrace or the runner's destructor. Lines logged
  // by other threads (cut workers) are left out of it, so that the same
  // script gives the same trace. Once the trace cannot be written, Step
  // throws std::runtime_error naming the file.
  void OpenTrace(const std::string& path, const std::vector<std::string>& inputs = {});
  // Closes the trace; std::runtime_error when any of it could not be written.
  void CloseTrace();

  // One frame: queues this frame's scripted events, then Engine::Frame.
  void Step();
  void Run(int32_t frames);

  // Where a scripted "click" presses: the screen pixel of the object named
  // `name`, or nothing with the reason in `error`. The UI module installs its
  // finder when an EventSystem is enabled (process-wide; nullptr removes it).
  using ClickTargetFinder =
      std::function<std::optional<Vector2>(const std::string& name, std::string& error)>;
  static void SetClickTargetFinder(ClickTargetFinder finder);

  float frameTime() const { return frameTime_; }
  int32_t framesRun() const { return framesRun_; }

 private:
  void DeliverDueEvents();
  void Click(size_t index, const std::string& object);

  float frameTime_;
  int32_t framesRun_ = 0;
  InputScript script_;
  std::vector<bool> delivered_;
  // Pause and resume take effect at the Input point of their frame.
  std::vector<bool> pendingPauses_;
  // Releases of scripted clicks, sent the frame after their press.
  std::vector<Vector2> pendingReleases_;
  ScopedHook pauseHook_;
  bool ownsTrace_ = false;
};
