// marker.cpp -- the marker offset and the centred blit.
#include "gfx2d/marker.h"

#include "gfx2d/blit.h"
#include "gfx2d/spritebank.h"
#include "kernel/numeric.h"

namespace {
float sZoom = 1.0f;
}

void draw2d_SetMarkerZoom(float zoom) { sZoom = zoom; }

// Zoom 1.0 gives 0 and 0.25 gives 2.
int32_t draw2d_MarkerOffset() { return num_TruncToInt(0.5 / double(sZoom)); }

void draw2d_BlitSpriteCentred(surface_type* surface, int16_t x, int16_t y, int16_t frame) {
    const sprite_frame* h = draw2d_Frame(frame);
    if (!h) return;
    const int32_t f = draw2d_MarkerOffset();
    // Halves round down: a frame 15 wide at x 100 with zoom 0.25 starts at 100 - 7 - 2 = 91.
    draw2d_BlitSprite(surface, int16_t(x - h->width / 2 - f), int16_t(y - h->height / 2 - f), frame);
}
