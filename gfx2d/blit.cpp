// blit.cpp -- the sprite blits.
#include "gfx2d/blit.h"

#include <cstring>

#include "gfx2d/display2d.h"
#include "gfx2d/spritebank.h"

namespace {

enum BlitKind { BLIT_TRANSPARENT, BLIT_GREY, BLIT_OPAQUE };

// What remains of a frame after clipping: where it goes and which part of
// the frame is drawn.
struct BlitPlan {
    uint16_t* target;
    const uint16_t* source;
    int32_t columns, rows;
    int32_t sourceStride, targetStride;  // in pixels
};

bool Plan(surface_type* s, int32_t x, int32_t y, const sprite_frame* h, bool scrolls, BlitPlan* plan) {
    int32_t w = h->width, r = h->height;
    x = int16_t(x + h->xOffset);
    y = int16_t(y + h->yOffset);
    if (!scrolls && (x >= s->width || x + w <= 0 || y >= s->height || y + r <= 0)) return false;
    int32_t skipColumns = 0, skipRows = 0;
    if (x < 0) {
        skipColumns = -x;
        w += x;
        x = 0;
    }
    if (x + w > s->width) w = s->width - x;
    if (w <= 0) return false;
    if (scrolls) {
        // The surface moves so that the frame fits whole in height.
        y = int16_t(y - s->scrollOffset);
        if (y < 0) {
            draw2d_ScrollDown(s, -y);
            y = 0;
        }
        if (y + r > s->height) {
            draw2d_ScrollUp(s, y + r - s->height);
            y = s->height - r;
        }
    }
    // A frame taller than its scrolling surface still stays inside it.
    if (y < 0) {
        skipRows = -y;
        r += y;
        y = 0;
    }
    if (y + r > s->height) r = s->height - y;
    if (r <= 0 || !s->pixels) return false;
    plan->targetStride = s->pitch / s->bytesPerPixel;
    plan->target = reinterpret_cast<uint16_t*>(s->pixels + size_t(x) * s->bytesPerPixel + size_t(y) * size_t(s->pitch));
    plan->sourceStride = h->width;
    plan->source = draw2d_FramePixels(h) + skipColumns + size_t(skipRows) * h->width;
    plan->columns = w;
    plan->rows = r;
    return true;
}

void Blit(surface_type* s, int16_t x, int16_t y, int16_t frame, BlitKind kind) {
    const sprite_frame* h = draw2d_Frame(frame);
    if (!h || !s) return;
    gCurrentFrame = h;
    BlitPlan p;
    if (!Plan(s, x, y, h, kind != BLIT_OPAQUE && s->scrollMode == 1, &p)) return;
    const uint16_t* src = p.source;
    uint16_t* dst = p.target;
    if (kind == BLIT_OPAQUE) {
        for (int32_t row = 0; row < p.rows; ++row, src += p.sourceStride, dst += p.targetStride)
            memcpy(dst, src, size_t(p.columns) * 2);
    } else if (kind == BLIT_GREY) {
        const uint16_t unit = display2d_Is555() ? 0x0421 : 0x0841;
        for (int32_t row = 0; row < p.rows; ++row, src += p.sourceStride, dst += p.targetStride)
            for (int32_t i = 0; i < p.columns; ++i)
                if (src[i]) dst[i] = uint16_t((src[i] & 31) * unit);
    } else {
        for (int32_t row = 0; row < p.rows; ++row, src += p.sourceStride, dst += p.targetStride)
            for (int32_t i = 0; i < p.columns; ++i)
                if (src[i]) dst[i] = src[i];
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
