// gl_surface.cpp -- the GL surface's shared half: the back end for the
// host's kind, the off-screen target every frame is drawn into, and the
// captures.
//
// Both back ends draw into a framebuffer object rather than the window or
// an EGL surface: its format is exactly what is asked for (RGB, no alpha,
// depth 16) on every driver, where a window's visual may add alpha.
#include "platform/host/gl_surface.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/host/gl_backend.h"
#include "platform/host/host.h"
#include "platform/host/pointer_map.h"

namespace {

// The state is one Surface, sGl, and a non-null backend is what counts as open. Opening gets a
// context from the back end, loads the framebuffer calls through it and builds the target with
// them; closing deletes the target's objects while the context still exists, then drops the
// context. Each swap reads the target back if asked, hands it to the back end to show and binds it
// again for the next frame. The capture switches and captured pixels live in the same struct but
// outlast a close.
struct Surface {
    std::unique_ptr<THostGlBackend> backend;
    HostGlFbo fbo{};
    GLuint target = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
    bool capture = false;
    bool captureWindow = false;
    std::vector<uint8_t> captured;
    int capturedWidth = 0, capturedHeight = 0;
    std::vector<uint8_t> window;
    int windowWidth = 0, windowHeight = 0;
};
Surface sGl;
char sError[256] = "";

template <typename Fn>
bool Load(Fn* fn, const char* name) {
    *fn = reinterpret_cast<Fn>(sGl.backend->ProcAddress(name));
    return *fn != nullptr;
}

// The chain stops at the first call not found, leaving the later pointers null; hostGl_Close
// therefore tests BindFramebuffer before using it.
bool LoadFbo() {
    HostGlFbo& f = sGl.fbo;
    return Load(&f.GenFramebuffers, "glGenFramebuffers") &&
           Load(&f.DeleteFramebuffers, "glDeleteFramebuffers") &&
           Load(&f.BindFramebuffer, "glBindFramebuffer") &&
           Load(&f.GenRenderbuffers, "glGenRenderbuffers") &&
           Load(&f.DeleteRenderbuffers, "glDeleteRenderbuffers") &&
           Load(&f.BindRenderbuffer, "glBindRenderbuffer") &&
           Load(&f.RenderbufferStorage, "glRenderbufferStorage") &&
           Load(&f.FramebufferRenderbuffer, "glFramebufferRenderbuffer") &&
           Load(&f.CheckFramebufferStatus, "glCheckFramebufferStatus") &&
           Load(&f.BlitFramebuffer, "glBlitFramebuffer");
}

// Each name goes straight into sGl, so hostGl_Close can delete them when the completeness check
// fails. The framebuffer stays bound on return.
bool MakeTarget(int width, int height) {
    HostGlFbo& f = sGl.fbo;
    f.GenRenderbuffers(1, &sGl.colour);
    f.BindRenderbuffer(GL_RENDERBUFFER, sGl.colour);
    f.RenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, width, height);
    f.GenRenderbuffers(1, &sGl.depth);
    f.BindRenderbuffer(GL_RENDERBUFFER, sGl.depth);
    f.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    f.GenFramebuffers(1, &sGl.target);
    f.BindFramebuffer(GL_FRAMEBUFFER, sGl.target);
    f.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sGl.colour);
    f.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sGl.depth);
    // Draw and read buffer belong to the bound framebuffer object, so they are set after the bind.
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    return f.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

void hostGl_ReadRgb(int width, int height, std::vector<uint8_t>* out) {
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // Rows must be packed: at alignment 4 a 5-pixel row of 15 bytes would take 16, and the read
    // would overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const size_t row = size_t(width) * 3;
    std::vector<uint8_t> bottomUp(row * size_t(height));
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    out->resize(bottomUp.size());
    // GL returns the bottom row first; with height 480, output row 0 comes from row 479.
    for (int y = 0; y < height; ++y)
        memcpy(out->data() + size_t(y) * row, bottomUp.data() + size_t(height - 1 - y) * row, row);
}

