// timed_event_link_standins.cpp -- weak bodies of the sound and sprite calls
// the timed events make, so that the engine links before the sound banks
// and the overlay carry their own; any real body replaces these.
#include <cstdint>

#include "engine3d/overlay.h"
#include "engine3d/particles.h"
#include "platform/sound/battle_sound.h"

__attribute__((weak)) void bsnd_Play(int32_t, int32_t, float) {}
__attribute__((weak)) void r3d_DrawBillboard(const Viewport*, const Camera*, int32_t, float, float, float, float,
                                             int32_t) {}
__attribute__((weak)) void r3d_SetOverlayLayer(float) {}
__attribute__((weak)) void r3d_QueueMarker(float, float, int32_t) {}
