/*
 * Render target made of an RGBA8 colour and a depth-stencil renderbuffer, multisampled on request.
 * A frame goes Bind, draw, then either BlitToDefault for a window or ReadPixels for an image in
 * memory. Multisampled pixels cannot be read back directly, so a second, single-sampled
 * framebuffer receives the averaged colour first. Each call needs the GL context that created the
 * objects to be current, and the calls differ in which framebuffer they leave bound.
 */
#include "engine/gfx/GlFrameBuffer.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/gfx/GlApi.h"
#include "engine/resources/Texture2D.h"

namespace {

// Judges whatever is bound to GL_FRAMEBUFFER, so call it while the framebuffer in question is
// still bound.
void CheckComplete(const char* what) {
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    throw std::runtime_error(std::string("GlFrameBuffer: ") + what + " framebuffer is incomplete (status " +
                             std::to_string(status) + ")");
  }
}

}  // namespace

GlFrameBuffer::GlFrameBuffer(int32_t width, int32_t height, int32_t samples)
    : width_(width), height_(height), samples_(samples > 1 ? samples : 0) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
  if (width < 1 || height < 1 || width > largest || height > largest) {
    throw std::invalid_argument("GlFrameBuffer: size " + std::to_string(width) + " x " +
                                std::to_string(height) + " is outside 1 ... " + std::to_string(largest) +
                                " pixels");
  }
  if (samples_ > 0) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Lowers the request to what the driver offers: 8 with a maximum of 4 becomes 4. A maximum of
    // 1 gives 0, which also skips the resolve framebuffer.
    if (samples_ > maxSamples) samples_ = maxSamples > 1 ? maxSamples : 0;
  }
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  // A sample count of 0 makes this call allocate plain single-sampled storage, so one path serves
  // both cases.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  // Must use the same sample count as the colour buffer, or the framebuffer is incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  CheckComplete("the");
  // Colour alone is enough here, since Resolve copies no depth or stencil.
  if (samples_ > 0) {
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glGenRenderbuffers(1, &resolveColour_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColour_);
    CheckComplete("the resolve");
  }
  // Leaves the default framebuffer bound, so drawing into this target needs Bind first.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// GL ignores zero names when deleting, so no branch on samples_ is needed. GameWindow makes its
// context current before it destroys its target for this reason.
GlFrameBuffer::~GlFrameBuffer() {
  const GLuint renderbuffers[] = {colour_, depth_, resolveColour_};
  glDeleteRenderbuffers(3, renderbuffers);
  const GLuint framebuffers[] = {fbo_, resolveFbo_};
  glDeleteFramebuffers(2, framebuffers);
}

void GlFrameBuffer::Bind() {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  // The viewport is context state, not part of the framebuffer, so it has to be set again along
  // with the binding.
  glViewport(0, 0, width_, height_);
}

void GlFrameBuffer::BindDefault() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

void GlFrameBuffer::BlitToDefault() {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Source and destination rectangles are equal because a multisampled blit may not scale.
  // GameWindow::Render therefore rebuilds the target whenever the drawable size changes.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlFrameBuffer::Resolve() {
  // Without multisampling fbo_ is itself readable, and ReadPixels takes it as the source.
  if (samples_ <= 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

std::shared_ptr<Texture2D> GlFrameBuffer::ReadPixels() {
  GLuint source = fbo_;
  if (samples_ > 0) {
    Resolve();
    source = resolveFbo_;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  // Keeps GL from padding rows, so that the stride is exactly width * 4 bytes as computed below.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  std::vector<uint8_t> bottomUp(row * static_cast<std::size_t>(height_));
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  // Rebinds the target for both reading and drawing, so rendering can continue into it after a
  // readback.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);

  auto image = std::make_shared<Texture2D>(width_, height_);
  // GL rows start at the bottom; images here start at the top.
  for (int32_t y = 0; y < height_; ++y) {
    // Flips the rows: with a height of 4, image row 0 comes from GL row 3 and image row 3 from GL
    // row 0.
    const uint8_t* src = bottomUp.data() + row * static_cast<std::size_t>(height_ - 1 - y);
    for (int32_t x = 0; x < width_; ++x) {
      const uint8_t* p = src + static_cast<std::size_t>(x) * 4;
      image->SetPixel32(x, y, Color32{p[0], p[1], p[2], p[3]});
    }
  }
  return image;
}
