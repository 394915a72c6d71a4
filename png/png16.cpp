// png16.cpp -- the 16-bit (565 or 555) PNG writer.
#include "png/png16.h"

#include <png.h>

#include <vector>

#include "png/png_file.h"

// Widens each pixel to three bytes in a single row buffer, which pngFile_Write requests row by row
// and passes to libpng before the next request overwrites it.
bool png_Write16(const char* file, const uint16_t* pixels, int pitch, int width, int height,
                 bool is555) {
    // Pitch counts pixels; below the width, rows would overlap.
    if (width <= 0 || height <= 0 || pitch < width) return false;
    // The row exists before the writer's jump point.
    std::vector<png_byte> row(size_t(width) * 3);
    return pngFile_Write(file, width, height, PNG_COLOR_TYPE_RGB, [&](int y) {
        for (int x = 0; x < width; ++x) {
            uint16_t p = pixels[size_t(y) * size_t(pitch) + size_t(x)];
            int r, g, b;
            if (is555) {
                r = (p >> 10) & 31; g = (p >> 5) & 31; b = p & 31;
                r = (r << 3) | (r >> 2); g = (g << 3) | (g >> 2); b = (b << 3) | (b >> 2);
            } else {
                r = (p >> 11) & 31; g = (p >> 5) & 63; b = p & 31;
                // Repeating the top bits maps 63 to 255, not 252; green 62 gives 248 | 3 = 251.
                r = (r << 3) | (r >> 2); g = (g << 2) | (g >> 4); b = (b << 3) | (b >> 2);
            }
            row[size_t(x) * 3] = png_byte(r);
            row[size_t(x) * 3 + 1] = png_byte(g);
            row[size_t(x) * 3 + 2] = png_byte(b);
        }
        return static_cast<const uint8_t*>(row.data());
    });
}
