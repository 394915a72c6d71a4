// effects.h -- whole-surface effects: the dim behind an event page, the
// brightened bars of meters, inversion, and a fade of the screen surface.
#pragma once

#include <cstdint>

#include "gfx2d/surface.h"

// Halves every channel of the surface, then presents the back image and goes
// on drawing on it.
void draw2d_DimAndPresent(surface_type* s);
// Brightens the rectangle by adding to each 5-bit channel, saturating; the
// first and last rows get half, the second row twice the additions.
void draw2d_BevelBar(surface_type* s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t addRed,
                     int32_t addGreen, int32_t addBlue);
void draw2d_InvertSurface(surface_type* s);

// The screen fade: a table of 256 levels x 3 channels x 256 values taken
// from the kernel heap, mapping a channel to channel x level / 256.
constexpr uint32_t kFadeTableBytes = 196608;
void draw2d_AllocFadeTable();
void draw2d_FreeFadeTable();
// Forgets the table, the copy and the fade under way without freeing them:
// a new game state's heap no longer holds them.
void draw2d_ForgetFade();
// Starts a fade of the screen surface from a copy of it: in (1) from black
// up to the picture, out (0) from the picture down to black.
void draw2d_FadeSurface(int32_t in);
// One step of 4 levels, redrawing the screen surface from the copy.  The
// copy is freed when the fade arrives; returns 1 while it goes on.
int32_t draw2d_FadeSurfaceStep();
// The fade's level, 0 to 256.
int32_t draw2d_FadeLevel();
