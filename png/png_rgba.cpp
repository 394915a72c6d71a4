// png_rgba.cpp -- the RGBA PNG writer.
#include "png/png_rgba.h"

#include <png.h>

#include <cstddef>

#include "png/png_file.h"

// Gives pngFile_Write pointers straight into the caller's pixels, with no row buffer.
bool png_WriteRgba(const char* file, const uint8_t* pixels, int pitch, int width, int height) {
    if (!pixels || width <= 0 || height <= 0 || pitch < width) return false;
    return pngFile_Write(file, width, height, PNG_COLOR_TYPE_RGB_ALPHA, [&](int y) {
        // Four bytes a pixel, multiplied as size_t to avoid int overflow.
        return pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch) * 4;
    });
}
