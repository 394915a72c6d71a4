// headless_backend.cpp -- the scripted host without window, sound or display.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/host/backend.h"
#include "platform/host/headless.h"
#include "platform/host/host.h"

namespace {

class THeadlessBackend : public THostBackend {
public:
    bool Init() override { return true; }
    const char* LastError() const override { return ""; }
    bool OpenWindow(const char*, int, int, bool) override {
        mWindow = true;
        return true;
    }
    void CloseWindow() override { mWindow = false; }
    bool HasWindow() const override { return mWindow; }

    void Pump() override {
        if (mAppliedPass == mPass) return;
        mAppliedPass = mPass;
        auto range = mScript.equal_range(mPass - 1);
        for (auto it = range.first; it != range.second; ++it) Apply(it->second);
        mScript.erase(range.first, range.second);
    }

    void KeyboardState(unsigned char state[256]) override { memcpy(state, mKeys, 256); }

    void MouseState(HostMouse* mouse) override {
        *mouse = mMouse;
        mouse->dx = mMouse.x - mLastX;
        mouse->dy = mMouse.y - mLastY;
        mLastX = mMouse.x;
        mLastY = mMouse.y;
        mMouse.wheel = 0;
    }

    uint32_t TickCount() override { return mClock; }

    void MessageBox(const char* caption, const char* text, HostBoxKind) override {
        fprintf(stderr, "%s: %s\n", caption, text);
        mBoxTexts.push_back(std::string(caption) + ": " + text);
        mBoxes.clear();
        for (const std::string& s : mBoxTexts) mBoxes.push_back(s.c_str());
    }

    void Present16(const uint16_t* pixels, int pitch, int width, int height, bool is555) override {
        mFront.resize(size_t(width) * height);
        for (int y = 0; y < height; ++y)
            memcpy(&mFront[size_t(y) * width], pixels + size_t(y) * pitch, size_t(width) * 2);
        mWidth = width;
        mHeight = height;
        mIs555 = is555;
        ++mPresents;
    }

    void Apply(const HeadlessEvent& e) {
        switch (e.kind) {
        case HEADLESS_KEY_DOWN: mKeys[e.a & 0xFF] = 0x80; break;
        case HEADLESS_KEY_UP: mKeys[e.a & 0xFF] = 0; break;
        case HEADLESS_MOUSE_MOVE: mMouse.x = e.a; mMouse.y = e.b; break;
        case HEADLESS_BUTTON_DOWN:
        case HEADLESS_BUTTON_UP: {
            uint16_t v = e.kind == HEADLESS_BUTTON_DOWN ? 1 : 0;
            if (e.a == 0) mMouse.left = v;
            else if (e.a == 1) mMouse.right = v;
            else mMouse.middle = v;
            break;
        }
        case HEADLESS_WHEEL: mMouse.wheel += e.a; break;
        case HEADLESS_CLOSE: mQuit = true; break;
        case HEADLESS_ACTIVATE: mActive = e.a != 0; break;
        case HEADLESS_CLOCK: mClock += uint32_t(e.a); break;
        }
    }

    bool mWindow = false;
    unsigned char mKeys[256] = {};
    HostMouse mMouse{};
    int32_t mLastX = 0, mLastY = 0;
    uint32_t mClock = 0;
    uint32_t mClockPerPass = 0;
    uint32_t mPass = 0;
    uint32_t mAppliedPass = 0;
    std::multimap<uint32_t, HeadlessEvent> mScript;
    std::vector<uint16_t> mFront;
    int mWidth = 0, mHeight = 0;
    bool mIs555 = false;
    uint32_t mPresents = 0;
    std::vector<std::string> mBoxTexts;
    std::vector<const char*> mBoxes;
};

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
    if (!host_IsInitialised() || host_Kind() != HOST_HEADLESS || !gHeadless) return;
    ++gHeadless->mPass;
    gHeadless->mClock += gHeadless->mClockPerPass;
}

void hostHeadless_At(uint32_t pass, HeadlessEvent event) { Headless().mScript.emplace(pass, event); }

void hostHeadless_KeyTap(uint32_t pass, int code) {
    hostHeadless_At(pass, {HEADLESS_KEY_DOWN, code});
    hostHeadless_At(pass + 1, {HEADLESS_KEY_UP, code});
}

void hostHeadless_SetClock(uint32_t ms) { Headless().mClock = ms; }
void hostHeadless_AdvanceClock(uint32_t ms) { Headless().mClock += ms; }
void hostHeadless_SetClockPerPass(uint32_t ms) { Headless().mClockPerPass = ms; }
uint32_t hostHeadless_Pass() { return Headless().mPass; }
uint32_t hostHeadless_PresentCount() { return Headless().mPresents; }

const std::vector<uint16_t>& hostHeadless_Front(int* width, int* height, bool* is555) {
    THeadlessBackend& h = Headless();
    if (width) *width = h.mWidth;
    if (height) *height = h.mHeight;
    if (is555) *is555 = h.mIs555;
    return h.mFront;
}

const std::vector<const char*>& hostHeadless_Boxes() { return Headless().mBoxes; }
