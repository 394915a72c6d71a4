// blit.cpp -- the sprite blits.
#include "gfx2d/blit.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/display/display.h"
#include "gfx2d/spritebank.h"

namespace {

#if defined(__SSE2__)
// Draws frames onto surfaces of 16-bit pixels in three ways: skipping pixels of 0, drawing the
// others as grey, or copying them all. The public calls meet in Blit, which looks up the frame,
// has Plan clip it and, where the surface scrolls, move the surface first, then walks the rows.
// The skipping and grey rows have a plain and an SSE2 version giving the same pixels, picked for
// each row by one file-wide setting.
constexpr bool kHasVectors = true;
#else
constexpr bool kHasVectors = false;
#endif

BlitPath gBlitPath = kHasVectors ? BLIT_PATH_VECTOR : BLIT_PATH_PLAIN;

enum BlitKind { BLIT_TRANSPARENT, BLIT_GREY, BLIT_OPAQUE };

// What remains of a frame after clipping: where it goes and which part of
// the frame is drawn.
struct BlitPlan {
    uint16_t* target;
    const uint16_t* source;
    int32_t columns, rows;
    int32_t sourceStride, targetStride;  // in pixels
};

// Returns false when nothing is left to draw. The offset position is cut to 16 bits, so 32760 + 10
// becomes -32766.
bool Plan(surface_type* s, int32_t x, int32_t y, const sprite_frame* h, bool scrolls, BlitPlan* plan) {
    int32_t w = h->width, r = h->height;
    x = int16_t(x + h->xOffset);
    y = int16_t(y + h->yOffset);
    // A scrolling surface skips this test, since a frame outside its height makes it scroll
    // instead.
    if (!scrolls && (x >= s->width || x + w <= 0 || y >= s->height || y + r <= 0)) return false;
    int32_t skipColumns = 0, skipRows = 0;
    if (x < 0) {
        skipColumns = -x;
        w += x;
        x = 0;
    }
    if (x + w > s->width) w = s->width - x;
    // Tested before scrolling, so a frame wholly off to the side leaves the surface unmoved.
    if (w <= 0) return false;
    if (scrolls) {
        // The surface moves so that the frame fits whole in height.
        y = int16_t(y - s->scrollOffset);
        if (y < 0) {
            draw2d_ScrollDown(s, -y);
            y = 0;
        }
        // With a height of 100, a 20-row frame at y = 90 asks for a scroll of 10 rows and lands at
        // 80.
        if (y + r > s->height) {
            draw2d_ScrollUp(s, y + r - s->height);
            y = s->height - r;
        }
    }
    // A frame taller than its scrolling surface still stays inside it.
    if (y < 0) {
        // A 120-row frame on a scrolling surface of height 100 arrives here at -20, so its first
        // 20 rows are dropped.
        skipRows = -y;
        r += y;
        y = 0;
    }
    if (y + r > s->height) r = s->height - y;
    if (r <= 0 || !s->pixels) return false;
    plan->targetStride = s->pitch / s->bytesPerPixel;
    plan->target = reinterpret_cast<uint16_t*>(s->pixels + size_t(x) * s->bytesPerPixel + size_t(y) * size_t(s->pitch));
    // The stride stays the full frame width even when columns are clipped, so a step lands on the
    // same column of the next row.
    plan->sourceStride = h->width;
    plan->source = draw2d_FramePixels(h) + skipColumns + size_t(skipRows) * size_t(h->width);
    plan->columns = w;
    plan->rows = r;
    return true;
}

void RowTransparentPlain(uint16_t* dst, const uint16_t* src, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (src[i]) dst[i] = src[i];
}

void RowGreyPlain(uint16_t* dst, const uint16_t* src, int32_t n, uint16_t unit) {
    // The test is on the source pixel, not the grey result: a nonzero pixel with no blue is drawn
    // black, not skipped.
    for (int32_t i = 0; i < n; ++i)
        if (src[i]) dst[i] = uint16_t((src[i] & 31) * unit);
}

#if defined(__SSE2__)
// Eight pixels at a time: a pixel of 0 keeps what the surface had, any
// other replaces it.  Rewriting the kept pixels with their own values costs
// less than a branch per pixel.
void RowTransparentVector(uint16_t* dst, const uint16_t* src, int32_t n) {
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i clear = _mm_cmpeq_epi16(s, zero);
        // Where the source is 0 its bits add nothing to the kept pixel.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(s, _mm_and_si128(clear, d)));
    }
    // A width of 19 leaves 3 pixels for the plain loop; another group of eight would run past the
    // row.
    RowTransparentPlain(dst + i, src + i, n - i);
}

