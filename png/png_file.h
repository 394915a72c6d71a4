// png_file.h -- the one libpng write sequence behind the PNG writers: open,
// header, rows, end, and a flush that reports a full disk.
#pragma once

#include <cstdint>
#include <functional>

// Writes an 8-bit-per-channel image of the given libpng colour type; row(y)
// gives row y ready for libpng.  Whatever row() uses must exist before the
// call: a libpng error jumps back over this function's own frame only.
bool pngFile_Write(const char* file, int width, int height, int colourType,
                   const std::function<const uint8_t*(int y)>& row);
