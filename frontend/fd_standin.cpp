// fd_standin.cpp -- the front end until its screens exist: it shows a black
// 800 x 600 screen, F1 starts a new campaign and Escape quits.
#include "frontend/fd_standin.h"
#include "kernel/kernel.h"
#include "platform/display/display.h"
#include "platform/host/keys.h"

// Keys act on their press: one held across the change of state does nothing.
static bool gEscapeHeld;
static bool gF1Held;

void fdStandin_Startup() {
    gDisplay.SetMode(800, 600, 16);
    gEscapeHeld = key_Held(keyState, KEY_ESCAPE);
    gF1Held = key_Held(keyState, KEY_F1);
}

void fdStandin_Update() {
    bool escape = key_Held(keyState, KEY_ESCAPE);
    bool f1 = key_Held(keyState, KEY_F1);
    if (f1 && !gF1Held) {
        // Through 0, so that the strategic startup sees a new campaign.
        gKernel->SetState(STATE_NONE);
        gKernel->SetState(STATE_STRATEGIC);
    } else if (escape && !gEscapeHeld) {
        gKernel->SetState(STATE_QUIT);
    }
    gEscapeHeld = escape;
    gF1Held = f1;
    gDisplay.Clear();
}

void fdStandin_Shutdown() {}
