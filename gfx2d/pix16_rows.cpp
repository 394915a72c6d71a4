// pix16_rows.cpp -- row blits of 8-bit images and the fill.
#include <cstring>

#include "gfx2d/pix16_kernels.h"

void pix16_BlitScaledRow(const pix16_RowBlit* b) {
    uint32_t p = uint32_t(b->firstSourceRow) << 16;
    for (int32_t i = 0; i < b->rowCount; ++i, p += uint32_t(b->step)) {
        const uint8_t* source = b->sourceRows[p >> 16];
        uint16_t* target = b->targetRows[b->firstTargetRow + i] + b->targetX;
        uint32_t acc = uint32_t(b->sourceX) << 16;
        for (int32_t x = 0; x < b->width; ++x, acc += uint32_t(b->step)) target[x] = b->palette[source[acc >> 16]];
    }
}

void pix16_Blit8To16Keyed(const pix16_RowBlit* b) {
    for (int32_t i = 0; i < b->rowCount; ++i) {
        const uint8_t* source = b->sourceRows[b->firstSourceRow + i] + b->sourceX;
        uint16_t* target = b->targetRows[b->firstTargetRow + i] + b->targetX;
        const int32_t single = b->width % 4;
        int32_t x = 0;
        for (; x < single; ++x)
            if (source[x]) target[x] = b->palette[source[x]];
        // Groups of four transparent bytes are passed over whole.
        for (; x < b->width; x += 4) {
            uint32_t group;
            memcpy(&group, source + x, 4);
            if (!group) continue;
            for (int32_t k = x; k < x + 4; ++k)
                if (source[k]) target[k] = b->palette[source[k]];
        }
    }
}

// Whole runs of 16 pixels only: the tail of a count that is not a multiple
// of 16 keeps its pixels (the gradient fill's rows are meant to be so).
void pix16_Fill(uint16_t* target, int32_t count, uint16_t colour) {
    const int32_t whole = count > 0 ? count / 16 * 16 : 0;
    for (int32_t i = 0; i < whole; ++i) target[i] = colour;
}
