// background.cpp -- restoring and copying backgrounds.
#include "gfx2d/background.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// Puts background pixels back on surfaces: a restore clips the surface's rectangle against the 800
// x 600 picture, while the whole copy goes through the general image copy, and both do nothing
// while this pointer is null.
const uint16_t* gBackground = nullptr;

void draw2d_RestoreBackground(int16_t index) {
    if (index < 0 || index >= kMaxSurfaces || !gBackground) return;
    surface_type& s = gSurfaces[index];
    const surface_type& screen = gSurfaces[gScreenSurface];
    if (!s.pixels || s.bytesPerPixel != 2) return;
    // The surface's place over the background, cut to both.
    const int32_t bx = s.x - screen.x, by = s.y - screen.y;
    // Limits count in the surface's own columns and rows: with bx = -10 and a width of 100,
    // columns 10 to 99 are filled from picture column 0.
    const int32_t left = std::max(0, -bx), top = std::max(0, -by);
    const int32_t right = std::min(s.width, kBackgroundWidth - bx);
    const int32_t bottom = std::min(s.height, kBackgroundHeight - by);
    // A negative width would become a huge size_t below.
    if (right <= left) return;
    const size_t bytes = size_t(right - left) * 2;
    for (int32_t row = top; row < bottom; ++row)
        memcpy(s.pixels + ptrdiff_t(row) * s.pitch + ptrdiff_t(left) * 2,
               gBackground + ptrdiff_t(by + row) * kBackgroundWidth + bx + left, bytes);
}

void draw2d_CopyImageToSurface(surface_type* s, const void* image, int32_t width, int32_t height) {
    if (!s || !s->pixels || !image || width <= 0 || height <= 0) return;
    const size_t imageRow = size_t(width) * s->bytesPerPixel;
    const size_t rowBytes = size_t(std::min(width, s->width)) * s->bytesPerPixel;
    const int32_t rows = std::min(height, s->height);
    const uint8_t* from = static_cast<const uint8_t*>(image);
    // Equal pitch alone is not enough: a 640-wide image on a 600-wide surface with the same row
    // bytes must go row by row, or the padding would be overwritten.
    if (size_t(s->pitch) == imageRow && rowBytes == imageRow) {
        memcpy(s->pixels, from, imageRow * size_t(rows));
        return;
    }
    for (int32_t row = 0; row < rows; ++row)
        memcpy(s->pixels + ptrdiff_t(row) * s->pitch, from + size_t(row) * imageRow, rowBytes);
}

void draw2d_CopyBackground() {
    draw2d_CopyImageToSurface(&gSurfaces[gScreenSurface], gBackground, kBackgroundWidth, kBackgroundHeight);
}
