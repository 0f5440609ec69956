// Renders frames with no window: an OffscreenContext, a GlFrameBuffer the
// size of the screen (Screen::width x height, 4 x multisampled) and a
// GlRenderer, read back as images. Headless screenshots, tests and the
// benchmark use it.
//
//   std::string error;
//   auto offscreen = OffscreenRenderer::Create(error);   // nullptr + reason if no GL
//   std::shared_ptr<Texture2D> frame = offscreen->Capture();
//
// Main thread only (the GL context is current on the creating thread).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/gfx/GlFrameBuffer.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/OffscreenContext.h"

class Texture2D;

class OffscreenRenderer {
 public:
  static std::unique_ptr<OffscreenRenderer> Create(std::string& error, int32_t samples = 4);
  ~OffscreenRenderer();

  GlRenderer& renderer() { return *renderer_; }
  OffscreenContext& context() { return *context_; }

  // Draws the frame as the screen shows it now (every camera, then the UI)
  // at the screen's size, without reading it back.
  void Render();
  // Resolves the drawn frame's multisampling (Capture does it itself): the
  // whole of a frame's drawing, for timing it.
  void Resolve();
  // Waits until the GPU (or llvmpipe's threads) has finished every drawing
  // command, so that a frame's cost can be timed.
  void Finish();
  // Render, then the pixels (rows from the top).
  std::shared_ptr<Texture2D> Capture();

 private:
  OffscreenRenderer() = default;
  void EnsureSize();

  std::unique_ptr<OffscreenContext> context_;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<GlFrameBuffer> target_;
  int32_t samples_ = 4;
};
