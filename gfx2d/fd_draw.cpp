// fd_draw.cpp -- the front end's drawing additions to the kit.
#include "gfx2d/fd_draw.h"

#include <cstddef>

#include "gfx2d/blit.h"
#include "gfx2d/font.h"
#include "gfx2d/kit_link.h"
#include "gfx2d/spritebank.h"
#include "platform/display/display.h"

namespace {

constexpr int16_t kCentredTextFont = 1;
constexpr int32_t kFont1FirstFrame = 132;  // font 1's glyph g is frame 132 + g

// The frame's non-zero pixels at (x, y) plus its offsets, clipped to the
// surface: the modal pictures that call this place their frames inside, and
// a frame that is not inside must not write past the image.
void BlitDirectClipped(surface_type* s, int32_t x, int32_t y, const sprite_frame* h) {
    if (!s || !s->pixels || !h) return;
    const int32_t left = x + h->xOffset, top = y + h->yOffset;
    const int32_t x0 = left < 0 ? 0 : left, y0 = top < 0 ? 0 : top;
    const int32_t x1 = left + h->width < s->width ? left + h->width : s->width;
    const int32_t y1 = top + h->height < s->height ? top + h->height : s->height;
    const uint16_t* pixels = draw2d_FramePixels(h);
    for (int32_t row = y0; row < y1; ++row) {
        uint16_t* out = reinterpret_cast<uint16_t*>(s->pixels + ptrdiff_t(row) * s->pitch);
        const uint16_t* in = pixels + ptrdiff_t(row - top) * h->width;
        for (int32_t col = x0; col < x1; ++col)
            if (const uint16_t p = in[col - left]) out[col] = p;
    }
}

int32_t Advance(const sprite_frame* h) { return h ? h->width + h->xOffset : 0; }

}  // namespace

void fd_PresentMidFrame() { kit_Present(); }

void fd_BlitCentred(surface_type* surface, int32_t x, int32_t y, int32_t frame) {
    const sprite_frame* h = draw2d_Frame(frame);
    if (!h) return;
    draw2d_BlitSprite(surface, int16_t(x - (h->width >> 1)), int16_t(y), int16_t(frame));
}

void fd_BlitDirect(surface_type* surface, int32_t x, int32_t y, int32_t frame) {
    BlitDirectClipped(surface, x, y, draw2d_Frame(frame));
}

void fd_BlitDirectPresent(surface_type* surface, int32_t x, int32_t y, int32_t frame) {
    fd_BlitDirect(surface, x, y, frame);
    fd_PresentMidFrame();
}

int32_t fd_DrawTextCentredPresent(surface_type* surface, int32_t x, int32_t y, const char* text) {
    int32_t total = 0;
    if (text) {
        int32_t at = x - draw2d_TextWidth(text, kCentredTextFont) / 2;
        const sprite_frame* blank = gFontMap[uint8_t('t')] ? draw2d_Frame(kFont1FirstFrame + gFontMap[uint8_t('t')]) : nullptr;
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
            const int32_t g = gFontMap[*p];
            const sprite_frame* h = g ? draw2d_Frame(kFont1FirstFrame + g) : blank;
            if (g && h) BlitDirectClipped(surface, at, y, h);
            at += Advance(h);
            total += Advance(h);
        }
    }
    fd_PresentMidFrame();
    return total;
}

void fd_GreySurface(surface_type* surface) {
    if (surface && surface->pixels) {
        const bool is555 = display_Is555();
        for (int32_t row = 0; row < surface->height; ++row) {
            uint16_t* p = reinterpret_cast<uint16_t*>(surface->pixels + ptrdiff_t(row) * surface->pitch);
            for (int32_t col = 0; col < surface->width; ++col) {
                // One 5-bit level from the green field: 565 keeps six bits
                // of green, so its level is the top five and goes back in
                // doubled.
                if (is555) {
                    const uint32_t level = (p[col] >> 5) & 31u;
                    p[col] = uint16_t(level << 10 | level << 5 | level);
                } else {
                    const uint32_t level = (p[col] >> 6) & 31u;
                    p[col] = uint16_t(level << 11 | level << 6 | level);
                }
            }
        }
    }
    fd_PresentMidFrame();
}
