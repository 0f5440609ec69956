/*
 * Hooks into the frame loop and writes selected frames as numbered images. Construction checks the
 * arguments, makes the folder and obtains the renderer before hooking in, so the callback always
 * has what it needs. The GL context is held only during a capture and released after it. One
 * failed write stops recording for good.
 */
#include "engine/gfx/ScreenshotRecorder.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "engine/core/Time.h"
#include "engine/gfx/OffscreenRenderer.h"
#include "engine/gfx/PngWriter.h"
#include "engine/log/Debug.h"
#include "engine/resources/Texture2D.h"

ScreenshotRecorder::ScreenshotRecorder(std::string folder, int32_t every)
    : folder_(std::move(folder)), every_(every) {
  if (every < 1)
    throw std::invalid_argument("screenshots: every must be at least 1 frame, got " + std::to_string(every));
  if (folder_.empty()) throw std::invalid_argument("screenshots: no folder given");
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec || !std::filesystem::is_directory(folder_)) {
    throw std::runtime_error("screenshots: cannot make the folder " + folder_ +
                             (ec ? ": " + ec.message() : ""));
  }
  std::string error;
  offscreen_ = OffscreenRenderer::Create(error);
  if (!offscreen_) throw std::runtime_error("screenshots: " + error);
  offscreen_->context().Release();  // a window may draw with its own context between shots
  // Late in the Render phase, after whatever else draws in it.
  hook_ = ScopedHook(
      FramePhase::Render, "screenshots", [this] { OnRender(); }, 1000);
}

ScreenshotRecorder::~ScreenshotRecorder() {
  // The hook goes first because its callback uses the renderer freed next.
  hook_ = ScopedHook();
  offscreen_.reset();  // frees its GL objects and releases its context
}

// Six digits are a minimum width: frame 42 gives frame_000042.png, while frame 1234567 keeps all
// seven digits.
std::string ScreenshotRecorder::PathFor(int32_t frame) const {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06d.png", frame);
  return (std::filesystem::path(folder_) / name).string();
}

void ScreenshotRecorder::OnRender() {
  const int32_t frame = Time::frameCount();
  // With every_ at 30, frame 31 gives 30 % 30 = 0 and is written, and frame 32 gives 1 and is
  // skipped. The constructor's check keeps the divisor from being zero.
  if (failed_ || (frame - 1) % every_ != 0) return;
  const auto image = offscreen_->Capture();
  offscreen_->context().Release();
  std::string error;
  if (!PngWriter::Write(*image, PathFor(frame), error)) {
    failed_ = true;
    Debug::LogError("screenshots stop: " + error);
    return;
  }
  ++written_;
}
