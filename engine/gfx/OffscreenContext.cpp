/*
 * Builds the GL context in stages, each needing the one before: client extensions, platform
 * display, initialisation, display extensions, API choice, context creation and a first bind. A
 * stage that fails writes its reason into the caller's string and yields null. The finished object
 * holds the display and context handles, which binding, releasing and destruction all use. Binding
 * works on the calling thread's state, so a caller that releases the context must make it current
 * again before any GL call.
 */
#include "engine/gfx/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

#include "engine/gfx/GlApi.h"

namespace {

// Matches whole names in a space-separated list, because a plain substring search would also
// accept a longer name. Looking for "EGL_A" in "EGL_AB EGL_A" finds the first hit followed by 'B',
// rejects it and goes on to the second. A null list counts as having no extensions.
bool HasExtension(const char* list, const char* name) {
  if (list == nullptr) return false;
  const std::size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  }
  return false;
}

// eglGetError also resets the stored error, so this must run straight after the failing call,
// before any other EGL call.
std::string EglErrorText(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " failed (EGL error " + code + ")";
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string& error) {
  // Asked without a display, this lists what the EGL library itself offers, and it may be null.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless missing)";
    return nullptr;
  }
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay == nullptr) {
    error = "EGL has no eglGetPlatformDisplayEXT";
    return nullptr;
  }
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) {
    error = EglErrorText("eglGetPlatformDisplayEXT(surfaceless)");
    return nullptr;
  }
  EGLint major = 0, minor = 0;
  if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
    error = EglErrorText("eglInitialize");
    return nullptr;
  }
  const char* displayExtensions = eglQueryString(display, EGL_EXTENSIONS);
  if (!HasExtension(displayExtensions, "EGL_KHR_surfaceless_context") ||
      !HasExtension(displayExtensions, "EGL_KHR_no_config_context")) {
    error = "EGL cannot make a context without a surface or config";
    return nullptr;
  }
  // The API binding is per thread and starts as OpenGL ES, so without this call the context
  // created below would not be a desktop OpenGL one.
  if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
    error = EglErrorText("eglBindAPI(OpenGL)");
    return nullptr;
  }
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                               3,
                               EGL_CONTEXT_MINOR_VERSION,
                               3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               EGL_NONE};
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) {
    error = EglErrorText("eglCreateContext(OpenGL 3.3 core)");
    return nullptr;
  }
  // From here the object owns the context, so the early return after a failed bind destroys it
  // through the destructor. The error text is built before that cleanup makes further EGL calls.
  std::unique_ptr<OffscreenContext> result(new OffscreenContext());
  result->display_ = display;
  result->context_ = context;
  if (!result->MakeCurrent()) {
    error = EglErrorText("eglMakeCurrent(no surface)");
    return nullptr;
  }
  return result;
}

OffscreenContext::~OffscreenContext() {
  if (display_ == nullptr) return;
  // A context that is still current is only marked for deletion, so it is unbound first.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_ != nullptr) eglDestroyContext(display_, context_);
  // The display is never terminated: EGL displays are process-wide, so
  // terminating would end every other live context on it.
  eglReleaseThread();
}

bool OffscreenContext::MakeCurrent() {
  return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

void OffscreenContext::Release() { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }

// Describes whichever context is current, not necessarily this one. A null answer becomes an empty
// string.
std::string OffscreenContext::rendererName() const {
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return text != nullptr ? text : "";
}
