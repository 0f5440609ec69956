/*
 * Ties a context, a renderer and a multisampled target together so that a frame can be drawn and
 * read back without a window. Rendering binds the context, fits the target to the screen, then
 * draws; capturing adds the read-back. The target is made by the first render, not at creation.
 */
#include "engine/gfx/OffscreenRenderer.h"

#include "engine/core/Screen.h"
#include "engine/gfx/GlApi.h"
#include "engine/resources/Texture2D.h"

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Create(std::string& error, int32_t samples) {
  std::unique_ptr<OffscreenRenderer> result(new OffscreenRenderer());
  result->context_ = OffscreenContext::Create(error);
  if (!result->context_) return nullptr;
  // The renderer reports failure by throwing, which is turned into the error string here; the
  // context made above goes with the result.
  try {
    result->renderer_ = std::make_unique<GlRenderer>();
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  result->samples_ = samples;
  return result;
}

OffscreenRenderer::~OffscreenRenderer() {
  // GL objects go before their context.
  if (context_) context_->MakeCurrent();
  target_.reset();
  renderer_.reset();
}

void OffscreenRenderer::EnsureSize() {
  const int32_t w = Screen::width(), h = Screen::height();
  if (!target_ || target_->width() != w || target_->height() != h) {
    // The old target is freed first, so two full-size targets never exist at once.
    target_.reset();
    target_ = std::make_unique<GlFrameBuffer>(w, h, samples_);
  }
}

void OffscreenRenderer::Render() {
  context_->MakeCurrent();
  EnsureSize();
  target_->Bind();
  renderer_->RenderFrame(target_->width(), target_->height());
}

void OffscreenRenderer::Resolve() {
  if (target_) target_->Resolve();
}

void OffscreenRenderer::Finish() { glFinish(); }

std::shared_ptr<Texture2D> OffscreenRenderer::Capture() {
  Render();
  return target_->ReadPixels();
}
