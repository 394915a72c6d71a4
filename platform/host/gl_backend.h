// gl_backend.h -- what each back end of the GL surface provides behind
// gl_surface.h: a context made current, its entry points, and the frame's
// way to the screen.  The off-screen target is shared code (gl_surface.cpp).
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The framebuffer-object calls the target needs, from the back end's loader.
struct HostGlFbo {
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer;
};

// Reads the bound read framebuffer's width x height RGB pixels, rows top
// first, whatever the pack alignment was.
void hostGl_ReadRgb(int width, int height, std::vector<uint8_t>* out);

class THostGlBackend {
public:
    virtual ~THostGlBackend() = default;
    // Makes a context current; false with a reason in error.
    virtual bool MakeContext(char* error, size_t size) = 0;
    virtual void* ProcAddress(const char* name) = 0;
    // The frame is finished in the target: show it.  window, when not null,
    // takes what was drawn into the window before the buffers change.
    virtual void Present(const HostGlFbo& fbo, GLuint target, int width, int height,
                         std::vector<uint8_t>* window, int* windowWidth, int* windowHeight) = 0;
    virtual void DestroyContext() = 0;
};

THostGlBackend* hostGl_NewSdlBackend();
THostGlBackend* hostGl_NewEglBackend();
