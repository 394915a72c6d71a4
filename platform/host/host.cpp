// host.cpp -- the one current back end, the calls that reach it, and the
// device state that both back ends feed.
#include "platform/host/host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/audio.h"
#include "platform/host/backend.h"
#include "platform/host/gl_surface.h"
#include "platform/host/keys.h"
#include "platform/host/window.h"

unsigned char keyState[256];

namespace {

THostBackend* gHost = nullptr;
// Keeps the last kind after host_Shutdown, so it says nothing about whether a back end is running.
HostBackendKind gHostKind = HOST_HEADLESS;
const char* gHostError = "";

// A key or button is reported held by the next read when it is down now or
// went down since the last read: a press and release between two reads is
// held on the first and released on the next.
struct Devices {
    unsigned char keys[256];
    // Set by a press and cleared only by a read, so a release in between does not lose the press;
    // buttonsPressed does the same for the mouse.
    unsigned char keysPressed[256];
    HostMouse mouse;
    uint8_t buttonsPressed[4];
    HostJoystick joystick;
    HostDeviceEvent events[3][kHostDeviceBuffer];
    int eventCount[3];
    uint32_t sequence;
    int cursorCount;
};
Devices sDev;

void Record(HostDevice device, uint32_t offset, uint32_t data) {
    int& n = sDev.eventCount[device];
    // Counted before the test for room, so a lost event leaves a gap in the numbers shared by the
    // devices.
    ++sDev.sequence;
    // A full buffer keeps what it has and loses what comes after.
    if (n >= kHostDeviceBuffer) return;
    sDev.events[device][n++] = {offset, data, host_TickCount(), sDev.sequence};
}

}  // namespace

void hostEvent_Reset() { sDev = Devices{}; }

void hostEvent_Key(int code, bool down) {
    // Keeps the index inside the 256 entries: code 0x11C becomes 0x1C.
    code &= 0xFF;
    // The buffer keeps the keys' changes: a release of a key that is up
    // changes nothing and would only crowd out the presses after it.
    const bool changed = (sDev.keys[code] != 0) != down;
    sDev.keys[code] = down ? 0x80 : 0;
    if (down) sDev.keysPressed[code] = 0x80;
    if (changed) Record(HOST_DEV_KEYBOARD, uint32_t(code), down ? 0x80u : 0u);
}

void hostEvent_MouseMove(int32_t x, int32_t y, int32_t dx, int32_t dy) {
    // The place is replaced while the motion adds up until host_ReadMouse takes it, so several
    // moves between two reads are reported as one sum.
    sDev.mouse.x = x;
    sDev.mouse.y = y;
    sDev.mouse.dx += dx;
    sDev.mouse.dy += dy;
    // Negative motion is stored in two's complement: -5 is recorded as 0xFFFFFFFB and must be read
    // back as signed.
    if (dx) Record(HOST_DEV_MOUSE, HOST_MOUSE_X, uint32_t(dx));
    if (dy) Record(HOST_DEV_MOUSE, HOST_MOUSE_Y, uint32_t(dy));
}

void hostEvent_Button(int button, bool down) {
    if (button < 0 || button > 3) return;
    sDev.mouse.buttons[button] = down ? 0x80 : 0;
    if (down) sDev.buttonsPressed[button] = 0x80;
    // Unlike keys, buttons are recorded even when their state does not change. Button 2 gets the
    // offset 12 + 2 = 14.
    Record(HOST_DEV_MOUSE, HOST_MOUSE_BUTTON0 + uint32_t(button), down ? 0x80u : 0u);
}

void hostEvent_Wheel(int32_t notches) {
    sDev.mouse.wheel += notches;
    // The state counts whole notches but the buffer holds 120 for each: two notches up are
    // recorded as 240.
    Record(HOST_DEV_MOUSE, HOST_MOUSE_Z, uint32_t(notches * 120));
}

void hostEvent_JoyAxis(int axis, int32_t value) {
    if (axis == 0) sDev.joystick.x = value;
    else if (axis == 1) sDev.joystick.y = value;
    else return;
    Record(HOST_DEV_JOYSTICK, axis == 0 ? HOST_JOY_X : HOST_JOY_Y, uint32_t(value));
}

