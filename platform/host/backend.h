// backend.h -- what each host back end provides behind host.h, and the calls
// by which a back end hands its events to the shared device state.
#pragma once

#include "platform/host/host.h"

class THostBackend {
public:
    virtual ~THostBackend() = default;
    virtual bool Init() = 0;
    virtual const char* LastError() const = 0;
    virtual bool OpenWindow(const char* title, int width, int height, bool fullscreen) = 0;
    virtual void CloseWindow() = 0;
    virtual bool HasWindow() const = 0;
    virtual bool IsMinimised() const = 0;
    virtual void* WindowHandle() = 0;
    virtual HostRect ClientScreenRect() = 0;
    // Hands pending events to the hostEvent_ calls.  read: a device read
    // asked for it (the headless back end steps its script on those).
    virtual void Pump(bool read) = 0;
    virtual uint32_t TickCount() = 0;
    virtual void MessageBox(const char* caption, const char* text, HostBoxKind kind) = 0;
    virtual bool HasJoystick() = 0;
    virtual void Joystick(HostJoystick* joystick) = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    virtual void SetArrowCursor() = 0;
    virtual void WarpCursor(int32_t x, int32_t y) = 0;
    virtual int ModeCount() = 0;
    virtual bool Mode(int index, HostMode* mode) = 0;
    virtual void Desktop(HostMode* mode) = 0;
    virtual uint32_t FreeVideoMemory() = 0;
    virtual int32_t ImagePitch(uint32_t width, uint32_t bitsPerPixel) = 0;
    virtual bool CreatePresentation() = 0;
    virtual void ReleasePresentation() = 0;
    virtual bool HasPresentation() const = 0;
    virtual void Show(const HostImage* image, bool is555, const HostRect& rect) = 0;
    // The image is about to be freed.
    virtual void ImageGone(const HostImage* image) = 0;
};

THostBackend* host_NewSdlBackend();
THostBackend* host_NewHeadlessBackend();
// True when SDL shows its windows on a real display: not its dummy or
// offscreen driver, which the tests and tools ask for.
bool hostSdl_RealDisplay();
// The window's client size as the window system has it (X11), or false
// where SDL's own report is all there is.
struct SDL_Window;
bool hostSdl_RealWindowSize(SDL_Window* window, int* width, int* height);

// Events from a back end.  Positions are pixels of the image on show.
void hostEvent_Key(int code, bool down);
void hostEvent_MouseMove(int32_t x, int32_t y, int32_t dx, int32_t dy);
void hostEvent_Button(int button, bool down);  // 0 left, 1 right, 2 middle, 3 first extra
void hostEvent_Wheel(int32_t notches);
void hostEvent_JoyAxis(int axis, int32_t value);  // axis 0 x, 1 y
void hostEvent_JoyButton(int button, bool down);
// A window message for the window procedure (window.h).
void hostEvent_Window(int message, int param);
// Forgets every held key and button and every buffered event (a new host).
void hostEvent_Reset();

