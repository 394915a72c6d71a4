// shapes.cpp -- lines, rectangles, grids, circles and quarter rings.
#include "gfx2d/shapes.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <cstring>

#include "platform/display/display.h"
#include "gfx2d/marker.h"
#include "kernel/numeric.h"

int16_t gPieRects[10][4];

namespace {

// A pixel written at the surface's depth: 16 bits, or 32 bits at four bytes
// a pixel; other depths are never drawn on.
void Put(surface_type* s, int32_t x, int32_t y, uint32_t colour) {
    uint8_t* p = s->pixels + ptrdiff_t(y) * s->pitch + ptrdiff_t(x) * s->bytesPerPixel;
    if (s->bytesPerPixel == 2) {
        const uint16_t v = uint16_t(colour);
        memcpy(p, &v, 2);
    } else if (s->bytesPerPixel == 4) {
        memcpy(p, &colour, 4);
    }
}

bool Inside(const surface_type* s, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < s->width && y < s->height;
}

uint16_t* Pixel16(surface_type* s, int32_t x, int32_t y) {
    return reinterpret_cast<uint16_t*>(s->pixels + ptrdiff_t(y) * s->pitch + ptrdiff_t(x) * 2);
}

// Point i of a line lies i steps along its major axis and floor(i e / 2^16)
// steps along the minor one (the number of times the accumulator passed a
// whole pixel), so the points before the bounds along the major axis are
// skipped at once: a line far longer than the surface costs no more than
// the surface.
void Walk(surface_type* s, int32_t major, int32_t minor, int32_t majorStep, int32_t minorStep, int32_t count,
          uint32_t e, int32_t majorMin, int32_t majorMax, int32_t minorMin, int32_t minorMax, uint32_t colour,
          bool yMajor) {
    int64_t first = majorStep > 0 ? int64_t(majorMin) - major : int64_t(major) - majorMax;
    int64_t last = majorStep > 0 ? int64_t(majorMax) - major : int64_t(major) - majorMin;
    if (first < 0) first = 0;
    if (last > count - 1) last = count - 1;
    if (first > last) return;
    int32_t a = major + int32_t(first) * majorStep;
    const uint64_t travelled = uint64_t(first) * e;
    int32_t b = minor + int32_t(travelled >> 16) * minorStep;
    uint32_t acc = uint32_t(travelled & 0xFFFF);
    for (int64_t i = first; i <= last; ++i) {
        if (b >= minorMin && b <= minorMax) {
            if (yMajor) Put(s, b, a, colour);
            else Put(s, a, b, colour);
        }
        a += majorStep;
        acc += e;
        if (acc >= 65536) {
            b += minorStep;
            acc &= 0xFFFF;
        }
    }
}

}  // namespace

// 16.16 stepping along the major axis; the minor axis moves each time the
// accumulator passes a whole pixel.
void draw2d_DrawLine(surface_type* s, int16_t x, int16_t y, int16_t dx, int16_t dy, uint32_t colour,
                     const draw2d_ClipRect* clip) {
    if (!s || !s->pixels || (dx == 0 && dy == 0)) return;
    // A clip rectangle reaching past the surface is cut to it.
    int32_t xMin = 0, xMax = s->width - 1, yMin = 0, yMax = s->height - 1;
    if (clip) {
        if (clip->xMin > xMin) xMin = clip->xMin;
        if (clip->xMax < xMax) xMax = clip->xMax;
        if (clip->yMin > yMin) yMin = clip->yMin;
        if (clip->yMax < yMax) yMax = clip->yMax;
    }
    const int32_t adx = std::abs(int32_t(dx)), ady = std::abs(int32_t(dy));
    const int32_t xStep = dx > 0 ? 1 : -1, yStep = dy > 0 ? 1 : -1;
    if (ady < adx) {
        const uint32_t e = uint32_t(std::abs(int64_t(dy) * 65536 / dx));
        Walk(s, x, y, xStep, yStep, adx, e, xMin, xMax, yMin, yMax, colour, false);
    } else {
        const uint32_t e = uint32_t(std::abs(int64_t(dx) * 65536 / dy));
        Walk(s, y, x, yStep, xStep, ady, e, yMin, yMax, xMin, xMax, colour, true);
    }
}

void draw2d_FillRect(surface_type* s, int16_t x, int16_t y, int16_t dx, int16_t dy, uint32_t colour) {
    const int32_t adx = std::abs(int32_t(dx)), ady = std::abs(int32_t(dy));
    if (ady < adx) {
        const int32_t step = dy > 0 ? 1 : -1;
        for (int32_t i = 0; i < ady; ++i) draw2d_DrawLine(s, x, int16_t(y + i * step), dx, 0, colour, nullptr);
    } else {
        const int32_t step = dx > 0 ? 1 : -1;
        for (int32_t i = 0; i < adx; ++i) draw2d_DrawLine(s, int16_t(x + i * step), y, 0, dy, colour, nullptr);
    }
}

