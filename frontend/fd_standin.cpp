// fd_standin.cpp -- the front end until its screens exist: it draws nothing,
// F1 starts a new campaign and Escape quits.
#include <cstdint>
#include <vector>

#include "frontend/fd_state.h"
#include "kernel/kernel.h"
#include "platform/host/host.h"
#include "platform/host/keys.h"

// Keys act on their press: one held across the change of state does nothing.
static bool gEscapeHeld;
static bool gF1Held;

void fd_Startup() {
    gEscapeHeld = key_Held(keyState, KEY_ESCAPE);
    gF1Held = key_Held(keyState, KEY_F1);
}

void fd_Update() {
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
    static std::vector<uint16_t> black(800 * 600, 0);
    host_Present16(black.data(), 800, 800, 600, false);
}

void fd_Shutdown() {}