void hostEvent_JoyButton(int button, bool down) {
    if (button < 0 || button >= 32) return;
    sDev.joystick.buttons[button] = down ? 0x80 : 0;
    Record(HOST_DEV_JOYSTICK, HOST_JOY_BUTTON0 + uint32_t(button), down ? 0x80u : 0u);
}

// Posted to the queue rather than sent, so the program meets it when it next takes messages, not
// in the middle of a pump.
void hostEvent_Window(int message, int param) { win_PostMessage(message, param); }

bool host_Init(HostBackendKind kind) {
    // The old back end goes first, so a start that fails leaves none running.
    host_Shutdown();
    THostBackend* backend = kind == HOST_SDL ? host_NewSdlBackend() : host_NewHeadlessBackend();
    if (!backend->Init()) {
        static char why[512];
        // The text is copied because it may belong to the back end deleted just below. gHostError
        // keeps pointing at this static buffer after a later start that succeeds.
        snprintf(why, sizeof why, "%s", backend->LastError());
        gHostError = why;
        delete backend;
        return false;
    }
    gHost = backend;
    gHostKind = kind;
    return true;
}

void host_Shutdown() {
    // Sound and the OpenGL context are closed while the back end and its window still exist. The
    // device state is cleared after the delete, so that events raised by the back end's end do not
    // last into the next run. A second call is harmless, as deleting null does nothing.
    hostAudio_Close();
    hostGl_Close();
    delete gHost;
    gHost = nullptr;
    hostEvent_Reset();
    win_Reset();
    // The run is over: a signal it answered, its frame clock and the keys it
    // last read are nothing to a run started after it in the same process.
    hostSignal_Reset();
    hostPace_Reset();
    memset(keyState, 0, sizeof keyState);
}

bool host_IsInitialised() { return gHost != nullptr; }
HostBackendKind host_Kind() { return gHostKind; }
const char* host_LastError() { return gHostError; }

bool host_OpenWindow(const char* title, int width, int height, bool fullscreen) {
    if (!gHost || !gHost->OpenWindow(title, width, height, fullscreen)) return false;
    // A new visible window is the active one.
    win_SendMessage(WIN_ACTIVATE, 1);
    return true;
}

void host_CloseWindow() {
    // With no window nothing is sent, so closing twice gives only one destroy message.
    if (!gHost || !gHost->HasWindow()) return;
    // A context on the window goes before the window.
    hostGl_Close();
    gHost->CloseWindow();
    win_SendMessage(WIN_DESTROY, 0);
}

bool host_HasWindow() { return gHost && gHost->HasWindow(); }
bool host_IsMinimised() { return gHost && gHost->IsMinimised(); }
void* host_WindowHandle() { return gHost ? gHost->WindowHandle() : nullptr; }
HostRect host_ClientScreenRect() { return gHost ? gHost->ClientScreenRect() : HostRect{}; }

void host_CollectEvents() {
    // False marks a pump that is not a read: the headless back end then takes no step and counts
    // nothing as idle.
    if (gHost) gHost->Pump(false);
}

void host_ReadKeyboard(unsigned char state[256]) {
    if (gHost) gHost->Pump(true);
    // A key tapped between two reads has 0 in keys and 0x80 in keysPressed, so this read gives
    // 0x80 and the next one 0.
    for (int i = 0; i < 256; ++i) state[i] = sDev.keys[i] | sDev.keysPressed[i];
    memset(sDev.keysPressed, 0, sizeof sDev.keysPressed);
}

void host_ReadMouse(HostMouse* mouse) {
    if (gHost) gHost->Pump(true);
    *mouse = sDev.mouse;
    for (int b = 0; b < 4; ++b) mouse->buttons[b] |= sDev.buttonsPressed[b];
    memset(sDev.buttonsPressed, 0, sizeof sDev.buttonsPressed);
    // The copy is already made, so clearing motion and wheel here makes the next read start from
    // nothing.
    host_ZeroMouseMotion();
}

void host_ZeroMouseMotion() {
    sDev.mouse.dx = sDev.mouse.dy = 0;
    sDev.mouse.wheel = 0;
}

bool host_HasJoystick() { return gHost && gHost->HasJoystick(); }

void host_ReadJoystick(HostJoystick* joystick) {
    *joystick = HostJoystick{};
    if (!gHost) return;
    gHost->Pump(false);
    // The back end may update the shared state in place; the headless one leaves it as the events
    // set it.
    gHost->Joystick(&sDev.joystick);
    *joystick = sDev.joystick;
}

