// pix16_span.cpp -- the rasteriser's spans: fetch the texels of a span
// first, then write them shaded, skipped or added.
#include "gfx2d/pix16_kernels.h"

namespace {

enum SpanKind { SPAN_OPAQUE, SPAN_TRANSPARENT, SPAN_ADD_565, SPAN_ADD_555 };

// Pass 1: the span's texels into the buffer, stepping u and v.
int32_t FetchTexels(const pix16_SpanBlock* b, const pix16_EdgeRecord& l, int32_t count) {
    // Unsigned steps: coordinates wrap round the texture, as the mask does.
    uint32_t u = uint32_t(l.u), v = uint32_t(l.v);
    const uint32_t mask = uint32_t(b->textureMask);
    for (int32_t i = 0; i < count; ++i) {
        b->texels[i] = b->textureRows[(v >> 16) & mask][(u >> 16) & mask];
        u += uint32_t(b->gradients.du);
        v += uint32_t(b->gradients.dv);
    }
    return count;
}

// Per-byte sum, each byte held at 255 (the saturation table does it for the
// table variants; a min gives the same for the packed ones).
uint32_t AddSaturated(uint32_t a, uint32_t b, const int32_t* saturation) {
    uint32_t out = 0;
    for (uint32_t shift = 0; shift < 24; shift += 8) {
        const uint32_t sum = ((a >> shift) & 255) + ((b >> shift) & 255);
        out |= (saturation ? uint32_t(saturation[sum]) & 255 : (sum > 255 ? 255 : sum)) << shift;
    }
    return out;
}

template <SpanKind kKind>
void Spans(const pix16_SpanBlock* b, bool packedAdd) {
    for (int32_t r = b->firstRow; r < b->firstRow + b->rowCount; ++r) {
        const pix16_EdgeRecord& l = b->left[r];
        const pix16_EdgeRecord& rt = b->right[r];
        if (rt.x < l.x) continue;
        const int32_t count = FetchTexels(b, l, rt.x - l.x + 1);
        uint16_t* out = b->targetRows[r] + l.x;
        if constexpr (kKind == SPAN_ADD_565 || kKind == SPAN_ADD_555) {
            const int32_t* saturation = packedAdd ? nullptr : b->saturation;
            for (int32_t i = 0; i < count; ++i) {
                const uint32_t colour = b->colourTable[b->texels[i]];
                if constexpr (kKind == SPAN_ADD_565)
                    out[i] = pix16_Pack565(AddSaturated(pix16_Expand565(out[i]), colour, saturation));
                else
                    out[i] = pix16_Pack555(AddSaturated(pix16_Expand555(out[i]), colour, saturation));
            }
        } else {
            // The level sits in the high byte of the 8.8 shade.
            uint32_t s = uint32_t(l.shade >> 8);
            const uint32_t ds = uint32_t(b->gradients.dshade >> 8);
            for (int32_t i = 0; i < count; ++i, s += ds) {
                const uint8_t texel = b->texels[i];
                if (kKind == SPAN_TRANSPARENT && texel == 0) continue;
                out[i] = b->shadePalette[((s >> 8) & 0xFF) * 256 + texel];
            }
        }
    }
}

}  // namespace

void pix16_SpanTextured(const pix16_SpanBlock* block) { Spans<SPAN_OPAQUE>(block, false); }
void pix16_SpanTransparent(const pix16_SpanBlock* block) { Spans<SPAN_TRANSPARENT>(block, false); }
void pix16_SpanAdd565Mmx(const pix16_SpanBlock* block) { Spans<SPAN_ADD_565>(block, true); }
void pix16_SpanAdd565(const pix16_SpanBlock* block) { Spans<SPAN_ADD_565>(block, false); }
void pix16_SpanAdd555Mmx(const pix16_SpanBlock* block) { Spans<SPAN_ADD_555>(block, true); }
void pix16_SpanAdd555(const pix16_SpanBlock* block) { Spans<SPAN_ADD_555>(block, false); }
