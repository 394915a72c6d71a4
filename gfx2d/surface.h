// surface.h -- 2D surfaces: views of rectangles of the back image, laid out
// anew every frame from fractions of the screen, and the marks that decide
// whether a frame is presented.
#pragma once

#include <cstdint>

#include "platform/display/display.h"

struct surface_type {
    uint8_t* pixels;         // top-left pixel inside the parent image
    int32_t width;
    int32_t height;
    int32_t pitch;           // bytes from row to row (the whole image's)
    int32_t x;               // left edge in screen pixels
    int32_t y;               // top edge in screen pixels
    uint16_t bytesPerPixel;  // 2
    float scaleX;            // new width / old width when the width changed
    float scaleY;
    uint8_t sizeChanged;     // 1 when this frame's creation changed the size
    uint8_t moved;           // 1 when this frame's creation changed x or y
    uint8_t scrollMode;      // 0 clip sprites vertically, 1 scroll instead
    int16_t scrollOffset;    // rows scrolled so far (up positive)
};

constexpr int kMaxSurfaces = 30;

extern surface_type gSurfaces[kMaxSurfaces];
extern int16_t gSurfaceCount;
extern int16_t gScreenSurface;
extern uint8_t gRedrawFrame;
extern uint8_t gSurfaceMarks[kMaxSurfaces];
extern int16_t gHoveredSurface;

// The screen surface from fractions of the mode; front 1 takes the locked
// back image, 0 a front image that this program never has (null pixels).
void draw2d_CreateScreenSurface(int16_t* index, const ScreenMode* mode, float x0, float y0,
                                float x1, float y1, int front);
// A view of a fractional rectangle of the parent, kept inside the parent.
void draw2d_CreateSubSurface(int16_t* index, const surface_type* parent, float x0, float y0,
                             float x1, float y1, uint8_t scrollMode, int16_t scrollOffset);
void draw2d_ClearSurface(int16_t index);
// Sets gHoveredSurface to the first surface 1-29 strictly containing the
// point (edges excluded), else 0.
void draw2d_SurfaceAtPoint(int32_t x, int32_t y);
// A packed copy of the surface's pixels in a block of the kernel heap.
uint8_t* draw2d_CopySurface(const surface_type* surface);
void draw2d_ScrollUp(surface_type* surface, int32_t n);
void draw2d_ScrollDown(surface_type* surface, int32_t n);
void draw2d_MarkDirty(int16_t index);

// A frame of a 2D screen: BeginFrame locks the back image, clears the redraw
// flag and restarts the surface numbering; EndFrame unlocks and presents the
// whole image when anything was marked, returning 1 then, else 0.
void draw2d_BeginFrame();
int draw2d_EndFrame();

// Clears the table and the marks (tests and state starts).
void draw2d_ResetSurfaces();