bool hostGl_Open(int width, int height) {
    // An open surface is closed even if the new request is then turned down.
    hostGl_Close();
    sError[0] = 0;
    if (width <= 0 || height <= 0) {
        snprintf(sError, sizeof sError, "bad target size %d x %d", width, height);
        return false;
    }
    if (!host_IsInitialised()) {
        snprintf(sError, sizeof sError, "no host");
        return false;
    }
    if (host_HasPresentation()) {
        snprintf(sError, sizeof sError, "the window still holds its 2D presentation");
        return false;
    }
    sGl.backend.reset(host_Kind() == HOST_SDL ? hostGl_NewSdlBackend() : hostGl_NewEglBackend());
    if (!sGl.backend->MakeContext(sError, sizeof sError)) {
        // Both back ends leave no context behind when MakeContext fails, so dropping the object is
        // enough.
        sGl.backend.reset();
        return false;
    }
    if (!LoadFbo()) {
        snprintf(sError, sizeof sError, "the driver has no framebuffer objects");
        // Closing leaves sError alone, so the reason written above survives.
        hostGl_Close();
        return false;
    }
    if (!MakeTarget(width, height)) {
        snprintf(sError, sizeof sError, "the driver refuses a %d x %d RGB target with depth 16",
                 width, height);
        hostGl_Close();
        return false;
    }
    sGl.width = width;
    sGl.height = height;
    return true;
}

void hostGl_Close() {
    if (!sGl.backend) return;
    HostGlFbo& f = sGl.fbo;
    if (f.BindFramebuffer) f.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // A non-zero name means LoadFbo succeeded, so the delete calls are loaded.
    if (sGl.target) f.DeleteFramebuffers(1, &sGl.target);
    if (sGl.colour) f.DeleteRenderbuffers(1, &sGl.colour);
    if (sGl.depth) f.DeleteRenderbuffers(1, &sGl.depth);
    sGl.target = sGl.colour = sGl.depth = 0;
    sGl.backend->DestroyContext();
    sGl.backend.reset();
    sGl.fbo = HostGlFbo{};
    sGl.width = sGl.height = 0;
}

bool hostGl_IsOpen() { return sGl.backend != nullptr; }

// On false the outputs are left unwritten.
bool hostGl_PictureSize(int32_t* width, int32_t* height) {
    if (!sGl.backend || sGl.width <= 0 || sGl.height <= 0) return false;
    *width = sGl.width;
    *height = sGl.height;
    return true;
}
const char* hostGl_LastError() { return sError; }

HostGlBits hostGl_TargetBits() {
    HostGlBits bits{};
    if (!sGl.backend) return bits;
    // GL answers the bit queries for the bound framebuffer; the target stays bound afterwards.
    // When closed, all bits are 0.
    sGl.fbo.BindFramebuffer(GL_FRAMEBUFFER, sGl.target);
    glGetIntegerv(GL_RED_BITS, &bits.red);
    glGetIntegerv(GL_GREEN_BITS, &bits.green);
    glGetIntegerv(GL_BLUE_BITS, &bits.blue);
    glGetIntegerv(GL_ALPHA_BITS, &bits.alpha);
    glGetIntegerv(GL_DEPTH_BITS, &bits.depth);
    return bits;
}

void* hostGl_ProcAddress(const char* name) {
    return sGl.backend ? sGl.backend->ProcAddress(name) : nullptr;
}

void hostGl_Swap() {
    if (!sGl.backend) return;
    HostGlFbo& f = sGl.fbo;
    glFinish();
    if (sGl.capture) {
        f.BindFramebuffer(GL_READ_FRAMEBUFFER, sGl.target);
        hostGl_ReadRgb(sGl.width, sGl.height, &sGl.captured);
        sGl.capturedWidth = sGl.width;
        sGl.capturedHeight = sGl.height;
    }
    // A null window pointer tells the back end to skip the window read-back; the EGL one ignores
    // it either way.
    sGl.backend->Present(f, sGl.target, sGl.width, sGl.height,
                         sGl.captureWindow ? &sGl.window : nullptr, &sGl.windowWidth,
                         &sGl.windowHeight);
    // The SDL back end leaves the window as the draw framebuffer, so without this the next frame
    // would miss the target.
    f.BindFramebuffer(GL_FRAMEBUFFER, sGl.target);
}

void hostGl_SetCapture(bool on) { sGl.capture = on; }

// The reference is to the live buffer, which the next capturing swap overwrites; copy it to keep a
// frame.
const std::vector<uint8_t>& hostGl_Captured(int* width, int* height) {
    *width = sGl.capturedWidth;
    *height = sGl.capturedHeight;
    return sGl.captured;
}

void hostGl_SetCaptureWindow(bool on) { sGl.captureWindow = on; }

const std::vector<uint8_t>& hostGl_CapturedWindow(int* width, int* height) {
    *width = sGl.windowWidth;
    *height = sGl.windowHeight;
    return sGl.window;
}
