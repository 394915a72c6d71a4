// sdl_backend.cpp -- the host over SDL2: one window, its events, the keyboard,
// mouse and first joystick, the clock, message boxes and the presentation of
// 16-bit and desktop images, scaled to the window.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host/backend.h"
#include "platform/host/fullscreen_check.h"
#include "platform/host/keys.h"
#include "platform/host/pointer_map.h"
#include "platform/host/show_gate.h"
#include "platform/host/window.h"

namespace {

// SDL cannot tell how much video memory is free; images live in system
// memory anyway, so every listed mode fits.
constexpr uint32_t kAssumedVideoMemory = 256u << 20;

class TSdlBackend : public THostBackend {
public:
    ~TSdlBackend() override {
        CloseWindow();
        if (mJoystick) SDL_JoystickClose(mJoystick);
        if (mStarted) SDL_Quit();
    }

    bool Init() override {
        // Key and mouse state must follow the window's own events, even when
        // SDL is told to run without a real display.
        // SIGTERM and SIGINT are the program's own (host_signals.cpp): SDL's
        // handlers would only queue a quit event that a message box never
        // reads.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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
        // A joystick is a bonus: without the subsystem the game still runs.
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0 && SDL_NumJoysticks() > 0)
            mJoystick = SDL_JoystickOpen(0);
        mStart = SDL_GetTicks64();
        return true;
    }

    const char* LastError() const override { return mError; }

