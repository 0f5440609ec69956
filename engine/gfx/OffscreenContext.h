// An OpenGL 3.3 core context with no window and no display server: EGL on
// Mesa's surfaceless platform (EGL_MESA_platform_surfaceless), made current
// without any surface. Draw into a GlFrameBuffer (an FBO) and read it back.
// This is what headless screenshots and the renderer's tests use.
//
// One context per thread at a time; create, use and destroy it on one thread.
#pragma once

#include <memory>
#include <string>

class OffscreenContext {
 public:
  // Creates the context and makes it current on the calling thread. Returns
  // nullptr with the reason in `error` when EGL, the surfaceless platform or
  // a 3.3 core context is not available on this machine.
  static std::unique_ptr<OffscreenContext> Create(std::string& error);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  // Makes the context current again (after another context was used).
  bool MakeCurrent();
  // Leaves the thread with no current context, so that a window's context
  // (GLX or EGL, through libglvnd) can be made current next.
  void Release();
  // "llvmpipe (LLVM 15.0.6, 256 bits)" and the like.
  std::string rendererName() const;

 private:
  OffscreenContext() = default;
  void* display_ = nullptr;  // EGLDisplay
  void* context_ = nullptr;  // EGLContext
};
