// battle_start_standins.cpp -- stand-ins for the battle's steps whose code
// is not here yet (see battle_start_standins.h).  Each goes when its own
// code lands.
#include "battle/battle_start_standins.h"

#include "ai/runtime/ai_settings.h"
#include "battle/battle_commands.h"
#include "engine3d/lighting.h"
#include "engine3d/r3d.h"
#include "kernel/kernel.h"
#include "platform/host/keys.h"


// The lighting's fog colour is the sky's colour at this time of day; the
// frame end clears to it.
void r3d_RenderScene() {
    const uint32_t colour = uint32_t(gFog_colour[0]) | uint32_t(gFog_colour[1]) << 8 | uint32_t(gFog_colour[2]) << 16;
    r3d_SetViewport(&gBattle_viewport, colour);
}

// Escape is what the interface's "ABANDON FIELD" will be: the field is
// given up 20 ticks later.  A key already down when the battle starts is
// not a press.
static bool gEscapeHeld;

void battleUi_ClearSmoothedBar() {}
void battleUi_Init() { gEscapeHeld = key_Held(keyState, KEY_ESCAPE); }
void battleUi_Frame(uint32_t) {
    const bool escape = key_Held(keyState, KEY_ESCAPE);
    if (escape && !gEscapeHeld) ai_SetGameResult(-2, 20);
    gEscapeHeld = escape;
    // The frame's commands act in this frame; a networked battle packs them
    // with its tick instead.
    if (!cmd_IsNetworked()) cmd_LocalTick();
}

static int32_t gQueuedMovie;
void battleMovie_Queue(int32_t code) { gQueuedMovie = code; }
int32_t battleMovie_LastQueued() { return gQueuedMovie; }
void battleMovie_Forget() { gQueuedMovie = 0; }
