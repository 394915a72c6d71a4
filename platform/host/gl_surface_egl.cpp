// gl_surface_egl.cpp -- the GL surface without a display: an EGL context on
// Mesa's surfaceless platform, made current with no surface at all, so no X
// server is needed.  Frames stay in the off-screen target.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <vector>

#include "platform/host/gl_backend.h"

namespace {

EGLint Attrib(EGLDisplay display, EGLConfig config, EGLint name) {
    EGLint value = 0;
    eglGetConfigAttrib(display, config, name, &value);
    return value;
}

class TEglGl : public THostGlBackend {
public:
    bool MakeContext(char* error, size_t size) override {
        auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getDisplay) {
            snprintf(error, size, "EGL has no platform displays");
            return false;
        }
        mDisplay = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (mDisplay == EGL_NO_DISPLAY || !eglInitialize(mDisplay, &major, &minor)) {
            snprintf(error, size, "no surfaceless EGL display (error 0x%x)", unsigned(eglGetError()));
            mDisplay = EGL_NO_DISPLAY;
            return false;
        }
        if (!eglBindAPI(EGL_OPENGL_API)) {
            snprintf(error, size, "EGL offers no desktop OpenGL");
            DestroyContext();
            return false;
        }
        // Every configuration, matched by hand: eglChooseConfig puts deeper
        // colour first, and an 8-bit alpha channel would come before none.
        EGLint count = 0;
        eglGetConfigs(mDisplay, nullptr, 0, &count);
        std::vector<EGLConfig> configs(size_t(count > 0 ? count : 0));
        if (count > 0) eglGetConfigs(mDisplay, configs.data(), count, &count);
        EGLConfig chosen = nullptr;
        for (EGLConfig c : configs) {
            if (Attrib(mDisplay, c, EGL_RED_SIZE) == 8 && Attrib(mDisplay, c, EGL_GREEN_SIZE) == 8 &&
                Attrib(mDisplay, c, EGL_BLUE_SIZE) == 8 && Attrib(mDisplay, c, EGL_ALPHA_SIZE) == 0 &&
                Attrib(mDisplay, c, EGL_DEPTH_SIZE) == 16 &&
                (Attrib(mDisplay, c, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) != 0) {
                chosen = c;
                break;
            }
        }
        if (!chosen) {
            snprintf(error, size, "no EGL configuration of RGB 8 bits, no alpha, depth 16");
            DestroyContext();
            return false;
        }
        mContext = eglCreateContext(mDisplay, chosen, EGL_NO_CONTEXT, nullptr);
        if (mContext == EGL_NO_CONTEXT ||
            !eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, mContext)) {
            snprintf(error, size, "no surfaceless GL context (error 0x%x)", unsigned(eglGetError()));
            DestroyContext();
            return false;
        }
        return true;
    }

    void* ProcAddress(const char* name) override {
        return reinterpret_cast<void*>(eglGetProcAddress(name));
    }

    void Present(const HostGlFbo&, GLuint, int, int, std::vector<uint8_t>*, int*, int*) override {}

    void DestroyContext() override {
        if (mDisplay == EGL_NO_DISPLAY) return;
        eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (mContext != EGL_NO_CONTEXT) eglDestroyContext(mDisplay, mContext);
        // The display stays initialised for the process (EGL hands the same
        // one out again): terminating it unloads the driver, and the next
        // open would load it anew for every battle.
        eglReleaseThread();
        mContext = EGL_NO_CONTEXT;
        mDisplay = EGL_NO_DISPLAY;
    }

private:
    EGLDisplay mDisplay = EGL_NO_DISPLAY;
    EGLContext mContext = EGL_NO_CONTEXT;
};

}  // namespace

THostGlBackend* hostGl_NewEglBackend() { return new TEglGl; }