    bool OpenWindow(const char* title, int width, int height, bool fullscreen) override {
        CloseWindow();
        // OpenGL-capable from the start: the battle makes its context on
        // this same window once the 2D presentation is released.
        Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL;
        if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        mWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width, height, flags);
        if (!mWindow) {
            snprintf(mError, sizeof mError, "%s", SDL_GetError());
            return false;
        }
        mFullscreen.Reset();
        if (fullscreen) mFullscreen.Ask();
        return true;
    }

    void CloseWindow() override {
        mFullscreen.Reset();
        ReleasePresentation();
        if (mWindow) SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
    }

    bool HasWindow() const override { return mWindow != nullptr; }
    bool IsMinimised() const override {
        return mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) != 0;
    }
    void* WindowHandle() override { return mWindow; }

    HostRect ClientScreenRect() override {
        if (!mWindow) return {};
        int x, y, w, h;
        SDL_GetWindowPosition(mWindow, &x, &y);
        SDL_GetWindowSize(mWindow, &w, &h);
        return {x, y, x + w, y + h};
    }

    void Pump(bool) override {
        CheckFullscreen();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT: hostEvent_Window(WIN_CLOSE, 0); break;
            case SDL_WINDOWEVENT: Window(e.window.event); break;
            case SDL_RENDER_DEVICE_RESET:
                // Every texture and the renderer itself are gone.
                ReleasePresentation();
                hostEvent_Window(WIN_RENDER_RESET, 0);
                break;
            case SDL_RENDER_TARGETS_RESET: hostEvent_Window(WIN_RENDER_RESET, 0); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;
                int code = host_KeyCodeFromScancode(e.key.keysym.scancode);
                if (code) hostEvent_Key(code, e.type == SDL_KEYDOWN);
                break;
            }
            case SDL_MOUSEMOTION: {
                // The 2D presentation's renderer maps the window into its
                // image itself; the battle's picture is mapped here.
                int32_t pw, ph, ww, wh;
                if (BattlePicture(&pw, &ph, &ww, &wh)) mPointer.Move(e.motion.x, e.motion.y, ww, wh, pw, ph);
                else hostEvent_MouseMove(e.motion.x, e.motion.y, e.motion.xrel, e.motion.yrel);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                switch (e.button.button) {
                case SDL_BUTTON_LEFT: hostEvent_Button(0, down); break;
                case SDL_BUTTON_RIGHT: hostEvent_Button(1, down); break;
                case SDL_BUTTON_MIDDLE: hostEvent_Button(2, down); break;
                case SDL_BUTTON_X1: hostEvent_Button(3, down); break;
                default: break;
                }
                break;
            }
            case SDL_MOUSEWHEEL: {
                int32_t y = e.wheel.y;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
                hostEvent_Wheel(y);
                break;
            }
            case SDL_JOYAXISMOTION:
                if (mJoystick && e.jaxis.which == SDL_JoystickInstanceID(mJoystick))
                    hostEvent_JoyAxis(e.jaxis.axis, e.jaxis.value);
                break;
            case SDL_JOYBUTTONDOWN:
            case SDL_JOYBUTTONUP:
                if (mJoystick && e.jbutton.which == SDL_JoystickInstanceID(mJoystick))
                    hostEvent_JoyButton(e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
                break;
            default: break;
            }
        }
    }

    void Window(Uint8 event) {
        switch (event) {
        case SDL_WINDOWEVENT_CLOSE: hostEvent_Window(WIN_CLOSE, 0); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            hostEvent_Window(WIN_SETFOCUS, 0);
            hostEvent_Window(WIN_ACTIVATE, 1);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            hostEvent_Window(WIN_ACTIVATE, 0);
            hostEvent_Window(WIN_KILLFOCUS, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED: hostEvent_Window(WIN_MINIMISE, 0); break;
        case SDL_WINDOWEVENT_RESTORED:
            hostShow_Invalidate();
            hostEvent_Window(WIN_ACTIVATE, 1);
            break;
        // Uncovered: what it last showed goes out again at once, for a
        // window without the focus draws no frame of its own.
        case SDL_WINDOWEVENT_EXPOSED:
            hostShow_Invalidate();
            ShowAgain();
            break;
        // The window lost what it showed: the next frame goes out even
        // when its pixels are the last ones sent.
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED: hostShow_Invalidate(); break;
        default: break;
        }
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

    bool HasJoystick() override { return mJoystick != nullptr; }
    void Joystick(HostJoystick* joystick) override {
        if (!mJoystick) return;
        SDL_JoystickUpdate();
        joystick->x = SDL_JoystickGetAxis(mJoystick, 0);
        joystick->y = SDL_JoystickGetAxis(mJoystick, 1);
        int buttons = std::min(SDL_JoystickNumButtons(mJoystick), 32);
        for (int b = 0; b < buttons; ++b)
            joystick->buttons[b] = SDL_JoystickGetButton(mJoystick, b) ? 0x80 : 0;
    }

    void SetCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

    void SetArrowCursor() override {
        if (!mArrow) mArrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        if (mArrow) SDL_SetCursor(mArrow);
    }

    void WarpCursor(int32_t x, int32_t y) override {
        if (!mWindow) return;
        int32_t pw, ph, ww, wh;
        if (BattlePicture(&pw, &ph, &ww, &wh)) {
            int32_t px, py;
            if (mPointer.Warp(x, y, ww, wh, pw, ph, &px, &py)) SDL_WarpMouseInWindow(mWindow, px, py);
            return;
        }
        int wx = x, wy = y;
        if (mRenderer) {
            SDL_RenderLogicalToWindow(mRenderer, float(x), float(y), &wx, &wy);
        }
        SDL_WarpMouseInWindow(mWindow, wx, wy);
    }

    int ModeCount() override {
        ListModes();
        return int(mModes.size());
    }
    bool Mode(int index, HostMode* mode) override {
        ListModes();
        if (index < 0 || index >= int(mModes.size())) return false;
        *mode = mModes[size_t(index)];
        return true;
    }

    void Desktop(HostMode* mode) override {
        SDL_DisplayMode dm;
        if (SDL_GetDesktopDisplayMode(0, &dm) != 0) {
            *mode = {800, 600, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0};
            return;
        }
        mode->width = uint32_t(dm.w);
        mode->height = uint32_t(dm.h);
        // The images we show are 16-bit or 32-bit xRGB whatever the screen.
        if (SDL_BYTESPERPIXEL(dm.format) == 2) {
            mode->bitsPerPixel = 16;
            int bpp;
            Uint32 r, g, b, a;
            SDL_PixelFormatEnumToMasks(dm.format, &bpp, &r, &g, &b, &a);
            *mode = {mode->width, mode->height, 16, r, g, b, a};
        } else {
            *mode = {mode->width, mode->height, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0};
        }
    }

    uint32_t FreeVideoMemory() override { return kAssumedVideoMemory; }
    int32_t ImagePitch(uint32_t width, uint32_t bitsPerPixel) override {
        return int32_t(width * bitsPerPixel / 8);
    }

    bool CreatePresentation() override {
        if (mRenderer) return true;
        if (!mWindow) return false;
        hostShow_Invalidate();
        mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!mRenderer) mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE);
        return mRenderer != nullptr;
    }

    void ReleasePresentation() override {
        hostShow_Reset();
        if (mTexture) SDL_DestroyTexture(mTexture);
        if (mRenderer) SDL_DestroyRenderer(mRenderer);
        mTexture = nullptr;
        mRenderer = nullptr;
        mTexWidth = mTexHeight = 0;
    }

    bool HasPresentation() const override { return mRenderer != nullptr; }

    void Show(const HostImage* image, bool is555, const HostRect& rect) override {
        if (!mRenderer) return;
        int width = rect.right - rect.left, height = rect.bottom - rect.top;
        Uint32 format = image->bitsPerPixel == 32 ? SDL_PIXELFORMAT_RGB888
                        : is555                   ? SDL_PIXELFORMAT_RGB555
                                                  : SDL_PIXELFORMAT_RGB565;
        if (!mTexture || format != mTextureFormat || width != mTexWidth || height != mTexHeight) {
            if (mTexture) SDL_DestroyTexture(mTexture);
            mTexture = SDL_CreateTexture(mRenderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
            mTextureFormat = format;
            mTexWidth = width;
            mTexHeight = height;
            if (!mTexture) return;
            SDL_RenderSetLogicalSize(mRenderer, width, height);
            hostShow_Invalidate();
        }
        // A still screen draws the same pixels every pass: those already
        // on show are not sent through the renderer again.
        if (!hostShow_Changed(image, is555, rect)) return;
        const uint8_t* first = image->pixels + size_t(rect.top) * size_t(image->pitch) +
                               size_t(rect.left) * (image->bitsPerPixel / 8);
        SDL_UpdateTexture(mTexture, nullptr, first, image->pitch);
        ShowAgain();
        // Per-frame effects were timed against a 60 Hz display: without vsync
        // the frame is held back to that pace.
        Uint64 now = SDL_GetTicks64();
        if (mLastPresent && now - mLastPresent < 16) SDL_Delay(Uint32(16 - (now - mLastPresent)));
        mLastPresent = SDL_GetTicks64();
    }

    void ImageGone(const HostImage*) override { hostShow_Invalidate(); }

    // The texture of the last 2D frame shown, presented again.
    void ShowAgain() {
        if (!mRenderer || !mTexture) return;
        SDL_RenderClear(mRenderer);
        SDL_RenderCopy(mRenderer, mTexture, nullptr, nullptr);
        SDL_RenderPresent(mRenderer);
    }

private:
    // A full-screen request the display did not carry out: SDL still
    // reports the desktop's size, so the window is taken out of full screen
    // and given, in SDL's eyes, the size it really has.  The presentation,
    // the GL surface and the mouse all go by SDL's size from then on.
    void CheckFullscreen() {
        if (!mWindow || !mFullscreen.Pending()) return;
        int reportedW = 0, reportedH = 0, realW = 0, realH = 0;
        SDL_GetWindowSize(mWindow, &reportedW, &reportedH);
        if (!hostSdl_RealWindowSize(mWindow, &realW, &realH)) {
            mFullscreen.Reset();
            return;
        }
        if (!mFullscreen.Refused(reportedW, reportedH, realW, realH, TickCount())) return;
        SDL_SetWindowFullscreen(mWindow, 0);
        SDL_SetWindowSize(mWindow, realW, realH);
        mPointer.Reset();
        hostShow_Invalidate();
        // What was shown before went out for the size the window never
        // took; a still screen (a menu drawn once) would keep that until
        // it drew again.
        ShowAgain();
    }

    // The battle's picture and the window's size while the GL surface shows
    // it; false (and the mouse's last place forgotten) otherwise.
    bool BattlePicture(int32_t* pw, int32_t* ph, int32_t* ww, int32_t* wh) {
        if (!mWindow || mRenderer || !hostGl_PictureSize(pw, ph)) {
            mPointer.Reset();
            return false;
        }
        int w = 0, h = 0;
        SDL_GetWindowSize(mWindow, &w, &h);
        *ww = w, *wh = h;
        return w > 0 && h > 0;
    }

    THostPointerMap mPointer;
    THostFullscreenCheck mFullscreen;
    // The screen's sizes as 16-bit 565 modes, largest first as SDL lists
    // them, each size once, with the two the game asks for always there.
    void ListModes() {
        if (mListed) return;
        mListed = true;
        auto add = [this](uint32_t w, uint32_t h) {
            for (const HostMode& m : mModes)
                if (m.width == w && m.height == h) return;
            mModes.push_back({w, h, 16, 0xF800, 0x07E0, 0x001F, 0});
        };
        int n = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < n; ++i) {
            SDL_DisplayMode dm;
            if (SDL_GetDisplayMode(0, i, &dm) == 0 && dm.w > 0 && dm.h > 0)
                add(uint32_t(dm.w), uint32_t(dm.h));
        }
        add(800, 600);
        add(640, 480);
    }

    bool mStarted = false;
    Uint64 mLastPresent = 0;
    Uint64 mStart = 0;
    char mError[256] = "";
    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    SDL_Texture* mTexture = nullptr;
    SDL_Cursor* mArrow = nullptr;
    SDL_Joystick* mJoystick = nullptr;
    Uint32 mTextureFormat = 0;
    int mTexWidth = 0, mTexHeight = 0;
    bool mListed = false;
    std::vector<HostMode> mModes;
};

}  // namespace

THostBackend* host_NewSdlBackend() { return new TSdlBackend; }

bool hostSdl_RealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && strcmp(driver, "dummy") != 0 && strcmp(driver, "offscreen") != 0;
}
