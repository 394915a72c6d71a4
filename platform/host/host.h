// host.h -- the machine under the program: window, events, keyboard, mouse,
// joystick, clock, message boxes, 16-bit and desktop images and their
// presentation, and exit.
//
// Two back ends stand behind these calls: SDL2 for a person at a screen and a
// headless one that tests script pass by pass (headless.h).  Every keyboard or
// mouse read pumps events first, so a loop waiting on input always ends.
#pragma once

#include <cstdint>

enum HostBackendKind { HOST_SDL = 0, HOST_HEADLESS = 1 };

// Message box icons.
enum HostBoxKind { HOST_BOX_INFO = 0, HOST_BOX_WARNING = 1, HOST_BOX_ERROR = 2 };

// The raw state of the mouse as the host last saw it; the input object turns
// it into the program's mouse record.
struct HostMouse {
    int32_t x, y;        // cursor in pixels of the image on show
    int32_t dx, dy;      // movement since the previous read
    int32_t wheel;       // wheel notches since the previous read, up positive
    uint8_t buttons[4];  // left, right, middle, first extra; bit 7 while held
};

// The first joystick: axes from -32768 to 32767, buttons bit 7 while held.
struct HostJoystick {
    int32_t x, y;
    uint8_t buttons[32];
};

// A display mode or the desktop: size, depth and channel masks.
struct HostMode {
    uint32_t width, height, bitsPerPixel;
    uint32_t redMask, greenMask, blueMask, alphaMask;
};

struct HostRect {
    int32_t left, top, right, bottom;
};

// One buffered device event: which key, button or axis, its value, the time
// in host milliseconds and a sequence number shared by every device.
struct HostDeviceEvent {
    uint32_t offset;
    uint32_t data;
    uint32_t timeStamp;
    uint32_t sequence;
};
enum HostDevice { HOST_DEV_KEYBOARD = 0, HOST_DEV_MOUSE = 1, HOST_DEV_JOYSTICK = 2 };
constexpr int kHostDeviceBuffer = 32;
// Offsets of the mouse's and the joystick's buffered events.
enum : uint32_t {
    HOST_MOUSE_X = 0, HOST_MOUSE_Y = 4, HOST_MOUSE_Z = 8, HOST_MOUSE_BUTTON0 = 12,
    HOST_JOY_X = 0, HOST_JOY_Y = 4, HOST_JOY_BUTTON0 = 48,
};

// Starts a back end.  Returns false (with host_LastError) when the SDL back
// end finds no display.
bool host_Init(HostBackendKind kind);
void host_Shutdown();
bool host_IsInitialised();
HostBackendKind host_Kind();
const char* host_LastError();

// The one window: 800 x 600 and decorated, or the whole desktop when asked;
// it can carry an OpenGL context from the start.  Opening it activates it;
// closing it sends the destroy message to the window procedure.
bool host_OpenWindow(const char* title, int width, int height, bool fullscreen);
void host_CloseWindow();
bool host_HasWindow();
bool host_IsMinimised();
// The window's own handle (an SDL_Window on SDL, null headless), for the
// code that makes an OpenGL context on it.
void* host_WindowHandle();
// The client area in desktop co-ordinates.
HostRect host_ClientScreenRect();

// Collects pending events into the window's message queue (window.h) and
// the device state.  win_PumpMessages is what the program calls.
void host_CollectEvents();
int host_QuitRequested();
void host_ClearQuit();

// The device state as of now.  Each call is a read: it collects events first
// and takes the presses and releases seen since the last read of that device.
void host_ReadKeyboard(unsigned char state[256]);
void host_ReadMouse(HostMouse* mouse);
// Forgets motion and wheel not yet read.
void host_ZeroMouseMotion();
bool host_HasJoystick();
void host_ReadJoystick(HostJoystick* joystick);
// Moves up to kHostDeviceBuffer events recorded since the last such call
// into the array; returns how many.
int host_TakeDeviceEvents(HostDevice device, HostDeviceEvent* events);

// The cursor's display count as the windowing systems keep it: shown while
// 0 or more.  Returns the new count.
int host_ShowCursor(bool show);
int host_CursorCount();
void host_SetArrowCursor();
// Puts the cursor at a pixel of the image on show.
void host_WarpCursor(int32_t x, int32_t y);

// Display modes that can be shown (16-bit sizes; the image is scaled to the
// window), the desktop, and the memory free for images.
int host_ModeCount();
bool host_Mode(int index, HostMode* mode);
void host_DesktopMode(HostMode* mode);
uint32_t host_FreeVideoMemory();

// An image the display draws into and shows: its memory belongs to the host
// (the headless host keeps what was shown when the image goes).
struct HostImage {
    uint8_t* pixels;
    int32_t pitch;  // bytes from row to row, at least width x bytes per pixel
    uint32_t width, height, bitsPerPixel;
};
// Null when the image cannot be had.
HostImage* host_CreateImage(uint32_t width, uint32_t height, uint32_t bitsPerPixel);
void host_DestroyImage(HostImage* image);

// The presentation: what the window needs to show images (renderer and
// textures).  Creating one that exists does nothing.  Released, the window
// holds nothing of it, so an OpenGL context may be made on it.
bool host_CreatePresentation();
void host_ReleasePresentation();
bool host_HasPresentation();
// Shows the rectangle of an image of 16 or 32 bits (is555 picks 555 for 16)
// scaled to the window, at the 60 Hz pace.
void host_Show(const HostImage* image, bool is555, const HostRect& rect);

// SIGTERM and SIGINT: the first posts the window's close at the next pump
// and makes host_QuitRequested true; a second, or one while a message box
// is shown, ends the process at once (status 128 + the signal).
void hostSignal_Install();
// The signal received, 0 none.
int hostSignal_Pending();
// True once, for the pump that turns the signal into the window's close.
bool hostSignal_TakeClose();
void hostSignal_Reset();
// Set while a message box holds the program.
void hostSignal_InBox(bool shown);

// Marks the start of one pass of the program's loop: in a window it first
// waits for the next frame (a sixtieth of a second after the last pass
// began); the audio output is filled (audio.h), and the headless back end
// applies its scripted events and clock by pass, with no wait.
void host_BeginPass();
// The pass that calls it has more to do at once (the battle's ticks behind
// the clock): the next pass begins without waiting.
void hostPace_SkipNextWait();
// The wait as it stands after start-up (tests).
void hostPace_Reset();
// Sleeps to the next frame's time; what host_BeginPass calls in a window.
void hostPace_Wait();

// Milliseconds from a fixed start, wrapping as an unsigned 32-bit value.
uint32_t host_TickCount();

// Shows a box where a display exists, else writes to standard error.  Must not
// be called from a signal handler.
void host_MessageBox(const char* caption, const char* text, HostBoxKind kind);

// Ends the process at once with the status, without running the destructors
// of global objects (a fatal error may have left them half-built).
[[noreturn]] void host_Exit(int status);
