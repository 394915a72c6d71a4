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

// How the transparent and grey blits walk a row: whole vectors of pixels
// where the machine has them (the default), or one pixel at a time, the
// loop every machine runs.  Both store the same pixels; tests run their
// images through each.
enum BlitPath { BLIT_PATH_PLAIN, BLIT_PATH_VECTOR };
bool draw2d_HasVectorBlits();
// Chooses the path and answers the one chosen before; the vector path on a
// machine without vectors stays plain.
BlitPath draw2d_SetBlitPath(BlitPath path);
