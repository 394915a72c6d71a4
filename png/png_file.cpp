// png_file.cpp -- the libpng write sequence shared by the PNG writers.
#include "png/png_file.h"

#include <png.h>

#include <cstdio>

bool pngFile_Write(const char* file, int width, int height, int colourType,
                   const std::function<const uint8_t*(int y)>& row) {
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
                 colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, row(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The last bytes reach the disk only here (a full disk shows now).
    bool written = fflush(f) == 0 && !ferror(f);
    return fclose(f) == 0 && written;
}