// The array needs room for kHostDeviceBuffer entries. Taking the events empties the buffer, which
// lets new ones be recorded again.
int host_TakeDeviceEvents(HostDevice device, HostDeviceEvent* events) {
    if (gHost) gHost->Pump(false);
    int n = sDev.eventCount[device];
    memcpy(events, sDev.events[device], sizeof(HostDeviceEvent) * size_t(n));
    sDev.eventCount[device] = 0;
    return n;
}

int host_ShowCursor(bool show) {
    // The count starts at 0, shown. Two hides bring it to -2, and it takes two shows before the
    // cursor is seen again.
    sDev.cursorCount += show ? 1 : -1;
    if (gHost) gHost->SetCursorVisible(sDev.cursorCount >= 0);
    return sDev.cursorCount;
}

int host_CursorCount() { return sDev.cursorCount; }

void host_SetArrowCursor() {
    if (gHost) gHost->SetArrowCursor();
}

void host_WarpCursor(int32_t x, int32_t y) {
    if (gHost) gHost->WarpCursor(x, y);
}

int host_ModeCount() { return gHost ? gHost->ModeCount() : 0; }
bool host_Mode(int index, HostMode* mode) { return gHost && gHost->Mode(index, mode); }

void host_DesktopMode(HostMode* mode) {
    *mode = HostMode{};
    if (gHost) gHost->Desktop(mode);
}

uint32_t host_FreeVideoMemory() { return gHost ? gHost->FreeVideoMemory() : 0; }

HostImage* host_CreateImage(uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
    // The limit keeps the sums below in range: 32767 pixels of 32 bits make a row of 131068 bytes,
    // and both sizes fit the signed co-ordinates of a HostRect.
    if (!gHost || width == 0 || height == 0 || width > 32767 || height > 32767 ||
        (bitsPerPixel != 16 && bitsPerPixel != 32))
        return nullptr;
    int32_t pitch = gHost->ImagePitch(width, bitsPerPixel);
    if (pitch < int32_t(width * bitsPerPixel / 8)) return nullptr;
    // calloc clears the memory, so a new image starts black and not with stray pixels.
    uint8_t* pixels = static_cast<uint8_t*>(calloc(size_t(pitch), height));
    if (!pixels) return nullptr;
    return new HostImage{pixels, pitch, width, height, bitsPerPixel};
}

void host_DestroyImage(HostImage* image) {
    if (!image) return;
    // Must come before the free: the back end may still hold the image as the one on show and
    // copies its pixels here.
    if (gHost) gHost->ImageGone(image);
    free(image->pixels);
    delete image;
}

bool host_CreatePresentation() { return gHost && gHost->HasWindow() && gHost->CreatePresentation(); }

void host_ReleasePresentation() {
    if (gHost) gHost->ReleasePresentation();
}

bool host_HasPresentation() { return gHost && gHost->HasPresentation(); }

void host_Show(const HostImage* image, bool is555, const HostRect& rect) {
    if (!gHost || !image) return;
    // Only what lies on the image is shown.
    HostRect r = rect;
    // On a 640 wide image, left -10 and right 700 become 0 and 640. A rectangle wholly off the
    // image ends up empty and is dropped, so back ends get only real areas.
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    if (r.right > int32_t(image->width)) r.right = int32_t(image->width);
    if (r.bottom > int32_t(image->height)) r.bottom = int32_t(image->height);
    if (r.right > r.left && r.bottom > r.top) gHost->Show(image, is555, r);
}

uint32_t host_TickCount() { return gHost ? gHost->TickCount() : 0; }

void host_MessageBox(const char* caption, const char* text, HostBoxKind kind) {
    if (gHost) {
        // The two calls belong together: if the mark stayed set after the box, the next signal
        // would end the process instead of closing the window.
        hostSignal_InBox(true);
        gHost->MessageBox(caption, text, kind);
        hostSignal_InBox(false);
        return;
    }
    fprintf(stderr, "%s: %s\n", caption, text);
}

void host_Exit(int status) {
    // _exit does not flush the C streams, so output still in their buffers would be lost without
    // these two calls.
    fflush(stdout);
    fflush(stderr);
    _exit(status);
}
