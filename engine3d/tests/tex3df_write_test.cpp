// The ".3df" writer and its mipmap chain: what the reader gets back for
// every format and shape, the exact header lines, the records it refuses,
// and how each further level is made from the one above.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine3d/tex3df.h"
#include "engine3d/tex3df_write.h"

namespace {

// Takes each texture record through one path: tex_Describe3df fills the sizes for a format and
// shape, the test allocates dataSize bytes and points info.data at them, tex_Write3df turns the
// record into file bytes, and ReadBack parses those bytes again for comparison. The record holds
// just a pointer to its texels, so the buffer has to stay alive until the write is done. The chain
// tests need no file: they give tex_MakeChain a largest level and check the smaller levels that
// follow it in the returned buffer.
struct Shape {
    int32_t width, height, smallest;
};

// A failed read is reported with the reader's error text, when it set one, and the image is still
// returned. ASSERT_TRUE can't be used here because it returns without a value.
Tex3dfImage ReadBack(const std::vector<uint8_t>& file) {
    TexSource source = texSource_Memory(file.data(), file.size());
    Tex3dfImage image;
    EXPECT_TRUE(tex_Read3df(source, &image)) << (source.error ? source.error : "");
    return image;
}

}  // namespace

TEST(Tex3dfWrite, EveryFormatAndShapeReadsBackAsWritten) {
    // The smallest size is the longer side of the last level. 32 x 8 down to 2 therefore ends at 2
    // x 1, where the short side has stopped at 1, while 256 x 32 with smallest 256 is a single
    // level.
    const Shape shapes[] = {{16, 16, 1}, {32, 8, 2}, {4, 32, 8}, {256, 32, 256}, {1, 8, 1}};
    // A fixed seed makes a failing case repeat exactly. The shift drops the low bits, which in a
    // generator of this kind repeat after very few steps.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int format = 0; format < kTex3dfFormats; ++format)
        for (const Shape& s : shapes) {
            SCOPED_TRACE(std::string(kTex3dfFormatTable[format].name) + " " +
                         std::to_string(s.width) + "x" + std::to_string(s.height));
            Tex3dfInfo info{};
            ASSERT_TRUE(tex_Describe3df(format, s.width, s.height, s.smallest, &info));
            EXPECT_EQ(info.width, s.width);
            EXPECT_EQ(info.height, s.height);
            if (tex_HasPalette(format))
                for (uint32_t& e : info.table) e = next() & 0xFFFFFF;
            // The first 16 entries are bytes, the other 24 signed 16-bit values widened to 32
            // bits, so 0xFFFE is held as 0xFFFFFFFE. The reader has to extend the sign the same
            // way for the memcmp below to match.
            if (tex_HasNcc(format))
                for (int i = 0; i < 40; ++i)
                    info.table[i] = i < 16 ? next() & 255 : uint32_t(int32_t(int16_t(next())));
            std::vector<uint8_t> texels(info.dataSize);
            for (uint8_t& t : texels) t = uint8_t(next());
            info.data = texels.data();
            std::vector<uint8_t> file;
            ASSERT_TRUE(tex_Write3df(info, &file));
            Tex3dfImage back = ReadBack(file);
            EXPECT_EQ(back.texels, texels);
            EXPECT_EQ(back.info.format, format);
            EXPECT_EQ(back.info.width, info.width);
            EXPECT_EQ(back.info.height, info.height);
            EXPECT_EQ(back.info.smallLod, info.smallLod);
            EXPECT_EQ(back.info.largeLod, info.largeLod);
            EXPECT_EQ(back.info.aspect, info.aspect);
            // The whole table is compared for every format, so one without a palette or NCC table
            // must come back with its entries unchanged too.
            EXPECT_EQ(memcmp(back.info.table, info.table, sizeof info.table), 0);
        }
}

