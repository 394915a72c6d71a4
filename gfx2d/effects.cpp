// effects.cpp -- dim, bevel bars and inversion.
#include "gfx2d/effects.h"

#include <algorithm>
#include <cstddef>

#include "platform/display/display.h"
#include "gfx2d/kit_link.h"

namespace {

uint16_t* Row(surface_type* s, int32_t x, int32_t y) {
    return reinterpret_cast<uint16_t*>(s->pixels + ptrdiff_t(y) * s->pitch + ptrdiff_t(x) * 2);
}

bool Drawable(const surface_type* s) { return s && s->pixels && s->bytesPerPixel == 2; }

int32_t Saturate(int32_t v, int32_t max) { return v < 0 ? 0 : (v > max ? max : v); }

}  // namespace

void draw2d_DimAndPresent(surface_type* s) {
    if (Drawable(s)) {
        // The size is read once: a pixel store could otherwise be taken for
        // a store into the surface record, which would keep the loop from
        // working on many pixels at a time.
        const uint16_t mask = display_Is555() ? 0x3DEF : 0x7BEF;
        const int32_t width = s->width, height = s->height;
        for (int32_t y = 0; y < height; ++y) {
            uint16_t* p = Row(s, 0, y);
            for (int32_t x = 0; x < width; ++x) p[x] = uint16_t((p[x] >> 1) & mask);
        }
    }
    kit_Present();
}

void draw2d_BevelBar(surface_type* s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t addRed,
                     int32_t addGreen, int32_t addBlue) {
    if (!Drawable(s)) return;
    const bool is555 = display_Is555();
    const int32_t greenMax = is555 ? 31 : 63, redShift = is555 ? 10 : 11;
    if (!is555) addGreen *= 2;
    const int32_t x0 = std::max(x, 0), x1 = std::min(x + w, s->width);
    const int32_t y0 = std::max(y, 0), y1 = std::min(y + h, s->height);
    for (int32_t row = y0; row < y1; ++row) {
        // The rows' places in the bar, not on the surface, pick the amount.
        const int32_t i = row - y;
        int32_t r = addRed, g = addGreen, b = addBlue;
        if (i == 0 || i == h - 1) r >>= 1, g >>= 1, b >>= 1;
        else if (i == 1) r *= 2, g *= 2, b *= 2;
        uint16_t* p = Row(s, 0, row);
        for (int32_t col = x0; col < x1; ++col) {
            const int32_t v = p[col];
            const int32_t red = Saturate(((v >> redShift) & 31) + r, 31);
            const int32_t green = Saturate(((v >> 5) & greenMax) + g, greenMax);
            const int32_t blue = Saturate((v & 31) + b, 31);
            p[col] = uint16_t(red << redShift | green << 5 | blue);
        }
    }
}

void draw2d_InvertSurface(surface_type* s) {
    if (!Drawable(s)) return;
    const int32_t width = s->width, height = s->height;
    for (int32_t y = 0; y < height; ++y) {
        uint16_t* p = Row(s, 0, y);
        for (int32_t x = 0; x < width; ++x) p[x] = uint16_t(p[x] ^ 0xFFFF);
    }
}