void draw2d_DrawRect(surface_type* s, int16_t x, int16_t y, int16_t w, int16_t h, uint32_t colour) {
    draw2d_DrawLine(s, x, y, w, 0, colour, nullptr);
    draw2d_DrawLine(s, int16_t(x + w), y, 0, h, colour, nullptr);
    draw2d_DrawLine(s, int16_t(x + w), int16_t(y + h), int16_t(-w), 0, colour, nullptr);
    draw2d_DrawLine(s, x, int16_t(y + h), 0, int16_t(-h), colour, nullptr);
}

void draw2d_DrawGrid(surface_type* s, int16_t x, int16_t y, int16_t w, int16_t h, int16_t columnStep,
                     int16_t rowStep, uint32_t colour) {
    draw2d_DrawRect(s, x, y, w, h, colour);
    // A step of 0 would never reach the far edge.
    if (rowStep >= 1)
        for (int32_t r = y; r < y + h; r += rowStep) draw2d_DrawLine(s, x, int16_t(r), w, 0, colour, nullptr);
    if (columnStep >= 1)
        for (int32_t c = x; c < x + w; c += columnStep) draw2d_DrawLine(s, int16_t(c), y, 0, h, colour, nullptr);
}

// Each pair of rows n above and below the centre gets the columns from the
// extent of the row further out to its own, so the outline stays closed
// where it runs steeply.
void draw2d_DrawCircle(surface_type* s, int16_t cx, int16_t cy, uint32_t colour, int16_t r) {
    if (!s || !s->pixels || r < 4) return;
    const int32_t f = draw2d_MarkerOffset();
    const int32_t x0 = int32_t(cx) - f, y0 = int32_t(cy) - f;
    const int32_t rr = int32_t(r) * r;
    int32_t outer = 0;  // v(n + 1)
    for (int32_t n = r; n >= 0; --n) {
        const int32_t v = int32_t(std::sqrt(double(rr - n * n)));
        for (int32_t i = outer; i <= v; ++i)
            for (int32_t row : {y0 - n, y0 + n})
                for (int32_t col : {x0 - i, x0 + i})
                    if (Inside(s, col, row)) Put(s, col, row, colour);
        outer = v;
    }
}

void draw2d_InitPieRects() {
    static const int16_t kRects[10][4] = {
        {9, 59, 101, 185},  {73, 123, 101, 185},  {73, 123, 197, 281},  {9, 59, 197, 281},
        {137, 187, 101, 185}, {201, 251, 101, 185}, {201, 251, 197, 281}, {137, 187, 197, 281},
        {9, 123, 5, 89},    {137, 251, 5, 89}};
    memcpy(gPieRects, kRects, sizeof gPieRects);
}

void draw2d_TintQuarterRing(surface_type* s, int32_t quadrant, float t, float r, int32_t x0, int32_t x1,
                            int32_t y0, int32_t y1, uint16_t tint) {
    if (!s || !s->pixels || s->bytesPerPixel != 2 || quadrant < 0 || quadrant > 3) return;
    const uint16_t half = display_Is555() ? 0x3DEF : 0x7BEF;
    const int32_t H = x1 - x0;
    const double outer = double(t) + double(r);
    const int64_t R2 = num_TruncToInt(outer * outer), r2 = num_TruncToInt(double(r) * double(r));
    // Rows run away from the centre row towards the far edge, which is not
    // drawn; columns are counted from the edge away from the centre.
    const bool up = quadrant == 0 || quadrant == 1;
    const bool fromLeft = quadrant == 0 || quadrant == 3;
    const int32_t centreRow = up ? y1 : y0, rows = std::abs(y1 - y0);
    for (int32_t k = 0; k < rows; ++k) {
        const int64_t kk = int64_t(k) * k;
        int64_t F = R2 < kk ? H : H - int64_t(std::sqrt(double(R2 - kk)));
        if (F < 0) F = 0;
        const int64_t Q = r2 < kk ? 0 : int64_t(std::sqrt(double(r2 - kk)));
        if (F + Q >= H) continue;
        const int32_t row = up ? centreRow - k : centreRow + k;
        if (row < 0 || row >= s->height) continue;
        for (int64_t c = F; c <= H - Q - 1; ++c) {
            const int64_t col = fromLeft ? x0 + c : x1 - c;
            if (col < 0 || col >= s->width) continue;
            uint16_t* p = Pixel16(s, int32_t(col), row);
            *p = uint16_t(((*p >> 1) & half) + tint);
        }
    }
}

void draw2d_RecolourRect(surface_type* s, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t from, uint16_t to) {
    if (!s || !s->pixels) return;
    const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int32_t x1 = std::min(x + w, s->width), y1 = std::min(y + h, s->height);
    for (int32_t row = y0; row < y1; ++row)
        for (int32_t col = x0; col < x1; ++col) {
            uint16_t* p = Pixel16(s, col, row);
            if (*p == from) *p = to;
        }
}
