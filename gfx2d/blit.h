// blit.h -- putting a sprite frame on a surface: transparent (pixel 0 is
// see-through), grey and opaque, clipped to the surface, or scrolling a
// surface of scroll mode 1 instead of clipping at its top and bottom.
#pragma once

#include <cstdint>

#include "gfx2d/surface.h"

void draw2d_BlitSprite(surface_type* surface, int16_t x, int16_t y, int16_t frame);
// Non-zero pixels become the grey of their blue field.
void draw2d_BlitSpriteGrey(surface_type* surface, int16_t x, int16_t y, int16_t frame);
// Every pixel is copied, zeros included; clipped on all four edges.
void draw2d_BlitSpriteOpaque(surface_type* surface, int16_t x, int16_t y, int16_t frame);
