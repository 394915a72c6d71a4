// sdl_backend.cpp -- the host over SDL2: one window, its events, the keyboard
// and mouse, the clock, message boxes and 16-bit presentation.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/host/backend.h"
#include "platform/host/keys.h"

namespace {

class TSdlBackend : public THostBackend {
public:
    ~TSdlBackend() override {
        CloseWindow();
        if (mStarted) SDL_Quit();
    }

    bool Init() override {
        // Key and mouse state must follow the window's own events, even when
        // SDL is told to run without a real display.
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            snprintf(mError, sizeof mError, "no display available (%s)", SDL_GetError());
            return false;
        }
        mStarted = true;
        // SDL falls back to an invisible driver when there is no display; a
        // person would then wait for a window that never comes.  Only an
        // explicit request (tests, SDL_VIDEODRIVER=dummy) may run that way.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (driver && (!asked || !*asked) &&
            (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0)) {
            snprintf(mError, sizeof mError, "no display found (set DISPLAY, or run under Xvfb)");
            return false;
        }
        mStart = SDL_GetTicks64();
        return true;
    }

    const char* LastError() const override { return mError; }

    bool OpenWindow(const char* title, int width, int height, bool fullscreen) override {
        CloseWindow();
        Uint32 flags = SDL_WINDOW_SHOWN;
        if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        mWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width, height, flags);
        if (!mWindow) {
            snprintf(mError, sizeof mError, "%s", SDL_GetError());
            return false;
        }
        mWidth = width;
        mHeight = height;
        mActive = true;
        return true;
    }

    void CloseWindow() override {
        if (mTexture) SDL_DestroyTexture(mTexture);
        if (mRenderer) SDL_DestroyRenderer(mRenderer);
        if (mWindow) SDL_DestroyWindow(mWindow);
        mTexture = nullptr;
        mRenderer = nullptr;
        mWindow = nullptr;
    }

    bool HasWindow() const override { return mWindow != nullptr; }

    void Pump() override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT: mQuit = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) mQuit = true;
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) mActive = true;
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) mActive = false;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                int code = host_KeyCodeFromScancode(e.key.keysym.scancode);
                if (code) mKeys[code] = e.type == SDL_KEYDOWN ? 0x80 : 0;
                break;
            }
            case SDL_MOUSEMOTION:
                mMouse.x = e.motion.x;
                mMouse.y = e.motion.y;
                mMoveX += e.motion.xrel;
                mMoveY += e.motion.yrel;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                uint16_t v = e.type == SDL_MOUSEBUTTONDOWN ? 1 : 0;
                if (e.button.button == SDL_BUTTON_LEFT) mMouse.left = v;
                else if (e.button.button == SDL_BUTTON_RIGHT) mMouse.right = v;
                else if (e.button.button == SDL_BUTTON_MIDDLE) mMouse.middle = v;
                break;
            }
            case SDL_MOUSEWHEEL: mMouse.wheel += e.wheel.y; break;
            default: break;
            }
        }
    }

    void KeyboardState(unsigned char state[256]) override { memcpy(state, mKeys, 256); }

    void MouseState(HostMouse* mouse) override {
        *mouse = mMouse;
        mouse->dx = mMoveX;
        mouse->dy = mMoveY;
        mMoveX = mMoveY = 0;
        mMouse.wheel = 0;
    }

    uint32_t TickCount() override { return uint32_t(SDL_GetTicks64() - mStart); }

    void MessageBox(const char* caption, const char* text, HostBoxKind kind) override {
        Uint32 flags = kind == HOST_BOX_ERROR     ? SDL_MESSAGEBOX_ERROR
                       : kind == HOST_BOX_WARNING ? SDL_MESSAGEBOX_WARNING
                                                  : SDL_MESSAGEBOX_INFORMATION;
        fprintf(stderr, "%s: %s\n", caption, text);
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && strcmp(driver, "dummy") != 0 && strcmp(driver, "offscreen") != 0)
            SDL_ShowSimpleMessageBox(flags, caption, text, mWindow);
    }

    void Present16(const uint16_t* pixels, int pitch, int width, int height, bool is555) override {
        if (!mWindow) return;
        if (!mRenderer) {
            mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_PRESENTVSYNC);
            if (!mRenderer) mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE);
            if (!mRenderer) return;
            SDL_RenderSetLogicalSize(mRenderer, width, height);
        }
        Uint32 format = is555 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
        if (!mTexture || format != mTextureFormat || width != mTexWidth || height != mTexHeight) {
            if (mTexture) SDL_DestroyTexture(mTexture);
            mTexture = SDL_CreateTexture(mRenderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
            mTextureFormat = format;
            mTexWidth = width;
            mTexHeight = height;
            if (!mTexture) return;
        }
        SDL_UpdateTexture(mTexture, nullptr, pixels, pitch * 2);
        SDL_RenderClear(mRenderer);
        SDL_RenderCopy(mRenderer, mTexture, nullptr, nullptr);
        SDL_RenderPresent(mRenderer);
        // Per-frame effects were timed against a 60 Hz display: without vsync
        // the frame is held back to that pace.
        Uint64 now = SDL_GetTicks64();
        if (mLastPresent && now - mLastPresent < 16) SDL_Delay(Uint32(16 - (now - mLastPresent)));
        mLastPresent = SDL_GetTicks64();
    }

private:
    bool mStarted = false;
    Uint64 mLastPresent = 0;
    Uint64 mStart = 0;
    char mError[256] = "";
    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    SDL_Texture* mTexture = nullptr;
    Uint32 mTextureFormat = 0;
    int mTexWidth = 0, mTexHeight = 0;
    int mWidth = 0, mHeight = 0;
    unsigned char mKeys[256] = {};
    HostMouse mMouse{};
    int32_t mMoveX = 0, mMoveY = 0;
};

}  // namespace

THostBackend* host_NewSdlBackend() { return new TSdlBackend; }