TEST(Tex3dfWrite, HeaderLinesAndBigEndianBody) {
    Tex3dfInfo info{};
    ASSERT_TRUE(tex_Describe3df(TEX3DF_RGB565, 2, 1, 1, &info));
    // Two texels for the 2 x 1 level and one for the 1 x 1 level, as native 16-bit values. The
    // file holds the high byte of each first.
    uint16_t texels[3] = {0x1234, 0xABCD, 0x00FF};
    info.data = reinterpret_cast<uint8_t*>(texels);
    std::vector<uint8_t> file;
    ASSERT_TRUE(tex_Write3df(info, &file));
    // The last texel is built from a list because its zero byte would end a string literal early.
    const std::string expected = std::string("3df v1.0\nrgb565\nlod range: 1 2\naspect ratio: 2 1\n") +
                                 "\x12\x34\xAB\xCD" + std::string{0, char(0xFF)};
    EXPECT_EQ(std::string(file.begin(), file.end()), expected);
}

TEST(Tex3dfWrite, RecordsAHeaderCannotStateAreRefused) {
    Tex3dfInfo info{};
    // A side of 3 is no power of two, 512 is above the largest side of 256, and a smallest level
    // of 32 is larger than the 16 x 16 texture. The last call has a valid shape, so only its
    // format number can be refused.
    EXPECT_FALSE(tex_Describe3df(TEX3DF_P8, 3, 4, 1, &info));
    EXPECT_FALSE(tex_Describe3df(TEX3DF_P8, 512, 512, 1, &info));
    EXPECT_FALSE(tex_Describe3df(TEX3DF_P8, 256, 16, 1, &info));  // 16 : 1
    EXPECT_FALSE(tex_Describe3df(TEX3DF_P8, 16, 16, 32, &info));
    EXPECT_FALSE(tex_Describe3df(16, 16, 16, 1, &info));

    // A good record of 64 + 16 + 4 + 1 = 85 bytes. Each case below starts from a fresh copy and
    // spoils one field, so a refusal can have just one cause.
    ASSERT_TRUE(tex_Describe3df(TEX3DF_I8, 8, 8, 1, &info));
    std::vector<uint8_t> texels(info.dataSize);
    info.data = texels.data();
    // A byte put in beforehand shows at the end whether a refused write cleared the vector or
    // added to it.
    std::vector<uint8_t> file = {42};
    Tex3dfInfo wrong = info;
    wrong.dataSize -= 1;
    EXPECT_FALSE(tex_Write3df(wrong, &file));
    wrong = info;
    wrong.width = 4;
    EXPECT_FALSE(tex_Write3df(wrong, &file));
    wrong = info;
    wrong.data = nullptr;
    EXPECT_FALSE(tex_Write3df(wrong, &file));
    wrong = info;
    wrong.smallLod = 9;
    EXPECT_FALSE(tex_Write3df(wrong, &file));
    EXPECT_EQ(file, std::vector<uint8_t>{42});  // untouched
}

TEST(Tex3dfChain, PalettedLevelsTakeTheIndexNearestTheBlocksMean) {
    Tex3dfInfo info{};
    ASSERT_TRUE(tex_Describe3df(TEX3DF_P8, 4, 2, 1, &info));
    info.table[0] = 0x000000;
    info.table[1] = 0xC80000;  // red 200
    info.table[2] = 0x640000;  // red 100: the mean of two blacks and two reds
    info.table[3] = 0x0000FF;
    // Wanted for the last level: the mean of (100, 0, 0) and (0, 0, 255) is about (50, 0, 128),
    // which is 50 away in red from this entry but about 127 away in blue from entries 2 and 3.
    info.table[4] = 0x000080;
    for (int i = 5; i < 256; ++i) info.table[i] = 0xFFFFFF;
    // Left block: black and red; right block: all blue.
    const uint8_t largest[8] = {0, 1, 3, 3, 1, 0, 3, 3};
    std::vector<uint8_t> chain = tex_MakeChain(info, largest);
    ASSERT_EQ(chain.size(), info.dataSize);  // 4 x 2, 2 x 1, 1 x 1
    EXPECT_EQ(std::vector<uint8_t>(chain.begin(), chain.begin() + 8),
              std::vector<uint8_t>(largest, largest + 8));
    // The left block's texels are 0, 1, 1, 0, taken from both rows, with a mean red of 100. The
    // right block is 3 throughout and keeps that index.
    EXPECT_EQ(chain[8], 2);
    EXPECT_EQ(chain[9], 3);
    // 2 x 1 to 1 x 1 averages two texels: (100, 0, 0) and (0, 0, 255).
    EXPECT_EQ(chain[10], 4);
}

