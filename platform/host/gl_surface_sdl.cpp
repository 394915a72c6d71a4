// gl_surface_sdl.cpp -- the GL surface on the program's window: an SDL
// context on it, and each frame copied from the target into the window,
// scaled with its 4:3 shape kept and bars of black around it.
#include <SDL2/SDL.h>

#include <cstdio>

#include "platform/host/gl_backend.h"
#include "platform/host/host.h"
#include "platform/host/pointer_map.h"
#include "platform/host/show_gate.h"

namespace {

class TSdlGl : public THostGlBackend {
public:
    bool MakeContext(char* error, size_t size) override {
        mWindow = static_cast<SDL_Window*>(host_WindowHandle());
        if (!mWindow) {
            snprintf(error, size, "no window to draw on");
            return false;
        }
        mContext = SDL_GL_CreateContext(mWindow);
        if (!mContext) {
            snprintf(error, size, "no GL context on the window (%s)", SDL_GetError());
            return false;
        }
        SDL_GL_MakeCurrent(mWindow, mContext);
        // Without vsync the frame is held to the 60 Hz pace by hand.
        mVsync = SDL_GL_SetSwapInterval(1) == 0;
        return true;
    }

    void* ProcAddress(const char* name) override { return SDL_GL_GetProcAddress(name); }

    void Present(const HostGlFbo& fbo, GLuint target, int width, int height,
                 std::vector<uint8_t>* window, int* windowWidth, int* windowHeight) override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(mWindow, &w, &h);
        // The largest rectangle of the target's shape that fits, centred:
        // the mouse's window pixels are mapped back through the same one.
        const HostFit fit = host_FitPicture(w, h, width, height);
        const int dx = fit.x, dy = fit.y, dw = fit.width, dh = fit.height;

        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        fbo.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDrawBuffer(GL_BACK);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        fbo.BindFramebuffer(GL_READ_FRAMEBUFFER, target);
        fbo.BlitFramebuffer(0, 0, width, height, dx, dy, dx + dw, dy + dh, GL_COLOR_BUFFER_BIT,
                            dw == width && dh == height ? GL_NEAREST : GL_LINEAR);
        if (window) {
            fbo.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            glReadBuffer(GL_BACK);
            hostGl_ReadRgb(w, h, window);
            *windowWidth = w;
            *windowHeight = h;
            fbo.BindFramebuffer(GL_READ_FRAMEBUFFER, target);
            glReadBuffer(GL_COLOR_ATTACHMENT0);
        }
        SDL_GL_SwapWindow(mWindow);
        // The 2D screens' last frame is no longer what the window shows.
        hostShow_Invalidate();
        if (!mVsync) {
            Uint64 now = SDL_GetTicks64();
            if (mLast && now - mLast < 16) SDL_Delay(Uint32(16 - (now - mLast)));
        }
        mLast = SDL_GetTicks64();
    }

    void DestroyContext() override {
        if (!mContext) return;
        SDL_GL_MakeCurrent(mWindow, nullptr);
        SDL_GL_DeleteContext(mContext);
        mContext = nullptr;
    }

private:
    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
    bool mVsync = false;
    Uint64 mLast = 0;
};

}  // namespace

THostGlBackend* hostGl_NewSdlBackend() { return new TSdlGl; }
