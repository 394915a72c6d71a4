// png_rgba.cpp -- the RGBA PNG writer over libpng.
#include "png/png_rgba.h"

#include <png.h>

#include <cstddef>
#include <cstdio>

bool png_WriteRgba(const char* file, const uint8_t* pixels, int pitch, int width, int height) {
    if (!pixels || width <= 0 || height <= 0 || pitch < width) return false;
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
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch) * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The last bytes reach the disk only here (a full disk shows now).
    bool written = fflush(f) == 0 && !ferror(f);
    return fclose(f) == 0 && written;
}
