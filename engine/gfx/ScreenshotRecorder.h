// Writes the frames of a run as PNG files, so that any run (a headless
// scripted one too) can be looked at: every `every`-th frame (frames 1,
// 1 + every, ...) is rendered offscreen at the screen's size at the Render
// point of the frame and written as DIR/frame_000001.png (the frame number,
// Time::frameCount, six digits).
//
// The folder is created if needed. A frame that cannot be written is logged
// as an error and recording stops (a full disk is not retried 600 times).
//
// Main thread only; the recorder owns its GL context (an OffscreenRenderer),
// or draws with a renderer given to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Engine.h"

class OffscreenRenderer;

class ScreenshotRecorder {
 public:
  // Throws std::invalid_argument for every < 1, std::runtime_error when the
  // folder cannot be made or no offscreen GL context is available.
  ScreenshotRecorder(std::string folder, int32_t every);
  ~ScreenshotRecorder();
  ScreenshotRecorder(const ScreenshotRecorder&) = delete;
  ScreenshotRecorder& operator=(const ScreenshotRecorder&) = delete;

  int32_t framesWritten() const { return written_; }
  bool failed() const { return failed_; }
  // The file a frame goes to.
  std::string PathFor(int32_t frame) const;

  OffscreenRenderer& offscreen() { return *offscreen_; }

 private:
  void OnRender();

  std::string folder_;
  int32_t every_;
  int32_t written_ = 0;
  bool failed_ = false;
  std::unique_ptr<OffscreenRenderer> offscreen_;
  ScopedHook hook_;
};