TEST(Tex3dfChain, DirectFormatsAverageEachChannel) {
    Tex3dfInfo info{};
    ASSERT_TRUE(tex_Describe3df(TEX3DF_ARGB1555, 2, 2, 1, &info));
    // Alpha 1,1,0,0 -> 1 (0.5 rounds up); red 31,0,0,0 -> 8; green 4,4,4,5 -> 4; blue 1,2,3,4 -> 3.
    const uint16_t largest[4] = {uint16_t(0x8000 | 31 << 10 | 4 << 5 | 1), uint16_t(0x8000 | 4 << 5 | 2),
                                 uint16_t(4 << 5 | 3), uint16_t(5 << 5 | 4)};
    std::vector<uint8_t> chain = tex_MakeChain(info, reinterpret_cast<const uint8_t*>(largest));
    // Four texels and one, at two bytes each. The small level thus starts at byte 8, and memcpy
    // reads it without assuming alignment.
    ASSERT_EQ(chain.size(), 10u);
    uint16_t small;
    memcpy(&small, chain.data() + 8, 2);
    EXPECT_EQ(small, uint16_t(0x8000 | 8 << 10 | 4 << 5 | 3));

    // A 1-wide texture takes pairs from the one column.
    ASSERT_TRUE(tex_Describe3df(TEX3DF_I8, 1, 4, 1, &info));
    // 10 and 20 give 15, 100 and 201 give 150.5 and so 151, and then 15 and 151 give 83. The last
    // value comes from the rounded level, not from the four original texels.
    const uint8_t column[4] = {10, 20, 100, 201};
    chain = tex_MakeChain(info, column);
    EXPECT_EQ(chain, (std::vector<uint8_t>{10, 20, 100, 201, 15, 151, 83}));
}

TEST(Tex3dfChain, YiqLevelsTakeTheNearestCodeAndKeepTheMeanAlpha) {
    Tex3dfInfo info{};
    ASSERT_TRUE(tex_Describe3df(TEX3DF_AYIQ8422, 2, 1, 1, &info));
    for (int y = 0; y < 16; ++y) info.table[y] = uint32_t(y * 16);  // grey ramp, no I or Q
    // Y codes 2 and 6 (grey 32 and 96) average to 64: code 4; alpha 255 and 1 to 128.
    const uint16_t largest[2] = {uint16_t(0xFF00 | 2 << 4), uint16_t(0x0100 | 6 << 4)};
    std::vector<uint8_t> chain = tex_MakeChain(info, reinterpret_cast<const uint8_t*>(largest));
    uint16_t small;
    memcpy(&small, chain.data() + 4, 2);
    EXPECT_EQ(small, uint16_t(0x8000 | 4 << 4));
}

TEST(Tex3dfChain, NearestIndexPrefersTheLowestOnATie) {
    uint32_t palette[256];
    for (uint32_t& e : palette) e = 0xFFFFFF;
    palette[7] = 0x102030;
    palette[9] = 0x102030;
    // Blue is one off, so neither entry matches exactly and 7 and 9 are equally near. In the next
    // line the white entries tie and index 0 wins.
    EXPECT_EQ(tex_NearestIndex(palette, 0x10, 0x20, 0x31), 7);
    EXPECT_EQ(tex_NearestIndex(palette, 250, 250, 250), 0);
}
