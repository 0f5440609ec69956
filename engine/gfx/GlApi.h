// The OpenGL 3.3 core entry points, linked directly through libglvnd's
// libOpenGL (GL_GLEXT_PROTOTYPES): the same calls work under an EGL context
// (offscreen) and under SDL's GLX or EGL window context, because glvnd
// dispatches to whichever context is current. Internal to engine/gfx.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
