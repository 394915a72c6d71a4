// battle_start_standins.cpp -- stand-ins for the battle's steps whose code
// is not here yet (see battle_start_standins.h).  Each goes when its own
// code lands.
#include "battle/battle_start_standins.h"

#include "engine3d/lighting.h"
#include "engine3d/r3d.h"


// The lighting's fog colour is the sky's colour at this time of day; the
// frame end clears to it.
void r3d_RenderScene() {
    const uint32_t colour = uint32_t(gFog_colour[0]) | uint32_t(gFog_colour[1]) << 8 | uint32_t(gFog_colour[2]) << 16;
    r3d_SetViewport(&gBattle_viewport, colour);
}

static int32_t gQueuedMovie;
void battleMovie_Queue(int32_t code) { gQueuedMovie = code; }
int32_t battleMovie_LastQueued() { return gQueuedMovie; }
void battleMovie_Forget() { gQueuedMovie = 0; }
