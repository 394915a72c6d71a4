// drawtriangle.h -- the "tri" drawing of gfx draw scripts: one triangle of
// the software rasteriser with a generated checker texture.
#pragma once

#include <cstdint>

#include "gfx2d/surface.h"

// v: x, y, u, v, shade of three vertices.
void drawTriangle_Draw(surface_type* s, const float v[15], int32_t flags);
void drawTriangle_Reset();
