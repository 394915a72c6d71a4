// input.cpp -- the input object over the host's devices.
#include "platform/host/input.h"

#include <cstring>

#include "platform/host/keys.h"
#include "platform/host/window.h"

MouseState mouseState;
TInput gInput;

namespace {

// A button's fields after a read: changed on the read where it went down or
// came up.
void Edge(uint16_t* held, uint16_t* changed, bool down) {
    if (down) {
        *changed = *held == 0 ? 1 : 0;
        *held = 1;
    } else {
        *changed = *held != 0 ? 1 : 0;
        *held = 0;
    }
}

// A stick axis in -32768..32767 as -1000..1000 with half the range around
// the centre dead: the live half is spread over the whole output range.
int32_t JoyAxis(int32_t raw) {
    int32_t v = raw * 1000 / 32767;
    if (v > 1000) v = 1000;
    if (v < -1000) v = -1000;
    int32_t magnitude = v < 0 ? -v : v;
    if (magnitude <= 500) return 0;
    int32_t scaled = (magnitude - 500) * 2;
    // Within 49 of the centre reads as the centre.
    if (scaled <= 49) return 0;
    return v < 0 ? -scaled : scaled;
}

}  // namespace

void TInput::Init() {
    Destroy();
    if (!host_IsInitialised()) return;
    mKeyboard = true;
    mMouse = true;
    mJoystick = host_HasJoystick();
    // Devices start acquired; the foreground ones are lost with the focus.
    Acquire();
    // Buffered events from before the start are nobody's, and no key reads
    // as held until the keyboard says so.
    memset(keyState, 0, sizeof keyState);
    HostDeviceEvent scratch[kHostDeviceBuffer];
    host_TakeDeviceEvents(HOST_DEV_KEYBOARD, scratch);
    host_TakeDeviceEvents(HOST_DEV_MOUSE, scratch);
    host_TakeDeviceEvents(HOST_DEV_JOYSTICK, scratch);
}

void TInput::Destroy() {
    mKeyboard = mMouse = mJoystick = false;
    mKeyboardAcquired = mMouseAcquired = mJoystickAcquired = false;
}

void TInput::Acquire() {
    mKeyboardAcquired = mKeyboard;
    mMouseAcquired = mMouse;
    mJoystickAcquired = mJoystick;
}

void TInput::LoseForeground() {
    mKeyboardAcquired = false;
    mJoystickAcquired = false;
}

void TInput::ReadKeyboard(unsigned char* state) {
    if (!mKeyboard) return;
    unsigned char now[256];
    host_ReadKeyboard(now);
    // An unacquired keyboard fails the read and leaves the array alone.
    if (mKeyboardAcquired) memcpy(state, now, sizeof now);
}

void TInput::Buttons(bool left, bool right, bool middle) {
    Edge(&mouseState.leftHeld, &mouseState.leftChanged, left);
    Edge(&mouseState.rightHeld, &mouseState.rightChanged, right);
    Edge(&mouseState.middleHeld, &mouseState.middleChanged, middle);
}

void TInput::ReadMouse() {
    if (!mMouse) return;
    HostMouse m;
    host_ReadMouse(&m);
    mouseState.dx = m.dx;
    mouseState.dy = m.dy;
    mouseState.dz = m.wheel * 120;
    Buttons(m.buttons[0] & 0x80, m.buttons[1] & 0x80, (m.buttons[2] | m.buttons[3]) & 0x80);
    mouseState.x = m.x;
    mouseState.y = m.y;
}

void TInput::ReadMouseRelative() {
    if (!mMouse) return;
    HostMouse m;
    host_ReadMouse(&m);
    Buttons(m.buttons[0] & 0x80, m.buttons[1] & 0x80, (m.buttons[2] | m.buttons[3]) & 0x80);
    mouseState.dx = m.dx;
    mouseState.dy = m.dy;
    mouseState.x += m.dx;
    mouseState.y += m.dy;
    if (mouseState.x > mMaxX) mouseState.x = mMaxX;
    else if (mouseState.x < mMinX) mouseState.x = mMinX;
    if (mouseState.y > mMaxY) mouseState.y = mMaxY;
    else if (mouseState.y < mMinY) mouseState.y = mMinY;
}

// Halves rounding toward minus infinity, as an arithmetic shift does.
void TInput::SetMouseLimits(int32_t maxX, int32_t minX, int32_t maxY, int32_t minY) {
    mMaxX = maxX;
    mMinX = minX;
    mMaxY = maxY;
    mMinY = minY;
    int64_t sx = int64_t(maxX) + minX, sy = int64_t(maxY) + minY;
    mouseState.x = int32_t(sx >= 0 ? sx / 2 : -((-sx + 1) / 2));
    mouseState.y = int32_t(sy >= 0 ? sy / 2 : -((-sy + 1) / 2));
}

void TInput::ShowCursor() {
    while (host_ShowCursor(true) < 0) {
    }
    gCursorShown = 1;
}

void TInput::HideCursor() {
    while (host_ShowCursor(false) >= 0) {
    }
    gCursorShown = 0;
}

void TInput::SetCursorPosition(int32_t x, int32_t y) { host_WarpCursor(x, y); }

void TInput::ReadJoystick() {
    if (!mJoystick || !mJoystickAcquired) return;
    HostJoystick j;
    host_ReadJoystick(&j);
    mouseState.joyX = 0;
    mouseState.joyY = 0;
    mouseState.joyX = JoyAxis(j.x);
    mouseState.joyY = -JoyAxis(j.y);
    Edge(&mouseState.leftHeld, &mouseState.leftChanged, j.buttons[0] & 0x80);
    Edge(&mouseState.rightHeld, &mouseState.rightChanged, j.buttons[1] & 0x80);
}

int TInput::ReadKeyboardBuffered() {
    if (!mKeyboard) return 0;
    mKeyboardEventCount = host_TakeDeviceEvents(HOST_DEV_KEYBOARD, mKeyboardEvents);
    return mKeyboardEventCount;
}

int TInput::ReadMouseBuffered() {
    if (!mMouse) return 0;
    mMouseEventCount = host_TakeDeviceEvents(HOST_DEV_MOUSE, mMouseEvents);
    return mMouseEventCount;
}

int TInput::ReadJoystickBuffered() {
    if (!mJoystick) return 0;
    mJoystickEventCount = host_TakeDeviceEvents(HOST_DEV_JOYSTICK, mJoystickEvents);
    return mJoystickEventCount;
}
