// png_rgba.h -- writes 8-bit red, green, blue, alpha images as PNG files:
// textures, terrain and model pictures, frames read back from GL.
#pragma once

#include <cstdint>

// Writes width x height pixels of four bytes each (red, green, blue, alpha;
// 255 opaque), rows top first, pitch in pixels, as an 8-bit RGBA PNG; false
// on failure.  An image without alpha passes 255 in every alpha byte.
bool png_WriteRgba(const char* file, const uint8_t* pixels, int pitch, int width, int height);
