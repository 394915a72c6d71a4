// spritebank_writer.h -- writes the bytes of a sprite bank file, for the data
// builder and the tools (the reader is spritebank.h).
#pragma once

#include <cstdint>
#include <vector>

// One frame's picture: width x height 565 pixels, rows top to bottom; 0 is
// transparent.
struct SpriteArt {
    int16_t width = 0;
    int16_t height = 0;
    int16_t xOffset = 0;
    int16_t yOffset = 0;
    std::vector<uint16_t> pixels;
};

// The frame count, the 12-byte headers (pixel field 0), the pixel byte
// count and the pixels, little-endian.
std::vector<uint8_t> spriteBank_Write(const std::vector<SpriteArt>& frames);
