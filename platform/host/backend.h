// backend.h -- what each host back end provides behind host.h.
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
    // Handles pending events and refreshes the key and mouse state.
    virtual void Pump() = 0;
    virtual void KeyboardState(unsigned char state[256]) = 0;
    virtual void MouseState(HostMouse* mouse) = 0;
    virtual uint32_t TickCount() = 0;
    virtual void MessageBox(const char* caption, const char* text, HostBoxKind kind) = 0;
    virtual void Present16(const uint16_t* pixels, int pitch, int width, int height, bool is555) = 0;

    // Shared event results.
    bool mQuit = false;
    bool mActive = true;
};

THostBackend* host_NewSdlBackend();
THostBackend* host_NewHeadlessBackend();
