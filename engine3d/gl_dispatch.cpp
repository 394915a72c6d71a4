// gl_dispatch.cpp -- the table that sends every call straight to the real GL
// library and the host's GL surface (the batching layer, gl_batch.cpp, is
// the table at start).
#include "engine3d/gl_dispatch.h"

#include "platform/host/gl_surface.h"

GlTargetBits gl_HostTargetBits() {
    HostGlBits b = hostGl_TargetBits();
    return {b.red, b.green, b.blue, b.alpha, b.depth};
}

namespace {

constexpr GlDispatch kLibrary = {
    hostGl_Open,
    hostGl_Close,
    hostGl_IsOpen,
    hostGl_Swap,
    gl_HostTargetBits,
    glBegin,
    glEnd,
    glVertex3f,
    glTexCoord4f,
    glColor3f,
    glColor4f,
    glEnable,
    glDisable,
    glBindTexture,
    glGenTextures,
    glDeleteTextures,
    glPrioritizeTextures,
    glTexImage2D,
    glTexParameteri,
    glTexEnvi,
    glDepthFunc,
    glClearDepth,
    glCullFace,
    glPolygonMode,
    glAlphaFunc,
    glBlendFunc,
    glHint,
    glMatrixMode,
    glLoadIdentity,
    glScalef,
    glTranslatef,
    glViewport,
    glClearColor,
    glClear,
    glFogi,
    glFogf,
    glFogfv,
    glFlush,
    glGetString,
    glPixelStorei,
    glGetTexLevelParameteriv,
    glGetTexImage,
};

}  // namespace

void gl_UseDirectLibrary() { gGl = kLibrary; }
