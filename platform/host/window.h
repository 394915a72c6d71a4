// window.h -- the window's messages and the pump that hands them to the
// window procedure, with the flags the kernel loop reads.
//
// The back ends turn their window events into these messages; the program
// installs its own window procedure (game start-up), and without one a
// basic procedure keeps the active flag and turns a close into the quit.
#pragma once

#include <cstdint>

enum WinMessage {
    WIN_ACTIVATE = 1,   // param 1 active, 0 inactive
    WIN_SETFOCUS,
    WIN_KILLFOCUS,
    WIN_MINIMISE,
    WIN_RENDER_RESET,   // the presentation was lost and must be made anew
    WIN_CLOSE,          // the user closes the window
    WIN_DESTROY,        // the window is gone
};

using WinProc = void (*)(int message, int param);

// 1 while the window is active and not minimised: the kernel loop runs a
// state's pass only then.  0 until the window opens.
extern int32_t gAppActive;
// The last cursor visibility chosen through the input object; 1 at load.
extern int32_t gCursorShown;
// 1 when "-h" was given; the networked battle's start sets its own role.
extern uint8_t gNetHost;
// "-nonet" and "-noscene": accepted, read by nothing.
extern uint8_t gNoNet, gNoScene;

// Takes every waiting message and hands it to the window procedure.  Returns
// 1 once the quit message was posted (also to every later and outer pump),
// else 0.
int win_PumpMessages();
// Null installs the basic procedure.
void win_SetWindowProc(WinProc proc);
// Hands a message to the window procedure at once.
void win_SendMessage(int message, int param);
// Queues a message for the next pump.
void win_PostMessage(int message, int param);
void win_PostQuitMessage(int code);
// What the system does with a message the procedure passes on: a close
// destroys the window.
void win_DefWindowProc(int message, int param);
// The procedure used when the program installs none.
void win_BasicWindowProc(int message, int param);
// Forgets queued messages and the quit (a new host).
void win_Reset();
