// headless.h -- the scripted back end used by tests and by runs without
// output.  A test schedules input for given passes of the program's loop;
// the loop marks each pass with host_BeginPass, and the events of pass N are
// applied at the first pump of that pass.  Read steps serve waits inside one
// pass: each keyboard or mouse read after the pass's first takes the next
// step queued for that pass.  The clock moves only when told.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/host.h"

enum HeadlessEventKind {
    HEADLESS_KEY_DOWN,     // a = key code
    HEADLESS_KEY_UP,       // a = key code
    HEADLESS_MOUSE_MOVE,   // a = x, b = y
    HEADLESS_BUTTON_DOWN,  // a = 0 left, 1 right, 2 middle, 3 first extra
    HEADLESS_BUTTON_UP,
    HEADLESS_WHEEL,        // a = notches, up positive
    HEADLESS_CLOSE,        // the user closes the window
    HEADLESS_ACTIVATE,     // a = 1 the window gains the focus, 0 loses it
    HEADLESS_CLOCK,        // a = milliseconds to advance
    HEADLESS_MINIMISE,     // the window is minimised
    HEADLESS_RESTORE,      // and comes back
    HEADLESS_RENDER_RESET, // the presentation is lost
    HEADLESS_JOY_AXIS,     // a = 0 x, 1 y; b = -32768..32767
    HEADLESS_JOY_BUTTON,   // a = button; b = 1 down, 0 up
};

struct HeadlessEvent {
    HeadlessEventKind kind;
    int32_t a = 0;
    int32_t b = 0;
};

// Reads in one pass with nothing queued after which a run is stopped: a wait
// that no script can end.
constexpr uint32_t kHeadlessIdleReads = 100000;

// Only meaningful while the headless back end is current.
void hostHeadless_At(uint32_t pass, HeadlessEvent event);
void hostHeadless_KeyTap(uint32_t pass, int code);   // down on pass, up on pass + 1
// A read step of the pass.
void hostHeadless_Step(uint32_t pass, HeadlessEvent event);
void hostHeadless_SetClock(uint32_t ms);
void hostHeadless_AdvanceClock(uint32_t ms);
// Milliseconds added to the clock at the start of every pass.
void hostHeadless_SetClockPerPass(uint32_t ms);
// Called with each pass as it ends (when the next begins), and with
// kHeadlessRunEnded as the host shuts down.
constexpr uint32_t kHeadlessRunEnded = 0xFFFFFFFFu;
using HeadlessPassHook = void (*)(uint32_t endedPass);
void hostHeadless_SetPassHook(HeadlessPassHook hook);
// Passes begun so far (the pass now running is this minus one).
uint32_t hostHeadless_Pass();

// The screen: its modes (16-bit sizes), the desktop, free memory for
// images, the pitch of images (0: packed), the window's place on the
// desktop, a joystick, and a presentation that cannot be made.
void hostHeadless_SetModes(const std::vector<HostMode>& modes);
void hostHeadless_SetDesktop(const HostMode& desktop);
void hostHeadless_SetFreeVideoMemory(uint32_t bytes);
void hostHeadless_SetPitchPadding(int32_t bytes);
void hostHeadless_SetWindowPlace(int32_t x, int32_t y);
// A window the user has sized: the program's window has this client size
// whatever it asks, shows its picture (the battle's 640 x 480, or a 2D
// screen's image) scaled with its shape kept, and the script's mouse places
// are the window's pixels.  0 x 0, the default: the window has the size
// asked and the script's places are the picture's own pixels.
void hostHeadless_SetWindowSize(int32_t width, int32_t height);
// A full-screen request (a window not sized by the user) gives the window
// the desktop's size, shows its picture scaled into it and takes the
// script's places as window pixels.  Refused, the window keeps the size
// asked while the back end first reports the desktop's, as SDL does on a
// display without a window manager, until its check finds the difference
// (fullscreen_check.h) on the headless clock.  Not refused by default.
void hostHeadless_RefuseFullscreen(bool refuse);
// The client size the back end reports for the window now.
void hostHeadless_WindowSize(int32_t* width, int32_t* height);
void hostHeadless_SetJoystick(bool present);
void hostHeadless_FailPresentation(bool fail);

// The presentation's history: made, released, images shown.
uint32_t hostHeadless_PresentationsMade();
uint32_t hostHeadless_PresentationsReleased();
uint32_t hostHeadless_PresentCount();
// The last image shown, as 16-bit pixels (32-bit images are narrowed to
// 565).  Width and height 0 before any.
const std::vector<uint16_t>& hostHeadless_Front(int* width, int* height, bool* is555);
// Keeps a copy of every image shown from now on (false forgets them).
void hostHeadless_KeepFrames(bool keep);
struct HeadlessFrame {
    int width, height;
    bool is555;
    std::vector<uint16_t> pixels;
};
const std::vector<HeadlessFrame>& hostHeadless_Frames();
// Cursor state as the window shows it.
bool hostHeadless_CursorVisible();
void hostHeadless_CursorPlace(int32_t* x, int32_t* y);
// Texts that message boxes would have shown ("caption: text").
const std::vector<const char*>& hostHeadless_Boxes();
