// gl_dispatch.cpp -- the table filled from the real GL library and the
// host's GL surface.
#include "engine3d/gl_dispatch.h"

#include "platform/host/gl_surface.h"

namespace {

GlTargetBits HostBits() {
    HostGlBits b = hostGl_TargetBits();
    return {b.red, b.green, b.blue, b.alpha, b.depth};
}

constexpr GlDispatch kLibrary = {
    hostGl_Open,
    hostGl_Close,
    hostGl_IsOpen,
    hostGl_Swap,
    HostBits,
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

GlDispatch gGl = kLibrary;

void gl_UseLibrary() { gGl = kLibrary; }
