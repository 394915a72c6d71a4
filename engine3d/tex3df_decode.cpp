// tex3df_decode.cpp -- every layout of the format table as 8-bit RGBA.
#include "engine3d/tex3df_decode.h"

#include <cstring>

namespace {

// Saturates instead of wrapping: 300 becomes 255 and -20 becomes 0.
uint8_t Clamp(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

TexRgba Rgb332(uint32_t b, uint8_t a) {
    return {tex_Widen(b >> 5 & 7, 3), tex_Widen(b >> 2 & 7, 3), tex_Widen(b & 3, 2), a};
}

// The mask keeps the index inside the 256 entries. The entry's top byte is ignored; alpha comes
// from the caller.
TexRgba Palette(const uint32_t* table, uint32_t index, uint8_t a) {
    uint32_t p = table[index & 255];
    return {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), a};
}

TexRgba Yiq(const uint32_t* table, uint32_t b, uint8_t a) {
    const int32_t y = static_cast<int32_t>(table[b >> 4 & 15]);
    const uint32_t* i = table + 16 + 3 * (b >> 2 & 3);
    const uint32_t* q = table + 28 + 3 * (b & 3);
    uint8_t c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = Clamp(y + static_cast<int32_t>(i[k]) + static_cast<int32_t>(q[k]));
    return {c[0], c[1], c[2], a};
}

TexRgba Grey(uint8_t i, uint8_t a) { return {i, i, i, a}; }

}  // namespace

// Repeats the bits downwards to fill the byte, so zero stays 0 and the largest value becomes 255.
// Five-bit 16 gives 128 from shift 3 and 4 from shift -2, together 132. The value must fit in the
// given bits.
uint8_t tex_Widen(uint32_t value, int bits) {
    if (bits <= 0) return 0;
    if (bits >= 8) return uint8_t(value);
    uint32_t out = 0;
    for (int shift = 8 - bits; shift > -bits; shift -= bits)
        out |= shift >= 0 ? value << shift : value >> -shift;
    return uint8_t(out);
}

bool tex_CanDecode(int32_t format) {
    return format >= 0 && format < kTex3dfFormats && format != TEX3DF_RSVD1 &&
           format != TEX3DF_RSVD2 && format != TEX3DF_RSVD4;
}

// The table is read only for the YIQ and palette formats. Reserved or unknown formats give
// transparent black.
TexRgba tex_DecodeTexel(int32_t format, uint32_t t, const uint32_t* table) {
    const uint8_t high = uint8_t(t >> 8);
    switch (format) {
    case TEX3DF_RGB332: return Rgb332(t & 255, 255);
    case TEX3DF_YIQ: return Yiq(table, t & 255, 255);
    case TEX3DF_A8: return Grey(uint8_t(t), uint8_t(t));
    case TEX3DF_I8: return Grey(uint8_t(t), 255);
    // Alpha is the high half: 0xF3 gives grey 51 with alpha 255.
    case TEX3DF_AI44: return Grey(tex_Widen(t & 15, 4), tex_Widen(t >> 4 & 15, 4));
    case TEX3DF_P8: return Palette(table, t, 255);
    case TEX3DF_ARGB8332: return Rgb332(t & 255, high);
    case TEX3DF_AYIQ8422: return Yiq(table, t & 255, high);
    case TEX3DF_RGB565:
        return {tex_Widen(t >> 11 & 31, 5), tex_Widen(t >> 5 & 63, 6), tex_Widen(t & 31, 5), 255};
    case TEX3DF_ARGB1555:
        return {tex_Widen(t >> 10 & 31, 5), tex_Widen(t >> 5 & 31, 5), tex_Widen(t & 31, 5),
                tex_Widen(t >> 15 & 1, 1)};
    case TEX3DF_ARGB4444:
        return {tex_Widen(t >> 8 & 15, 4), tex_Widen(t >> 4 & 15, 4), tex_Widen(t & 15, 4),
                tex_Widen(t >> 12 & 15, 4)};
    case TEX3DF_AI88: return Grey(uint8_t(t), high);
    case TEX3DF_AP88: return Palette(table, t & 255, high);
    default: return {0, 0, 0, 0};
    }
}

// count is in texels, so data needs twice that many bytes for 16-bit formats and rgba four times.
// Those texels must already be in host order; memcpy lets data start at an odd address.
void tex_DecodeTexels(int32_t format, const uint8_t* data, size_t count, const uint32_t* table,
                      uint8_t* rgba) {
    const bool wide = tex_Is16Bit(format);
    for (size_t i = 0; i < count; ++i) {
        uint32_t t;
        if (wide) {
            uint16_t v;
            memcpy(&v, data + 2 * i, 2);
            t = v;
        } else {
            t = data[i];
        }
        TexRgba c = tex_DecodeTexel(format, t, table);
        rgba[4 * i] = c.r;
        rgba[4 * i + 1] = c.g;
        rgba[4 * i + 2] = c.b;
        rgba[4 * i + 3] = c.a;
    }
}
