// raster_tables.cpp -- the rasteriser's colour tables and comparisons.
#include <algorithm>
#include <cstring>

#include "gfx2d/raster.h"

namespace {

// Converts 8-bit colour channels into the packed 16-bit forms and builds the lookup tables the
// rasteriser draws with. Both 16-bit palette builders go through Pack, where form 15 gives 5-5-5
// and any other value gives 5-6-5. Low bits are cut off, not rounded: 255, 128, 0 becomes 0xFC00
// in 5-6-5.
uint16_t Pack(uint32_t red, uint32_t green, uint32_t blue, int32_t form) {
    if (form == 15) return uint16_t((red >> 3) << 10 | (green >> 3) << 5 | blue >> 3);
    return uint16_t((red >> 3) << 11 | (green >> 2) << 5 | blue >> 3);
}

}  // namespace

// The index can be the sum of two 8-bit values, at most 510: 200 + 100 reads entry 300 and gives
// 255.
void raster_BuildSaturationTable(int32_t table[512]) {
    for (int32_t i = 0; i < 512; ++i) table[i] = i < 256 ? i : 255;
}

void raster_Palette32To16(uint16_t out[256], const uint32_t in[256], int32_t form) {
    for (int32_t i = 0; i < 256; ++i) out[i] = Pack((in[i] >> 16) & 255, (in[i] >> 8) & 255, in[i] & 255, form);
}

void raster_PaletteToColourTable(uint32_t out[256], const uint32_t in[256]) {
    for (int32_t i = 0; i < 256; ++i) out[i] = in[i] & 0xFFFFFF;
}

void raster_BuildShadePalettes(uint16_t* out, const uint32_t in[256], const float range[2], int32_t form) {
    for (int32_t level = 0; level < 256; ++level) {
        // Level 0 gives range[0] and level 255 gives range[1]; for a range of 0.5 to 1.5, level 51
        // gives 0.7.
        const float b = range[0] + float(level) / 255.0f * (range[1] - range[0]);
        for (int32_t j = 0; j < 256; ++j) {
            uint32_t channel[3];
            for (int32_t c = 0; c < 3; ++c) {
                const float value = float((in[j] >> (16 - 8 * c)) & 255);
                // A brightness below 0 gives black, not a borrow.
                const float f = std::max(0.0f, std::min(1.0f, b * value / 255.0f));
                channel[c] = uint32_t(f * 255.0f);
            }
            out[level * 256 + j] = Pack(channel[0], channel[1], channel[2], form);
        }
    }
}

int raster_CompareFloat(const void* a, const void* b) {
    float x, y;
    memcpy(&x, a, 4);
    memcpy(&y, b, 4);
    return x > y ? 1 : (x == y ? 0 : -1);
}

// The sort key is the float at byte 4 of each record.
int raster_CompareRecordFloat(const void* a, const void* b) {
    return raster_CompareFloat(static_cast<const uint8_t*>(a) + 4, static_cast<const uint8_t*>(b) + 4);
}
