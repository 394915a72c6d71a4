// fd_machine.h -- the front end's screen machine: the table of twenty
// screens with their seven handlers, the switch between screens with each
// screen's background and sprite banks, one frame of the machine, and the
// state every screen reads (mouse position and button counters, the redraw
// and layout flags, the switch request).
#pragma once

#include <cstdint>

// ---- the screen table ----

using fd_Handler = void (*)();
// Slot 5: a negative answer presents this frame, a positive one is the
// screen the next frame switches to, 0 does nothing.
using fd_NextScreenHandler = int16_t (*)();

// One row of the table, handlers in slot order.
struct FDscreen {
    fd_Handler input;            // 0: per-frame input
    fd_Handler layout;           // 1: the screen's sub-surfaces, every frame
    fd_Handler draw;             // 2
    fd_Handler spare;            // 3: empty in every row
    fd_Handler enter;            // 4: at the switch
    fd_NextScreenHandler next;   // 5
    fd_Handler firstFrame;       // 6: on the switch's layout step
};

enum fd_ScreenNumber : uint8_t {
    FD_SCREEN_NONE = 0,
    FD_SCREEN_MAIN_MENU = 1,
    FD_SCREEN_OPTIONS = 2,
    FD_SCREEN_KEYS = 3,
    FD_SCREEN_RAID = 4,
    FD_SCREEN_SKIRMISH = 5,
    FD_SCREEN_FEATURE = 6,
    FD_SCREEN_FIRST_SHOT = 7,   // screenshots 1-14 are screens 7-20
    FD_SCREEN_LAST_SHOT = 20,
};
constexpr int FD_SCREEN_COUNT = 20;
constexpr int FD_SCREENSHOT_COUNT = 14;

// Rows 1-20 serve screens 1-20; row 0 is never used.
extern const FDscreen gFdScreenTable[FD_SCREEN_COUNT + 1];

// The table the machine runs: gFdScreenTable unless a test put its own
// (null puts the program's back).  Returns the one it replaces.
const FDscreen* fd_SetScreenTable(const FDscreen* table);

// The empty slot and the slot-5 handler that answers 0.
void fd_NoHandler();
int16_t fd_NoNextScreen();

// ---- machine state ----

struct fd_Machine {
    uint8_t currentScreen;      // 0 before the first switch
    uint8_t pendingScreen;      // any handler requests a switch by writing it; 0 none
    uint8_t firstFrame;         // set by a switch, cleared after slot 6 ran
    int32_t fade;               // the switch's argument: fade in at the frame's end
    uint8_t fullRedrawRequest;  // becomes the redraw flag at the next frame's start
    uint8_t layoutChanged;      // set by a switch and never cleared: the layout runs every frame
    uint8_t redraw;             // the whole screen is drawn anew this frame
    int16_t screenSurface;      // the full-window surface of this frame
    // The mouse relative to the surface under it (gHoveredSurface).
    int32_t mouseX, mouseY;
    int32_t lastMouseX, lastMouseY;
    // Used by the options screen; zeroed whenever the mouse moves.
    int32_t hoverCounter[2];
    // 1 on the frame after a release, 0 one frame later.
    uint16_t leftRelease, rightRelease;
};
extern fd_Machine gFd;

// The held counters (frames the button has been down up to the previous
// frame) are the strategic screens' own; they stop at 65,535 rather than
// wrap to 0, so a button held that long never reads released.
uint16_t fd_LeftHeld();
uint16_t fd_RightHeld();

// The interface sounds' slots of the sound object.
constexpr int32_t FD_SOUND_BUTTON = 29;
constexpr int32_t FD_SOUND_ARROW = 30;
constexpr int32_t FD_SOUND_TOGGLE = 31;

// The resident bank's frames: the first appended frame follows them.
constexpr int32_t FD_FIRST_SCREEN_FRAME = 1206;

// ---- the machine ----

// Enters the pending screen, if any; fade 1 from a running frame, 0 at
// startup (the first screen is not faded in).
void fd_SwitchScreen(int32_t fade);
void fd_LoadBackground(int screen);
void fd_LoadScreenBanks(int screen);
// One frame with the back image locked; 1 when something must be presented.
int fd_Frame();

// The background path of a screen 1-20 ("" for others), from the table
// that fd_FillBackgroundTable fills.
const char* fd_BackgroundPath(int screen);
void fd_FillBackgroundTable();
// How many sprite banks a screen loads.
int fd_BankCount(int screen);
// Forgets the machine and the button counters (state starts and tests).
void fd_ResetMachine();
