// An offscreen render target: a framebuffer object with an RGBA8 colour
// buffer and a 24-bit depth / 8-bit stencil buffer, multisampled or not.
// Needs a current GL context (OffscreenContext, or a window's); create, use
// and destroy it with that context current.
#pragma once

#include <cstdint>
#include <memory>

class Texture2D;

class GlFrameBuffer {
 public:
  // width and height in pixels, 1 ... the driver's largest renderbuffer size
  // (std::invalid_argument otherwise). samples 0 or 1: no multisampling.
  GlFrameBuffer(int32_t width, int32_t height, int32_t samples = 0);
  ~GlFrameBuffer();
  GlFrameBuffer(const GlFrameBuffer&) = delete;
  GlFrameBuffer& operator=(const GlFrameBuffer&) = delete;

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }

  // Makes this the draw target, with a viewport of the whole buffer.
  void Bind();
  // Back to the default framebuffer (the window's, if any).
  static void BindDefault();

  // Resolves multisampling into the single-sampled copy that ReadPixels
  // reads (nothing to do without multisampling): what a finished frame needs.
  void Resolve();

  // Copies the colour (resolving multisampling) to the default framebuffer,
  // which must have the same size; leaves the default framebuffer bound.
  void BlitToDefault();

  // The pixels as an image, rows from the top down (as Texture2D stores
  // them), resolving multisampling first.
  std::shared_ptr<Texture2D> ReadPixels();

 private:
  int32_t width_;
  int32_t height_;
  int32_t samples_;
  unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
  unsigned resolveFbo_ = 0, resolveColour_ = 0;  // multisampled only
};
