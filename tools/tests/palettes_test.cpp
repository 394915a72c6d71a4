// The game and sprite palettes, their texture files in the archive, and the
// builder's 8-bit colour-mapped TGA writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine3d/tex3df.h"
#include "testsupport/test_env.h"
#include "tools/databuild/databuild_palettes.h"
#include "tools/databuild/palettes.h"
#include "tools/databuild/tga_writer.h"

namespace {

// Checks two 256-entry palettes, the textures built from them and the bytes of a paletted TGA
// picture. The palettes are arrays of packed words with red in bits 16 to 23, green in 8 to 15 and
// blue in 0 to 7, which three small helpers take apart. The texture test writes a palette out and
// reads it back through the engine's own reader, while the TGA test compares raw bytes.
int Red(uint32_t e) { return int(e >> 16 & 255); }
int Green(uint32_t e) { return int(e >> 8 & 255); }
int Blue(uint32_t e) { return int(e & 255); }

}  // namespace

TEST(Palettes, OnlyEntryZeroOfTheGamePaletteCanBeCutOut) {
    const uint32_t* game = palette_Game();
    EXPECT_EQ(game[0], 0u);
    for (int i = 1; i < 256; ++i) {
        // The 5-5-5-1 form cuts out every colour whose channels are all
        // below 8; the 32-bit form only black.
        EXPECT_TRUE(Red(game[i]) >= 8 || Green(game[i]) >= 8 || Blue(game[i]) >= 8) << i;
        // The top byte must stay clear, because the texture test compares whole four-byte words,
        // not just the three colour channels.
        EXPECT_EQ(game[i] >> 24, 0u) << i;
    }
    // The ramps run dark to light, and leave room for the brightening at load.
    for (int ramp = 0; ramp < 16; ++ramp) {
        // Starts at 1 since each shade is compared with the one before it; equal sums pass, so a
        // ramp may repeat a brightness but not drop.
        for (int shade = 1; shade < 16; ++shade) {
            uint32_t darker = game[palette_GameIndex(ramp, shade - 1)];
            uint32_t lighter = game[palette_GameIndex(ramp, shade)];
            EXPECT_LE(Red(darker) + Green(darker) + Blue(darker),
                      Red(lighter) + Green(lighter) + Blue(lighter)) << ramp << " " << shade;
            EXPECT_LE(std::max({Red(lighter), Green(lighter), Blue(lighter)}), 215);
        }
    }
}

TEST(Palettes, TheSpritePaletteHasBlackOnlyAtEntryZero) {
    const uint32_t* sprite = palette_Sprite();
    EXPECT_EQ(sprite[0], 0u);
    // A copy without entry 0, as the sort below would otherwise reorder the palette itself.
    std::vector<uint32_t> seen(sprite + 1, sprite + 256);
    for (uint32_t e : seen) EXPECT_NE(e, 0u);
    std::sort(seen.begin(), seen.end());
    // Sorting puts equal colours side by side, so finding no equal neighbours proves all 255
    // differ.
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());  // no colour twice
    EXPECT_EQ(sprite[255], 0xE0E0E0u);
}

TEST(Palettes, TheBuilderStepWritesBothAsTextures) {
    TempDataDir dir;
    DataBuild build;
    build.outDir = dir.Path();
    std::string error;
    ASSERT_TRUE(databuild_Palettes(build, &error)) << error;
    ASSERT_TRUE(build.archive.Contains("palettes\\game.3df"));
    ASSERT_TRUE(build.archive.Contains("palettes\\sprite.3df"));

    for (const uint32_t* palette : {palette_Game(), palette_Sprite()}) {
        std::vector<uint8_t> file = databuild_PaletteTexture(palette);
        TexSource source = texSource_Memory(file.data(), file.size());
        Tex3dfImage image;
        ASSERT_TRUE(tex_Read3df(source, &image)) << source.error;
        EXPECT_EQ(image.info.format, TEX3DF_P8);
        EXPECT_EQ(image.info.width, 16);
        EXPECT_EQ(image.info.height, 16);
        EXPECT_EQ(tex_LevelCount(image.info), 1);
        ASSERT_EQ(image.texels.size(), 256u);
        // Texel i holds index i, so the 16 x 16 picture shows the palette in order, sixteen
        // entries a row.
        for (int i = 0; i < 256; ++i) EXPECT_EQ(image.texels[size_t(i)], i);
        EXPECT_EQ(memcmp(image.info.table, palette, 256 * 4), 0);
        EXPECT_EQ(source.position, file.size());  // nothing after the texels
    }
}

TEST(TgaWriter, ColourMappedEightBitBottomRowFirst) {
    uint32_t palette[256] = {};
    palette[0] = 0x102030;
    palette[255] = 0xA0B0C0;
    // 3 x 2, top row first: 1 2 3 / 4 5 6.
    const uint8_t pixels[6] = {1, 2, 3, 4, 5, 6};
    std::vector<uint8_t> tga = tga_WritePaletted(3, 2, palette, pixels);
    // Header, then 256 map entries of three bytes, then one byte a pixel: 792 in all.
    ASSERT_EQ(tga.size(), 18u + 768u + 6u);
    // Two-byte fields go low byte first: 0, 1 is 256 map entries, and 3, 0 and 2, 0 are the width
    // and height. The closing 0 puts the origin at the bottom left, which is why the rows are
    // stored bottom first.
    const uint8_t header[18] = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0, 3, 0, 2, 0, 8, 0};
    EXPECT_EQ(std::vector<uint8_t>(tga.begin(), tga.begin() + 18),
              std::vector<uint8_t>(header, header + 18));
    // Colour map entries blue, green, red.
    EXPECT_EQ(std::vector<uint8_t>(tga.begin() + 18, tga.begin() + 21),
              (std::vector<uint8_t>{0x30, 0x20, 0x10}));
    // Entry 255 starts 255 * 3 = 765 bytes into the map.
    EXPECT_EQ(std::vector<uint8_t>(tga.begin() + 18 + 765, tga.begin() + 18 + 768),
              (std::vector<uint8_t>{0xC0, 0xB0, 0xA0}));
    EXPECT_EQ(std::vector<uint8_t>(tga.begin() + 786, tga.end()),
              (std::vector<uint8_t>{4, 5, 6, 1, 2, 3}));

    // The height map's size: 760 x 865.
    std::vector<uint8_t> map(760 * 865, 7);
    // 760 * 865 = 657400 pixels plus the 786 bytes before them.
    EXPECT_EQ(tga_WritePaletted(760, 865, palette, map.data()).size(), 658186u);
    EXPECT_TRUE(tga_WritePaletted(0, 5, palette, pixels).empty());
    // The header's width field has 16 bits, so 65535 is the largest it can hold.
    EXPECT_TRUE(tga_WritePaletted(65536, 1, palette, pixels).empty());
}
