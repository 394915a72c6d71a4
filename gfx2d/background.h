// background.h -- the current screen's background picture, and putting it
// (or any picture) back under the panels.
#pragma once

#include <cstdint>

#include "gfx2d/surface.h"

constexpr int32_t kBackgroundWidth = 800;
constexpr int32_t kBackgroundHeight = 600;

// 800 x 600 pixels in the display's form, rows of 1,600 bytes; set by the
// strategic game and the front end when they load a screen's background.
extern const uint16_t* gBackground;

// Copies the background under the surface back into it (the part of the
// surface that lies over the background).
void draw2d_RestoreBackground(int16_t index);
// A picture of width x height pixels, rows packed, into the surface from its
// corner; what lies outside the surface is left out.
void draw2d_CopyImageToSurface(surface_type* s, const void* image, int32_t width, int32_t height);
// The whole background onto the screen surface.
void draw2d_CopyBackground();
