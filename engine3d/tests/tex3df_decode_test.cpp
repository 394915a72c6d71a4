// Texels of every format as 8-bit RGBA.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine3d/tex3df.h"
#include "engine3d/tex3df_decode.h"

// The palette and the compression table share one array, so the entries are picked not to collide:
// the palette rows read entry 7, the YIQ rows 3, 19 to 21 and 34 to 36.
TEST(Tex3dfDecode, EveryLayoutOfTheTable) {
    uint32_t table[kTex3dfTableSize] = {};
    // The top byte is 0, yet the P8 row expects alpha 255, so a palette word does not supply the
    // alpha.
    table[0x07] = 0x00112233;  // palette entry 7
    // Compression table: Y 3 is 100; I 1 is (+10, -20, +30); Q 2 is (-200, 0, 250).
    table[3] = 100;
    table[16 + 3] = 10;
    table[16 + 4] = uint32_t(-20);
    table[16 + 5] = 30;
    table[28 + 6] = uint32_t(-200);
    table[28 + 7] = 0;
    table[28 + 8] = 250;
    struct Case {
        int32_t format;
        uint32_t texel;
        TexRgba expected;
    } cases[] = {
        {TEX3DF_RGB332, 0xE0, {255, 0, 0, 255}},
        {TEX3DF_RGB332, 0x1F, {0, 255, 255, 255}},
        {TEX3DF_RGB332, 0x49, {73, 73, 85, 255}},  // 2, 2, 1: bits repeated
        {TEX3DF_YIQ, 3 << 4 | 1 << 2 | 2, {0, 80, 255, 255}},  // 100 + I + Q, clamped
        {TEX3DF_A8, 0x80, {128, 128, 128, 128}},
        {TEX3DF_I8, 0x40, {64, 64, 64, 255}},
        {TEX3DF_AI44, 0x3C, {204, 204, 204, 51}},
        {TEX3DF_P8, 7, {0x11, 0x22, 0x33, 255}},
        {TEX3DF_ARGB8332, 0x40E0, {255, 0, 0, 0x40}},
        {TEX3DF_AYIQ8422, 0x7F00 | 3 << 4 | 1 << 2 | 2, {0, 80, 255, 0x7F}},
        {TEX3DF_RGB565, 0xF800, {255, 0, 0, 255}},
        {TEX3DF_RGB565, 0x07E0, {0, 255, 0, 255}},
        {TEX3DF_RGB565, 0x0841, {8, 8, 8, 255}},
        {TEX3DF_ARGB1555, 0x8000 | 0x001F, {0, 0, 255, 255}},
        {TEX3DF_ARGB1555, 0x7C00, {255, 0, 0, 0}},
        {TEX3DF_ARGB4444, 0x1234, {0x22, 0x33, 0x44, 0x11}},
        {TEX3DF_AI88, 0x80FF, {255, 255, 255, 0x80}},
        {TEX3DF_AP88, 0x2007, {0x11, 0x22, 0x33, 0x20}},
        {TEX3DF_RSVD1, 0xFF, {0, 0, 0, 0}},
        {TEX3DF_RSVD4, 0xFFFF, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kTex3dfFormatTable[c.format].name) + " " + std::to_string(c.texel));
        TexRgba got = tex_DecodeTexel(c.format, c.texel, table);
        EXPECT_EQ(got.r, c.expected.r);
        EXPECT_EQ(got.g, c.expected.g);
        EXPECT_EQ(got.b, c.expected.b);
        EXPECT_EQ(got.a, c.expected.a);
        // Reserved formats decode to all zeros, which a real texel can also give, so only this
        // call tells the two apart.
        EXPECT_EQ(tex_CanDecode(c.format),
                  c.format != TEX3DF_RSVD1 && c.format != TEX3DF_RSVD2 && c.format != TEX3DF_RSVD4);
    }
}

TEST(Tex3dfDecode, RunsOfTexelsInTheDataForm) {
    const uint16_t wide[2] = {0xF800, 0x001F};
    uint8_t rgba[8];
    // RGB565 looks nothing up, so the table may be null. The 16-bit texels are read in host order,
    // not in the file's.
    tex_DecodeTexels(TEX3DF_RGB565, reinterpret_cast<const uint8_t*>(wide), 2, nullptr, rgba);
    const uint8_t expected[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    EXPECT_EQ(memcmp(rgba, expected, 8), 0);
    EXPECT_EQ(tex_Widen(1, 1), 255);
    // The bits are repeated from the top until eight are filled: 10 gives 10101010, and 101 gives
    // 10110110, which is 0xB6.
    EXPECT_EQ(tex_Widen(2, 2), 0xAA);
    EXPECT_EQ(tex_Widen(5, 3), 0xB6);
    EXPECT_EQ(tex_Widen(31, 5), 255);
    EXPECT_EQ(tex_Widen(0x21, 6), 0x86);
}
