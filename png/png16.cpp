// png16.cpp -- the PNG writer over libpng.
#include "png/png16.h"

#include <png.h>

#include <cstdio>
#include <vector>

bool png_Write16(const char* file, const uint16_t* pixels, int pitch, int width, int height,
                 bool is555) {
    if (width <= 0 || height <= 0 || pitch < width) return false;
    // The row exists before the jump point: a write error jumps back over
    // everything made after it.
    std::vector<png_byte> row(size_t(width) * 3);
    FILE* f = fopen(file, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint16_t p = pixels[size_t(y) * size_t(pitch) + size_t(x)];
            int r, g, b;
            if (is555) {
                r = (p >> 10) & 31; g = (p >> 5) & 31; b = p & 31;
                r = (r << 3) | (r >> 2); g = (g << 3) | (g >> 2); b = (b << 3) | (b >> 2);
            } else {
                r = (p >> 11) & 31; g = (p >> 5) & 63; b = p & 31;
                r = (r << 3) | (r >> 2); g = (g << 2) | (g >> 4); b = (b << 3) | (b >> 2);
            }
            row[size_t(x) * 3] = png_byte(r);
            row[size_t(x) * 3 + 1] = png_byte(g);
            row[size_t(x) * 3 + 2] = png_byte(b);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The last bytes reach the disk only here (a full disk shows now).
    bool written = fflush(f) == 0 && !ferror(f);
    return fclose(f) == 0 && written;
}
