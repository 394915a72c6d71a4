// tex3df_decode.h -- ".3df" texels as 8-bit red, green, blue and alpha, for
// people to look at and for the writer's mipmap chain.  Alpha 255 is opaque
// here, as image files have it (the renderer's own forms mark cut-outs the
// other way round).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine3d/tex3df.h"

struct TexRgba {
    uint8_t r, g, b, a;
};

// False for the reserved formats, whose texels have no known layout.
bool tex_CanDecode(int32_t format);
// One texel in the data's form (a byte, or a 16-bit value in host order).
// table: the palette (p8, ap88: 0x00RRGGBB words, the alpha byte ignored) or
// the compression table (yiq, ayiq8422); unused by the other formats.
// Channels narrower than 8 bits are widened by repeating their bits; a8
// shows its alpha as grey too; palette colours are opaque; a yiq byte is Y
// from its top four bits, I and Q from the next two each, added per channel
// and clamped to 0..255.  A reserved format gives transparent black.
TexRgba tex_DecodeTexel(int32_t format, uint32_t texel, const uint32_t* table);
// count texels from data (texel size of the format) into count x 4 bytes.
void tex_DecodeTexels(int32_t format, const uint8_t* data, size_t count, const uint32_t* table,
                      uint8_t* rgba);
// An n-bit value widened to 8 bits by repeating its bits (n 1..8).
uint8_t tex_Widen(uint32_t value, int bits);