void RowGreyVector(uint16_t* dst, const uint16_t* src, int32_t n, uint16_t unit) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i blue = _mm_set1_epi16(31);
    const __m128i units = _mm_set1_epi16(static_cast<short>(unit));
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i clear = _mm_cmpeq_epi16(s, zero);
        // 31 units fit in 16 bits, so the low half of the product is all of it.
        __m128i grey = _mm_mullo_epi16(_mm_and_si128(s, blue), units);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_andnot_si128(clear, grey), _mm_and_si128(clear, d)));
    }
    RowGreyPlain(dst + i, src + i, n - i, unit);
}
#endif

void RowTransparent(uint16_t* dst, const uint16_t* src, int32_t n) {
#if defined(__SSE2__)
    if (gBlitPath == BLIT_PATH_VECTOR) return RowTransparentVector(dst, src, n);
#endif
    RowTransparentPlain(dst, src, n);
}

void RowGrey(uint16_t* dst, const uint16_t* src, int32_t n, uint16_t unit) {
#if defined(__SSE2__)
    if (gBlitPath == BLIT_PATH_VECTOR) return RowGreyVector(dst, src, n, unit);
#endif
    RowGreyPlain(dst, src, n, unit);
}

void Blit(surface_type* s, int16_t x, int16_t y, int16_t frame, BlitKind kind) {
    const sprite_frame* h = draw2d_Frame(frame);
    if (!h || !s) return;
    // Set before clipping, so a frame that ends up invisible is still recorded; a failed lookup
    // leaves the old value.
    gCurrentFrame = h;
    BlitPlan p;
    if (!Plan(s, x, y, h, kind != BLIT_OPAQUE && s->scrollMode == 1, &p)) return;
    const uint16_t* src = p.source;
    uint16_t* dst = p.target;
    if (kind == BLIT_OPAQUE) {
        for (int32_t row = 0; row < p.rows; ++row, src += p.sourceStride, dst += p.targetStride)
            memcpy(dst, src, size_t(p.columns) * 2);
    } else if (kind == BLIT_GREY) {
        // Multiplying repeats the five blue bits in each colour: blue 10 gives 0x294A in 555. In
        // 565 green has six bits, so it gets twice the value, giving 0x528A.
        const uint16_t unit = display_Is555() ? 0x0421 : 0x0841;
        for (int32_t row = 0; row < p.rows; ++row, src += p.sourceStride, dst += p.targetStride)
            RowGrey(dst, src, p.columns, unit);
    } else {
        for (int32_t row = 0; row < p.rows; ++row, src += p.sourceStride, dst += p.targetStride)
            RowTransparent(dst, src, p.columns);
    }
}

}  // namespace

void draw2d_BlitSprite(surface_type* surface, int16_t x, int16_t y, int16_t frame) {
    Blit(surface, x, y, frame, BLIT_TRANSPARENT);
}

void draw2d_BlitSpriteGrey(surface_type* surface, int16_t x, int16_t y, int16_t frame) {
    Blit(surface, x, y, frame, BLIT_GREY);
}

void draw2d_BlitSpriteOpaque(surface_type* surface, int16_t x, int16_t y, int16_t frame) {
    Blit(surface, x, y, frame, BLIT_OPAQUE);
}

bool draw2d_HasVectorBlits() { return kHasVectors; }

BlitPath draw2d_SetBlitPath(BlitPath path) {
    BlitPath previous = gBlitPath;
    // Without SSE2 any request settles on plain. The returned setting lets a caller put the old
    // one back.
    gBlitPath = kHasVectors ? path : BLIT_PATH_PLAIN;
    return previous;
}
