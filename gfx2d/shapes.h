// shapes.h -- lines, rectangles, grids, circles and the tinted quarter rings
// of the pie charts, on a surface.  Lines clip per pixel; everything else is
// made of lines or clips the same way.
#pragma once

#include <cstdint>

#include "gfx2d/surface.h"

// Inclusive bounds a line keeps to (always within the surface as well).
struct draw2d_ClipRect {
    int16_t xMin, xMax, yMin, yMax;
};

// From (x, y) over (dx, dy); the end point (x + dx, y + dy) is not drawn.
// Without a clip rectangle the surface bounds the line.
void draw2d_DrawLine(surface_type* s, int16_t x, int16_t y, int16_t dx, int16_t dy, uint32_t colour,
                     const draw2d_ClipRect* clip);
// dx by dy pixels from (x, y), in the directions of their signs.
void draw2d_FillRect(surface_type* s, int16_t x, int16_t y, int16_t dx, int16_t dy, uint32_t colour);
// The outline from (x, y) to (x + w, y + h), all four corners included.
void draw2d_DrawRect(surface_type* s, int16_t x, int16_t y, int16_t w, int16_t h, uint32_t colour);
// The outline and its inner lines every column step and row step.  A step
// below 1 draws no inner lines in that direction.
void draw2d_DrawGrid(surface_type* s, int16_t x, int16_t y, int16_t w, int16_t h, int16_t columnStep,
                     int16_t rowStep, uint32_t colour);
// An outline of radius r (nothing below 4), moved up and left by the map's
// marker offset.
void draw2d_DrawCircle(surface_type* s, int16_t cx, int16_t cy, uint32_t colour, int16_t r);

// Every pixel of the w x h rectangle at (x, y) that holds `from` becomes
// `to`; the part off the surface is left out.
void draw2d_RecolourRect(surface_type* s, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t from, uint16_t to);

// The pie charts' ten rectangles (x0, x1, y0, y1), filled by draw2d_InitFont.
extern int16_t gPieRects[10][4];
void draw2d_InitPieRects();
// Halves the pixels of a quarter ring (thickness t outside inner radius r)
// centred on a corner of the rectangle and adds the tint: quadrant 0 on
// (x1, y1), 1 on (x0, y1), 2 on (x0, y0), 3 on (x1, y0).  Clipped to the
// surface.
void draw2d_TintQuarterRing(surface_type* s, int32_t quadrant, float t, float r, int32_t x0, int32_t x1,
                            int32_t y0, int32_t y1, uint16_t tint);
