// pix16.cpp -- pixel form conversions and the row flip.
#include "gfx2d/pix16.h"

#include <algorithm>
#include <cstring>

// Buffers are walked byte-wise through memcpy: a file's pixels need not be
// aligned in memory.
void pix16_Convert565To555(void* buffer, size_t byteCount) {
    uint8_t* b = static_cast<uint8_t*>(buffer);
    for (size_t i = 0; i + 1 < byteCount; i += 2) {
        uint16_t p;
        memcpy(&p, b + i, 2);
        p = pix16_To555(p);
        memcpy(b + i, &p, 2);
    }
}

void pix16_Convert555To565(void* buffer, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    uint8_t* b = static_cast<uint8_t*>(buffer);
    size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i) {
        uint16_t p;
        memcpy(&p, b + 2 * i, 2);
        p = pix16_To565(p);
        memcpy(b + 2 * i, &p, 2);
    }
}

// Rows are swapped in place, so any row length works (no fixed row buffer).
void draw2d_FlipRows(void* image, int32_t rowBytes, int32_t rows) {
    if (rowBytes <= 0 || rows <= 1) return;
    uint8_t* b = static_cast<uint8_t*>(image);
    const size_t stride = size_t(rowBytes);
    for (int32_t i = 0; i < rows / 2; ++i)
        std::swap_ranges(b + size_t(i) * stride, b + size_t(i + 1) * stride,
                         b + size_t(rows - 1 - i) * stride);
}
