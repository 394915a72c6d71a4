// marker.h -- the map's markers: centred on their point and moved up and
// left by an offset that grows as the map zooms out.
#pragma once

#include <cstdint>

#include "gfx2d/surface.h"

// The map view's zoom (map cells per view pixel) as it last gave it; 1.0
// until set.
void draw2d_SetMarkerZoom(float zoom);
// trunc(0.5 / zoom).
int32_t draw2d_MarkerOffset();
void draw2d_BlitSpriteCentred(surface_type* surface, int16_t x, int16_t y, int16_t frame);
