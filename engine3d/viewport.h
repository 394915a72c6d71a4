// viewport.h -- a rectangle of the screen that a scene is drawn into.
#pragma once

#include <cstdint>

struct Viewport {
    int32_t kind;         // 1 for the screen's viewports
    int32_t pixelOffset;  // byte offset of the first pixel
    float x, y;           // top-left corner on the screen
    float width, height;
    float rowPitch;       // 640 for the screen
    int32_t pixelSize;    // bytes a pixel (2)
    float scale;          // 1.0
    int32_t reserved1;    // 1
    Viewport* parent;     // the viewport this one was derived from (itself for a root)
    int32_t reserved2;    // 0
    float halfWidth, halfHeight, centreX, centreY;  // derived
};

// Fills the derived fields from position and size.
Viewport* viewport_Derive(Viewport* viewport);
// A copy of source moved by (dx, dy) with the given size.
Viewport* viewport_Offset(Viewport* result, const Viewport* source, float dx, float dy,
                          float width, float height);
// A copy of source whose corner lies at (fx, fy) times the source's size from
// the source's corner, of (fw, fh) times the source's size.
Viewport* viewport_Sub(Viewport* result, const Viewport* source, float fx, float fy, float fw,
                       float fh);
