// tga_writer.h -- the data builder's TGA images: 8-bit colour-mapped (the
// battle's height map is one) and 16-bit true colour (the strategic screens'
// backgrounds).
#pragma once

#include <cstdint>
#include <vector>

// The file of a width x height image (each 1..65535): an 18-byte header with
// no ID field, a colour map of 256 24-bit entries, image type 1 (colour-
// mapped, not run-length coded), 8 bits a pixel and the origin bottom left;
// then the colour map, blue, green, red per entry; then the rows, bottom row
// first.  palette: 256 words 0x00RRGGBB; pixels: indexes, top row first.
// Empty when a side is out of range.
std::vector<uint8_t> tga_WritePaletted(int width, int height, const uint32_t* palette,
                                       const uint8_t* pixels);

// The file of a width x height 16-bit image (each 1..65535): an 18-byte
// header with no ID field and no colour map, image type 2 (true colour, not
// run-length coded), 16 bits a pixel, no alpha bits and the origin bottom
// left; then the rows, bottom row first, each pixel a little-endian 555
// word.  pixels: top row first.  Empty when a side is out of range.
std::vector<uint8_t> tga_Write555(int width, int height, const uint16_t* pixels);
