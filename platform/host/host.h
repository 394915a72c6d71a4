// host.h -- the machine under the program: window, events, keyboard, mouse,
// clock, message boxes, presentation of 16-bit frames and exit.
//
// Two back ends stand behind these calls: SDL2 for a person at a screen and a
// headless one that tests script pass by pass (headless.h).  Every keyboard or
// mouse read pumps events first, so a loop waiting on input always ends.
#pragma once

#include <cstdint>

enum HostBackendKind { HOST_SDL = 0, HOST_HEADLESS = 1 };

// Message box icons.
enum HostBoxKind { HOST_BOX_INFO = 0, HOST_BOX_WARNING = 1, HOST_BOX_ERROR = 2 };

struct HostMouse {
    int32_t x, y;        // position in window pixels
    int32_t dx, dy;      // movement since the previous read
    uint16_t left;       // non-zero while held
    uint16_t right;
    uint16_t middle;
    int32_t wheel;       // wheel steps since the previous read, up positive
};

// Starts a back end.  Returns false (with host_LastError) when the SDL back
// end finds no display.
bool host_Init(HostBackendKind kind);
void host_Shutdown();
bool host_IsInitialised();
HostBackendKind host_Kind();
const char* host_LastError();

bool host_OpenWindow(const char* title, int width, int height, bool fullscreen);
void host_CloseWindow();
bool host_HasWindow();

// Handles every pending event.  Returns 1 once the window has been closed
// (a quit request), else 0.
int host_PumpEvents();
int host_QuitRequested();
void host_ClearQuit();
// 1 while the program's window is the active one.
int host_AppActive();

void host_ReadKeyboard(unsigned char state[256]);
void host_ReadMouse(HostMouse* mouse);

// Marks the start of one pass of the program's loop: the headless back end
// applies its scripted events and clock by pass; a no-op on SDL.
void host_BeginPass();

// Milliseconds from a fixed start, wrapping as an unsigned 32-bit value.
uint32_t host_TickCount();

// Shows a box where a display exists, else writes to standard error.  Must not
// be called from a signal handler.
void host_MessageBox(const char* caption, const char* text, HostBoxKind kind);

// Presents a whole 16-bit frame (565, or 555 when is555) of width x height
// pixels, pitch in pixels.
void host_Present16(const uint16_t* pixels, int pitch, int width, int height, bool is555);

// Ends the process at once with the status, without running the destructors
// of global objects (a fatal error may have left them half-built).
[[noreturn]] void host_Exit(int status);
