// input.h -- the input object: keyboard, mouse and first joystick as the
// program reads them, the program-wide mouse record, the limits of the
// tracked mouse position and the cursor's visibility.
#pragma once

#include <cstdint>

#include "platform/host/host.h"

// The program-wide mouse record, written only by the input object.  A press
// is changed with held, a release changed without held.
struct MouseState {
    int32_t dx, dy;  // motion since the previous read
    int32_t dz;      // wheel since the previous read: 120 a notch, up positive
    int32_t joyX, joyY;  // -1000..1000 after a joystick read; y up positive
    int32_t x, y;    // cursor in back-image pixels, or the tracked position
    uint16_t leftHeld, leftChanged;
    uint16_t rightHeld, rightChanged;
    uint16_t middleHeld, middleChanged;  // the middle or the first extra button
};
extern MouseState mouseState;

class TInput {
public:
    TInput() = default;
    ~TInput() { Destroy(); }
    TInput(const TInput&) = delete;
    TInput& operator=(const TInput&) = delete;

    // Takes the keyboard and the mouse, and the first joystick when there is
    // one.  Without a host there are no devices and every read does nothing.
    void Init();
    // Gives every device back; safe to run again.
    void Destroy();

    // Fills the 256-byte key array (bit 7 while held) from the keyboard.
    void ReadKeyboard(unsigned char* state);
    // Motion, wheel, buttons and the cursor in back-image pixels.
    void ReadMouse();
    // Buttons, and the tracked position moved by the motion and kept within
    // the limits.
    void ReadMouseRelative();
    // Stores the limits and puts the tracked position at their middle.
    void SetMouseLimits(int32_t maxX, int32_t minX, int32_t maxY, int32_t minY);
    void Acquire();
    // The foreground devices stop delivering until the next Acquire.
    void LoseForeground();
    void ShowCursor();
    void HideCursor();
    // Puts the cursor at a back-image pixel; the next mouse read reports it.
    void SetCursorPosition(int32_t x, int32_t y);
    // Axes into joyX and joyY, buttons 0 and 1 into the left and right
    // button fields.
    void ReadJoystick();
    // Each reads up to 32 events buffered since its previous call into the
    // device's buffer and returns how many.
    int ReadKeyboardBuffered();
    int ReadMouseBuffered();
    int ReadJoystickBuffered();

    // The networked battle's messages from this machine to all and from
    // anyone to it (the session lives in platform/net, which defines these):
    // a send's result (0 done); the messages waiting (0 when none can be
    // had); the next message into the buffer, answering the sender's place
    // in the player list (-1 none) or -2 when it is longer than the
    // capacity (left waiting).  A player joining or leaving becomes a text.
    int32_t NetSend(const void* data, uint32_t size);
    int32_t NetMessageCount();
    int32_t NetReceive(void* buffer, uint32_t capacity);
    // A text message (up to 1,024 bytes with its zero) as a line to show:
    // the sender's short name, ": " and the text; joins and leaves as
    // NetReceive makes them.  out holds 1,024 bytes.  The sender's place,
    // -1 for a system text, -2 for nothing or a message that is no text.
    int32_t NetReceiveText(char* out);
    // A name longer than 15 characters that holds a blank becomes its
    // first letter, "." and the part from the blank on; one still of 16 or
    // more is cut to 12 characters and "..".  out holds 256 bytes.
    static void ShortenName(const char* name, char* out);

    bool HasKeyboard() const { return mKeyboard; }
    bool HasMouse() const { return mMouse; }
    bool HasJoystick() const { return mJoystick; }
    bool KeyboardAcquired() const { return mKeyboardAcquired; }
    bool MouseAcquired() const { return mMouseAcquired; }
    bool JoystickAcquired() const { return mJoystickAcquired; }

    HostDeviceEvent mKeyboardEvents[kHostDeviceBuffer] = {};
    HostDeviceEvent mMouseEvents[kHostDeviceBuffer] = {};
    HostDeviceEvent mJoystickEvents[kHostDeviceBuffer] = {};
    int mKeyboardEventCount = 0, mMouseEventCount = 0, mJoystickEventCount = 0;
    int32_t mMaxX = 0, mMaxY = 0, mMinX = 0, mMinY = 0;
    int32_t mCentreX = 0, mCentreY = 0;

private:
    void Buttons(bool left, bool right, bool middle);

    bool mKeyboard = false, mMouse = false, mJoystick = false;
    bool mKeyboardAcquired = false, mMouseAcquired = false, mJoystickAcquired = false;
};

extern TInput gInput;
