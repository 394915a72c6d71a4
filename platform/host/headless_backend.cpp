// headless_backend.cpp -- the scripted host without window, sound or screen:
// its images live in memory, and what it shows is kept for tests to read.
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/host/audio.h"
#include "platform/host/backend.h"
#include "platform/host/fullscreen_check.h"
#include "platform/host/headless.h"
#include "platform/host/host.h"
#include "platform/host/pointer_map.h"
#include "platform/host/window.h"

namespace {

// 32-bit xRGB narrowed to 565 for tests and pictures.
uint16_t Narrow(uint32_t p) {
    // Each channel drops its low bits and lands in its 565 place: 0x00FF8040 gives 0xF800 for red,
    // 0x0400 for green and 0x0008 for blue, together 0xFC08. The top byte is masked away.
    return uint16_t(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
}

// Its input goes through the hostEvent_ calls into the device state and message queue of host.cpp.
// Its members are public because the hostHeadless_ functions and host_BeginPass below work on its
// fields directly.
class THeadlessBackend : public THostBackend {
public:
    // The hook for a pass runs when the next one begins, so the last pass gets no call of its own,
    // only this one. host_Shutdown clears gHost after the delete, so the hook still runs with the
    // host counted as initialised.
    ~THeadlessBackend() override {
        if (mPassHook) mPassHook(kHeadlessRunEnded);
    }
    bool Init() override { return true; }
    const char* LastError() const override { return ""; }
    bool OpenWindow(const char*, int width, int height, bool fullscreen) override {
        mWindow = true;
        mMinimised = false;
        // A size set by hostHeadless_SetWindowSize wins over the one the program asks for, and
        // also rules out full screen below.
        mClientWidth = mSizedWidth > 0 ? mSizedWidth : width;
        mClientHeight = mSizedHeight > 0 ? mSizedHeight : height;
        mPointer.Reset();
        mFullscreen.Reset();
        mFullscreenWindow = fullscreen && mSizedWidth <= 0;
        if (mFullscreenWindow) {
            // As SDL does: the desktop's size reported at once, whether or
            // not the display carries the request out.
            mRealWidth = mRefuseFullscreen ? width : int32_t(mDesktop.width);
            mRealHeight = mRefuseFullscreen ? height : int32_t(mDesktop.height);
            mClientWidth = int32_t(mDesktop.width);
            mClientHeight = int32_t(mDesktop.height);
            // The client size is now the desktop's as claimed, the real size what the display has;
            // Pump asks the check about the two until it finds a refusal or the window goes.
            mFullscreen.Ask();
        }
        return true;
    }
    void CloseWindow() override {
        ReleasePresentation();
        mWindow = false;
        mFullscreen.Reset();
    }
    bool HasWindow() const override { return mWindow; }
    bool IsMinimised() const override { return mMinimised; }
    void* WindowHandle() override { return nullptr; }
    HostRect ClientScreenRect() override {
        return {mPlaceX, mPlaceY, mPlaceX + mClientWidth, mPlaceY + mClientHeight};
    }

    // The first pump of a pass, read or not, applies what the script holds for that pass. After
    // that only keyboard and mouse reads, which come with read true, move the input on.
    void Pump(bool read) override {
        // The back end's own check, as the SDL one makes it.
        if (mFullscreen.Refused(mClientWidth, mClientHeight, mRealWidth, mRealHeight, mClock)) {
            // The claimed size was not carried out, so the window falls back to the real one. The
            // pointer map starts afresh because it was working with the old size.
            mClientWidth = mRealWidth;
            mClientHeight = mRealHeight;
            mPointer.Reset();
        }
        // mPass counts passes begun, so the one running is mPass - 1: after the first
        // host_BeginPass mPass is 1 and the events of pass 0 are applied. Before that call the two
        // counters are both 0 and nothing is applied.
        if (mAppliedPass != mPass) {
            mAppliedPass = mPass;
            mReads = 0;
            mIdleReads = 0;
            // Events of one pass come out in the order they were added, which a multimap keeps for
            // equal keys. Only the running pass is looked up, so events of a pass that went by
            // without a pump stay unapplied.
            auto range = mScript.equal_range(mPass - 1);
            for (auto it = range.first; it != range.second; ++it) Apply(it->second);
            mScript.erase(range.first, range.second);
        }
        if (!read) return;
        // The first read of a pass sees just the events applied above; the second and later ones
        // take one step each. Keyboard and mouse reads share this count.
        if (++mReads == 1) return;
        auto steps = mSteps.find(mPass - 1);
        if (steps != mSteps.end() && !steps->second.empty()) {
            Apply(steps->second.front());
            steps->second.pop_front();
            mIdleReads = 0;
        } else if (++mIdleReads >= kHeadlessIdleReads) {
            // The idle count starts again with a new pass and with each step taken, so only a loop
            // that goes on reading inside one pass gets here. Ending the process turns an endless
            // wait into a failure that names the pass.
            fprintf(stderr,
                    "headless host: %u reads in pass %u with no input queued: the program "
                    "waits for input that the script never gives\n",
                    unsigned(kHeadlessIdleReads), unsigned(mPass == 0 ? 0 : mPass - 1));
            // host_Exit runs no destructors, so the pass hook does not get kHeadlessRunEnded on
            // this way out.
            host_Exit(3);
        }
    }

    uint32_t TickCount() override { return mClock; }

    void MessageBox(const char* caption, const char* text, HostBoxKind) override {
        fprintf(stderr, "%s: %s\n", caption, text);
        mBoxTexts.push_back(std::string(caption) + ": " + text);
        // The pointers are made anew for each box: push_back may move the strings, and the text of
        // a short string can move with its object.
        mBoxes.clear();
        for (const std::string& s : mBoxTexts) mBoxes.push_back(s.c_str());
    }

    bool HasJoystick() override { return mJoystick; }
    // Nothing to fetch: the scripted axes and buttons have already reached the device state
    // through hostEvent_JoyAxis and hostEvent_JoyButton.
    void Joystick(HostJoystick*) override {}

    void SetCursorVisible(bool visible) override { mCursorVisible = visible; }
    void SetArrowCursor() override {}
    // The program gives x and y in pixels of the picture. When the picture is scaled into a
    // window, the cursor is kept in window pixels (wx, wy) while the mouse state still gets the
    // picture's place. If the map's Warp returns false, the kept cursor stays where it was.
    void WarpCursor(int32_t x, int32_t y) override {
        int32_t pw, ph;
        if (PictureInWindow(&pw, &ph)) {
            int32_t wx, wy;
            if (mPointer.Warp(x, y, mClientWidth, mClientHeight, pw, ph, &wx, &wy)) mCursorX = wx, mCursorY = wy;
            hostEvent_MouseMove(x, y, 0, 0);
            return;
        }
        mCursorX = x;
        mCursorY = y;
        // As a window system's warp: the next read finds the cursor there,
        // with no motion.
        hostEvent_MouseMove(x, y, 0, 0);
    }

    int ModeCount() override { return int(mModes.size()); }
    bool Mode(int index, HostMode* mode) override {
        if (index < 0 || index >= int(mModes.size())) return false;
        *mode = mModes[size_t(index)];
        return true;
    }
    void Desktop(HostMode* mode) override { *mode = mDesktop; }
    uint32_t FreeVideoMemory() override { return mFreeVideoMemory; }
    int32_t ImagePitch(uint32_t width, uint32_t bitsPerPixel) override {
        // With a padding of 16 a 640 pixel wide 16-bit image has rows of 1296 bytes rather than
        // 1280, so code that steps by width instead of pitch goes astray.
        return int32_t(width * bitsPerPixel / 8) + mPitchPadding;
    }

    bool CreatePresentation() override {
        if (mPresentation) return true;
        if (mFailPresentation) return false;
        mPresentation = true;
        // Counted only when one is really made, as releases are only when one is really lost:
        // mMade - mReleased is 1 while a presentation exists and 0 otherwise.
        ++mMade;
        return true;
    }
    void ReleasePresentation() override {
        if (!mPresentation) return;
        mPresentation = false;
        ++mReleased;
    }
    bool HasPresentation() const override { return mPresentation; }

    // Only the pointer and the rectangle are kept. Until TakeFront copies the pixels, drawing into
    // the image still changes what will be read as shown.
    void Show(const HostImage* image, bool is555, const HostRect& rect) override {
        if (!mPresentation) return;
        ++mPresents;
        mShown = image;
        mShownRect = rect;
        mShownIs555 = is555;
        mFrontStale = true;
        if (mKeepFrames) {
            // A kept frame needs its pixels now, since the program may draw the next frame into
            // the same image.
            TakeFront();
            mFrames.push_back({mWidth, mHeight, mIs555, mFront});
        }
    }

    // host_DestroyImage calls this before it frees the pixels, the last moment at which they can
    // be copied. mFront then goes on holding the picture.
    void ImageGone(const HostImage* image) override {
        if (image == mShown) {
            TakeFront();
            mShown = nullptr;
        }
    }

    // The shown rectangle is copied only when somebody looks, so that a
    // present costs no more here than on a screen.
    void TakeFront() {
        // One copy per Show: later looks return the same pixels even if the image has been drawn
        // on since.
        if (!mFrontStale || !mShown) return;
        mFrontStale = false;
        const HostRect& r = mShownRect;
        mWidth = r.right - r.left;
        mHeight = r.bottom - r.top;
        // The 555 flag counts only for 16-bit images; 32-bit ones are narrowed to 565 below
        // whatever the caller said.
        mIs555 = mShownIs555 && mShown->bitsPerPixel == 16;
        // host_Show passes on only rectangles that are not empty and lie on the image, so both
        // sizes are above zero here and the reads below stay inside the pixels.
        mFront.resize(size_t(mWidth) * size_t(mHeight));
        const uint32_t bytes = mShown->bitsPerPixel / 8;
        for (int32_t y = 0; y < mHeight; ++y) {
            // Rows are pitch bytes apart, not width: with pitch 1296 and 2 bytes a pixel, left 10
            // and top 2 start at byte 2 x 1296 + 20 = 2612.
            const uint8_t* row = mShown->pixels + size_t(r.top + y) * size_t(mShown->pitch) +
                                 size_t(r.left) * bytes;
            uint16_t* out = &mFront[size_t(y) * size_t(mWidth)];
            if (bytes == 2) {
                memcpy(out, row, size_t(mWidth) * 2);
            } else {
                for (int32_t x = 0; x < mWidth; ++x) {
                    uint32_t p;
                    // Copied by memcpy because a padded pitch need not leave rows aligned for a
                    // 32-bit read.
                    memcpy(&p, row + size_t(x) * 4, 4);
                    out[x] = Narrow(p);
                }
            }
        }
    }

    void Apply(const HeadlessEvent& e) {
        switch (e.kind) {
        case HEADLESS_KEY_DOWN: hostEvent_Key(e.a, true); break;
        case HEADLESS_KEY_UP: hostEvent_Key(e.a, false); break;
        case HEADLESS_MOUSE_MOVE: {
            int32_t pw, ph;
            // With a scaled picture the script's place is in window pixels and the pointer map
            // turns it into the picture's. Otherwise the place is used as it is and the motion is
            // the distance from the last one: from 100 to 130 gives 30.
            if (PictureInWindow(&pw, &ph)) mPointer.Move(e.a, e.b, mClientWidth, mClientHeight, pw, ph);
            else hostEvent_MouseMove(e.a, e.b, e.a - mCursorX, e.b - mCursorY);
            mCursorX = e.a;
            mCursorY = e.b;
            break;
        }
        case HEADLESS_BUTTON_DOWN: hostEvent_Button(e.a, true); break;
        case HEADLESS_BUTTON_UP: hostEvent_Button(e.a, false); break;
        case HEADLESS_WHEEL: hostEvent_Wheel(e.a); break;
        case HEADLESS_CLOSE: hostEvent_Window(WIN_CLOSE, 0); break;
        case HEADLESS_ACTIVATE:
            if (e.a) {
                // Focus comes before activation, and on the way out deactivation before the loss
                // of focus, so the two sequences mirror each other.
                hostEvent_Window(WIN_SETFOCUS, 0);
                hostEvent_Window(WIN_ACTIVATE, 1);
            } else {
                hostEvent_Window(WIN_ACTIVATE, 0);
                hostEvent_Window(WIN_KILLFOCUS, 0);
            }
            break;
        // Events are stamped from this clock as they are applied, so those after this one in the
        // same pass carry the later time.
        case HEADLESS_CLOCK: mClock += uint32_t(e.a); break;
        case HEADLESS_MINIMISE:
            mMinimised = true;
            hostEvent_Window(WIN_MINIMISE, 0);
            break;
        case HEADLESS_RESTORE:
            mMinimised = false;
            hostEvent_Window(WIN_ACTIVATE, 1);
            break;
        case HEADLESS_RENDER_RESET:
            // The presentation is lost without the program's asking, yet counts as released. The
            // window stays, and the program has to create the presentation again before Show does
            // anything.
            if (mPresentation) {
                mPresentation = false;
                ++mReleased;
            }
            hostEvent_Window(WIN_RENDER_RESET, 0);
            break;
        case HEADLESS_JOY_AXIS: hostEvent_JoyAxis(e.a, e.b); break;
        case HEADLESS_JOY_BUTTON: hostEvent_JoyButton(e.a, e.b != 0); break;
        }
    }

    // With a window sized by the user, the picture on show (the battle's,
    // else the last 2D image) and its size: the script's places are then
    // window pixels.
    bool PictureInWindow(int32_t* width, int32_t* height) {
        // False means that places are taken as picture pixels without scaling. A window opened
        // full screen is scaled even when the script set no size.
        if ((mSizedWidth <= 0 || mSizedHeight <= 0) && !mFullscreenWindow) return false;
        if (hostGl_PictureSize(width, height)) return true;
        if (!mShown) {
            // With no picture there is nothing to map to, so the map must not carry its state over
            // to the next one.
            mPointer.Reset();
            return false;
        }
        *width = mShownRect.right - mShownRect.left;
        *height = mShownRect.bottom - mShownRect.top;
        return *width > 0 && *height > 0;
    }

    HeadlessPassHook mPassHook = nullptr;
    // Both 0 while the window takes the size the program asks for.
    int32_t mSizedWidth = 0, mSizedHeight = 0;
    THostPointerMap mPointer;
    // A window opened full screen: its size as the display has it, which a
    // refused request leaves at the size asked.
    bool mFullscreenWindow = false;
    bool mRefuseFullscreen = false;
    int32_t mRealWidth = 0, mRealHeight = 0;
    THostFullscreenCheck mFullscreen;
    bool mWindow = false;
    bool mMinimised = false;
    int32_t mClientWidth = 0, mClientHeight = 0;
    int32_t mPlaceX = 0, mPlaceY = 0;
    // Window pixels while a picture is scaled into the window, else picture pixels.
    int32_t mCursorX = 0, mCursorY = 0;
    bool mCursorVisible = true;
    bool mJoystick = false;
    uint32_t mClock = 0;
    uint32_t mClockPerPass = 0;
    // Passes begun, one more than the number of the pass that is running; mAppliedPass is its
    // value when the script was last applied.
    uint32_t mPass = 0;
    uint32_t mAppliedPass = 0;
    uint32_t mReads = 0;
    uint32_t mIdleReads = 0;
    // Keyed by pass number from 0, as mSteps is. These are applied together at the first pump of
    // the pass, the steps one for each later read.
    std::multimap<uint32_t, HeadlessEvent> mScript;
    std::map<uint32_t, std::deque<HeadlessEvent>> mSteps;
    std::vector<HostMode> mModes = {{640, 480, 16, 0xF800, 0x07E0, 0x001F, 0},
                                    {800, 600, 16, 0xF800, 0x07E0, 0x001F, 0},
                                    {1024, 768, 16, 0xF800, 0x07E0, 0x001F, 0}};
    HostMode mDesktop = {1024, 768, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0};
    uint32_t mFreeVideoMemory = 64u << 20;
    int32_t mPitchPadding = 0;
    bool mPresentation = false;
    bool mFailPresentation = false;
    uint32_t mMade = 0, mReleased = 0, mPresents = 0;
    // Borrowed from the program; ImageGone clears it before the image is freed.
    const HostImage* mShown = nullptr;
    HostRect mShownRect = {};
    bool mShownIs555 = false;
    bool mFrontStale = false;
    std::vector<uint16_t> mFront;
    int mWidth = 0, mHeight = 0;
    bool mIs555 = false;
    bool mKeepFrames = false;
    std::vector<HeadlessFrame> mFrames;
    // Holds the texts that the pointers in mBoxes lead into.
    std::vector<std::string> mBoxTexts;
    std::vector<const char*> mBoxes;
};

// Not the owner: host.cpp deletes the object through gHost and this pointer stays set, so it may
// be used only after host_IsInitialised and host_Kind have been checked.
THeadlessBackend* gHeadless = nullptr;

THeadlessBackend& Headless() {
    if (!gHeadless || host_Kind() != HOST_HEADLESS || !host_IsInitialised()) {
        fprintf(stderr, "headless host script used without the headless back end\n");
        host_Exit(2);
    }
    return *gHeadless;
}

}  // namespace

THostBackend* host_NewHeadlessBackend() {
    gHeadless = new THeadlessBackend;
    return gHeadless;
}

void host_BeginPass() {
    // A window's pass waits for its frame; the headless runs, the tests and
    // the benchmarks (SDL's dummy and offscreen drivers among them) go as
    // fast as they can.
    if (host_IsInitialised() && host_Kind() == HOST_SDL && host_HasWindow() && hostSdl_RealDisplay())
        hostPace_Wait();
    // Both back ends: the audio output is filled once a pass.
    hostAudio_Pump();
    if (!host_IsInitialised() || host_Kind() != HOST_HEADLESS || !gHeadless) return;
    // The hook hears of the pass just ended before the count and the clock move on: on the third
    // call mPass is 2, the hook gets 1, and pass 2 then begins.
    if (gHeadless->mPass > 0 && gHeadless->mPassHook) gHeadless->mPassHook(gHeadless->mPass - 1);
    ++gHeadless->mPass;
    gHeadless->mClock += gHeadless->mClockPerPass;
}

// The event must be added before the first pump of its pass; one added later for that pass is not
// applied.
void hostHeadless_At(uint32_t pass, HeadlessEvent event) { Headless().mScript.emplace(pass, event); }

// The release waits for the next pass, so the key stays down through the whole of the first.
void hostHeadless_KeyTap(uint32_t pass, int code) {
    hostHeadless_At(pass, {HEADLESS_KEY_DOWN, code});
    hostHeadless_At(pass + 1, {HEADLESS_KEY_UP, code});
}

// Steps are taken in order from the second read of the pass on; those left when the pass ends are
// not carried over to the next.
void hostHeadless_Step(uint32_t pass, HeadlessEvent event) { Headless().mSteps[pass].push_back(event); }

void hostHeadless_SetPassHook(HeadlessPassHook hook) { Headless().mPassHook = hook; }
void hostHeadless_SetClock(uint32_t ms) { Headless().mClock = ms; }
void hostHeadless_AdvanceClock(uint32_t ms) { Headless().mClock += ms; }
void hostHeadless_SetClockPerPass(uint32_t ms) { Headless().mClockPerPass = ms; }
uint32_t hostHeadless_Pass() { return Headless().mPass; }

void hostHeadless_SetModes(const std::vector<HostMode>& modes) { Headless().mModes = modes; }
void hostHeadless_SetDesktop(const HostMode& desktop) { Headless().mDesktop = desktop; }
void hostHeadless_SetFreeVideoMemory(uint32_t bytes) { Headless().mFreeVideoMemory = bytes; }
// Negative padding becomes 0, as host_CreateImage refuses a pitch shorter than a row of pixels.
void hostHeadless_SetPitchPadding(int32_t bytes) { Headless().mPitchPadding = bytes < 0 ? 0 : bytes; }
void hostHeadless_SetWindowPlace(int32_t x, int32_t y) {
    Headless().mPlaceX = x;
    Headless().mPlaceY = y;
}
void hostHeadless_SetWindowSize(int32_t width, int32_t height) {
    // Both sides must be above zero, else the size is unset. An open window then keeps its present
    // size until it is opened again.
    const bool sized = width > 0 && height > 0;
    Headless().mSizedWidth = sized ? width : 0;
    Headless().mSizedHeight = sized ? height : 0;
    Headless().mPointer.Reset();
    if (sized && Headless().mWindow) {
        Headless().mClientWidth = width;
        Headless().mClientHeight = height;
    }
}
// Read only in OpenWindow, so it has to be set before the window opens.
void hostHeadless_RefuseFullscreen(bool refuse) { Headless().mRefuseFullscreen = refuse; }
void hostHeadless_WindowSize(int32_t* width, int32_t* height) {
    *width = Headless().mClientWidth;
    *height = Headless().mClientHeight;
}
void hostHeadless_SetJoystick(bool present) { Headless().mJoystick = present; }
void hostHeadless_FailPresentation(bool fail) { Headless().mFailPresentation = fail; }

uint32_t hostHeadless_PresentationsMade() { return Headless().mMade; }
uint32_t hostHeadless_PresentationsReleased() { return Headless().mReleased; }
uint32_t hostHeadless_PresentCount() { return Headless().mPresents; }

// The reference is to the live buffer, which the next copy overwrites. Before the first Show it is
// empty, with sizes of 0.
const std::vector<uint16_t>& hostHeadless_Front(int* width, int* height, bool* is555) {
    THeadlessBackend& h = Headless();
    h.TakeFront();
    if (width) *width = h.mWidth;
    if (height) *height = h.mHeight;
    if (is555) *is555 = h.mIs555;
    return h.mFront;
}

void hostHeadless_KeepFrames(bool keep) {
    Headless().mKeepFrames = keep;
    if (!keep) Headless().mFrames.clear();
}

const std::vector<HeadlessFrame>& hostHeadless_Frames() { return Headless().mFrames; }
bool hostHeadless_CursorVisible() { return Headless().mCursorVisible; }
void hostHeadless_CursorPlace(int32_t* x, int32_t* y) {
    *x = Headless().mCursorX;
    *y = Headless().mCursorY;
}

// The pointers hold until the next message box, which rebuilds the list.
const std::vector<const char*>& hostHeadless_Boxes() { return Headless().mBoxes; }
