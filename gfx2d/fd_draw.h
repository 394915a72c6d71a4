// fd_draw.h -- the front end's additions to the kit: a sprite centred on a
// point, sprites and centred text that show at once (for modal pictures
// drawn in the middle of a frame), the greying of a surface, and the
// present that leaves the back image locked for more drawing.
#pragma once

#include <cstdint>

#include "gfx2d/surface.h"

// The frame with its top edge at y and its middle (half its header width,
// rounded down) at x.
void fd_BlitCentred(surface_type* surface, int32_t x, int32_t y, int32_t frame);
// The frame's non-zero pixels at (x + its x offset, y + its y offset); what
// falls outside the surface is left out.
void fd_BlitDirect(surface_type* surface, int32_t x, int32_t y, int32_t frame);
// The same, then presents.
void fd_BlitDirectPresent(surface_type* surface, int32_t x, int32_t y, int32_t frame);
// The text in font 1 centred on x with its top at y, then presents; returns
// the total advance.
int32_t fd_DrawTextCentredPresent(surface_type* surface, int32_t x, int32_t y, const char* text);
// Every pixel becomes the grey of its green field; then presents.
void fd_GreySurface(surface_type* surface);
// Unlocks the back image, presents it and locks it again.
void fd_PresentMidFrame();
