// colour.cpp -- colour packing, code colours, palettes and the relation scale.
#include "gfx2d/colour.h"

#include <cmath>

#include "platform/display/display.h"

uint8_t gPalettes[kPaletteCount][kPaletteBytes];

uint16_t pix16_PackRgb(int32_t red, int32_t green, int32_t blue) {
    if (display_Is555()) return uint16_t(red * 1024 + green * 32 + blue);
    return uint16_t(red * 2048 + green * 64 + blue);
}

uint16_t pix16_CodeColour(int32_t code) {
    int32_t a = 31, b = 31;
    if (code == 2) a = b = 0;
    else if (code == 3) a = b = 15;
    else if (code == 4) a = 30, b = 5;
    if (display_Is555()) return uint16_t(a * 1024 + b * 33);
    return uint16_t(a * 2048 + b * 65);
}

uint16_t pix16_PaletteColour(int32_t palette, int32_t entry) {
    if (palette < 0 || palette >= kPaletteCount) return 0;
    const uint8_t* e = &gPalettes[palette][(entry & 255) * 3];
    const uint32_t blue = e[0], green = e[1], red = e[2];
    if (display_Is555()) return uint16_t((red >> 3) << 10 | (green >> 3) << 5 | blue >> 3);
    return uint16_t((red >> 3) << 11 | (green >> 2) << 5 | blue >> 3);
}

// The scale runs over six colours at s = 1..6; a relation sits between two
// of them and takes of each by its nearness.  Each addition is truncated as
// it is made.
uint16_t pix16_RelationBlend(float relation) {
    static const int32_t kScale[6][3] = {{30, 30, 15}, {0, 20, 5}, {0, 5, 20},
                                         {25, 15, 0},  {30, 5, 5}, {30, 10, 10}};
    double s = 0;
    if (!(relation < -1.0f)) {
        s = (1.0 - double(relation)) * 2.4993751562109474 + 1.0 - 0.5;
        if (!(s > 0)) s = 0;  // NaN too
        if (s > 5) s = 5;
    }
    int32_t channel[3] = {0, 0, 0};
    for (int k = 1; k <= 6; ++k) {
        double w = 1.0 - std::fabs(s - k);
        if (w <= 0) continue;
        for (int c = 0; c < 3; ++c) channel[c] = int32_t(channel[c] + w * kScale[k - 1][c]);
    }
    for (int32_t& c : channel)
        if (c > 30) c = 30;
    return pix16_PackRgb(channel[0], channel[1], channel[2]);
}

uint16_t pix16_OwnClanColour() { return pix16_PackRgb(30, 30, 30); }
