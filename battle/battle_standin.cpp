// battle_standin.cpp -- the battle states until the battle exists: a battle
// that runs until Escape and then goes back to the state that started it.
// Its motion queue runs as a battle's does, with no characters yet.
#include <cstdint>

#include "battle/battle_state.h"
#include "engine3d/ai3d_services.h"
#include "kernel/kernel.h"
#include "kernel/trace.h"
#include "platform/display/display.h"
#include "platform/host/keys.h"

static int gReturnState;
static bool gEscapeHeld;

void battle_Startup() {
    gDisplay.SetMode(800, 600, 16);
    // The strategic game gets its heap back; a battle the front end set up
    // ends in the front end's results state.
    int from = gKernel->PreviousState();
    gReturnState = from == STATE_STRATEGIC ? STATE_STRATEGIC : STATE_FRONTEND_RESULTS;
    gEscapeHeld = key_Held(keyState, KEY_ESCAPE);
    anim_LoadTimings();
}

void battle_FrameStep() {
    bool escape = key_Held(keyState, KEY_ESCAPE);
    if (escape && !gEscapeHeld) gKernel->SetState(gReturnState);
    gEscapeHeld = escape;
    motion_Update(static_cast<uint32_t>(gKernel->TimeInState()));
    gDisplay.Clear();
}

void battle_Shutdown() { motion_FreeAll(); }

// There is no game file to hand over yet, so a networked battle cannot start.
void battle_NetStartup() { trace_Error("No transfer file for network game"); }
void battle_NetFrameStep() {}
void battle_NetShutdown() {}
