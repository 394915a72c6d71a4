// pix16.h -- conversions between the two 16-bit pixel forms, and the row
// flip of images stored bottom row first.
#pragma once

#include <cstddef>
#include <cstdint>

// 565 to 555 in place, byteCount / 2 pixels: the lowest green bit is dropped.
void pix16_Convert565To555(void* buffer, size_t byteCount);
// 555 to 565 in place: the new lowest green bit repeats the old lowest one.
void pix16_Convert555To565(void* buffer, int32_t width, int32_t height);
// Reverses the order of the rows.
void draw2d_FlipRows(void* image, int32_t rowBytes, int32_t rows);

inline uint16_t pix16_To555(uint16_t p) { return uint16_t((((p >> 6) << 5) & 0x7FFF) | (p & 0x1F)); }
inline uint16_t pix16_To565(uint16_t p) { return uint16_t(((p >> 5) << 6) | (p & 0x3F)); }
