// png16.h -- writes 16-bit images as PNG files for people to look at: the
// tests' golden images and glentool's sprite sheets.
#pragma once

#include <cstdint>

// Writes a 16-bit image (565, or 555 when is555) of width x height pixels,
// pitch in pixels, as an 8-bit RGB PNG, each channel widened by repeating
// its top bits; false on failure.
bool png_Write16(const char* file, const uint16_t* pixels, int pitch, int width, int height,
                 bool is555);
