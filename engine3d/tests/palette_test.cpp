// The texture palettes: HSV conversion, the game palette's adjustment, the
// two texel forms and loading from the archive.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine3d/core3d.h"
#include "engine3d/palette.h"
#include "engine3d/tex3df_write.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"
#include "testsupport/test_env.h"

namespace {

uint32_t PackRgb(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

struct Conversion {
    uint32_t from, to;
};

}  // namespace

TEST(Palette, RgbToHsvByHand) {
    // Orange: hue (0.50196 x 60) / 360 x 255 = 21.33; pure green and blue at
    // a third and two thirds; grey and black have no hue or saturation.
    const Conversion cases[] = {
        {PackRgb(255, 128, 0), PackRgb(21, 255, 255)}, {PackRgb(0, 255, 0), PackRgb(85, 255, 255)},
        {PackRgb(0, 0, 255), PackRgb(170, 255, 255)},  {PackRgb(255, 0, 0), PackRgb(0, 255, 255)},
        {PackRgb(0, 0, 0), PackRgb(0, 0, 0)},          {PackRgb(255, 0, 255), PackRgb(212, 255, 255)},
    };
    uint32_t in[256] = {}, out[256];
    for (size_t i = 0; i < std::size(cases); ++i) in[i] = cases[i].from;
    r3d_RgbToHsv(in, out);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(out[i], cases[i].to) << std::hex << cases[i].from;
}

TEST(Palette, HsvToRgbByHandInPlace) {
    // Hue 21: h x 6 = 0.494, sector 0: (v, u, p) = (255, 126, 0).  Hue
    // 255 is taken as 0.  Saturation 0 is grey of the value.
    const Conversion cases[] = {
        {PackRgb(21, 255, 255), PackRgb(255, 126, 0)}, {PackRgb(85, 255, 255), PackRgb(0, 255, 0)},
        {PackRgb(255, 255, 255), PackRgb(255, 0, 0)},  {PackRgb(0, 0, 255), PackRgb(255, 255, 255)},
        {PackRgb(0, 0, 0), PackRgb(0, 0, 0)},
    };
    uint32_t table[256] = {};
    for (size_t i = 0; i < std::size(cases); ++i) table[i] = cases[i].from;
    r3d_HsvToRgb(table, table);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(table[i], cases[i].to) << std::hex << cases[i].from;
}

TEST(Palette, FormsCutExactBlackIn32BitsAndAllBelowEightIn16) {
    R3dPalette p{};
    p.colours[1] = PackRgb(5, 6, 7);
    p.colours[2] = PackRgb(255, 128, 8);
    p.colours[3] = PackRgb(8, 0, 0);
    r3d_BuildPaletteForms(&p);
    // Entry 0, black: cut in both forms.
    EXPECT_EQ(p.rgba[0][3], 255);
    EXPECT_EQ(p.packed[0], 1);
    // (5, 6, 7): opaque in 32 bits, cut in 16.
    EXPECT_EQ(p.rgba[1][0], 5);
    EXPECT_EQ(p.rgba[1][3], 0);
    EXPECT_EQ(p.packed[1], 1);
    EXPECT_EQ(p.packed[2], (31 << 11) | (16 << 6) | (1 << 1));
    EXPECT_EQ(p.rgba[2][3], 0);
    EXPECT_EQ(p.packed[3], 1 << 11);
}

TEST(Palette, AdjustingLeavesOnlyEntryZeroBlackInTheGamePalette) {
    memset(&gGame_palette, 0, sizeof gGame_palette);
    memset(&gSprite_palette, 0, sizeof gSprite_palette);
    gGame_palette.colours[1] = PackRgb(100, 50, 25);
    gSprite_palette.colours[1] = PackRgb(100, 50, 25);
    r3d_AdjustPalettes();
    EXPECT_EQ(gGame_palette.colours[0], 0u);
    EXPECT_EQ(gGame_palette.rgba[0][3], 255);
    // Black entries other than 0 become (0, 0, 1): opaque in 32 bits.
    EXPECT_EQ(gGame_palette.colours[77], PackRgb(0, 0, 1));
    EXPECT_EQ(gGame_palette.rgba[77][3], 0);
    for (int i = 1; i < 256; ++i) ASSERT_EQ(gGame_palette.rgba[i][3], 0) << i;
    // (100, 50, 25): V 100 x 1.3 = 130, S 191 x 1.2 = 229, hue kept:
    // brighter and more saturated.
    const uint32_t c = gGame_palette.colours[1];
    EXPECT_GT(int(c >> 16), 100);
    EXPECT_LT(int(c & 0xFF), 25);
    // The sprite palette is not adjusted: its black is cut everywhere.
    EXPECT_EQ(gSprite_palette.colours[1], PackRgb(100, 50, 25));
    EXPECT_EQ(gSprite_palette.rgba[77][3], 255);
    EXPECT_EQ(gSprite_palette.packed[77], 1);
}

namespace {

std::string PaletteFile(int32_t format, uint32_t first) {
    Tex3dfInfo info{};
    EXPECT_TRUE(tex_Describe3df(format, 16, 16, 16, &info));
    for (int i = 0; i < 256; ++i) info.table[i] = first + uint32_t(i);
    std::vector<uint8_t> texels(info.dataSize, 0);
    info.data = texels.data();
    std::vector<uint8_t> file;
    EXPECT_TRUE(tex_Write3df(info, &file));
    return std::string(file.begin(), file.end());
}

class PaletteLoad : public ::testing::Test {
protected:
    void SetUp() override { kernel_Create(); }
    void TearDown() override { dad_CloseArchive(); }

    void Archive(bool withSprite, int32_t gameFormat) {
        CDadBuilder builder;
        const std::string sprite = PaletteFile(TEX3DF_P8, PackRgb(0, 0, 0));
        const std::string game = PaletteFile(gameFormat, PackRgb(10, 20, 0));
        if (withSprite) builder.AddBytes("palettes\\sprite.3df", sprite.data(), sprite.size());
        builder.AddBytes("palettes\\game.3df", game.data(), game.size());
        builder.AddBytes("models\\x.txt", "x", 1);
        builder.Write(dir.HostPath("dad.io").c_str());
        dad_Init();
        dad_OpenArchive();
    }

    TempDataDir dir;
};

}  // namespace

TEST_F(PaletteLoad, BothPalettesFromTheirFolderAndTheCurrentFolderKept) {
    Archive(true, TEX3DF_P8);
    EXPECT_EQ(r3d_LoadPalettes(), 1);
    char cwd[kCore3dDirSize];
    core3d_GetDir(cwd);
    EXPECT_STREQ(cwd, "dad:\\");
    EXPECT_EQ(gSprite_palette.colours[0], 0u);
    EXPECT_EQ(gSprite_palette.colours[200], 200u);
    EXPECT_EQ(gSprite_palette.rgba[0][3], 255);
    // The game palette went through the adjustment.
    EXPECT_NE(gGame_palette.colours[1], PackRgb(10, 20, 1));
    EXPECT_EQ(gCurrent_palette.rgba, gGame_palette.rgba);
    EXPECT_EQ(gCurrent_palette.packed, gGame_palette.packed);
}

TEST_F(PaletteLoad, AMissingOrNonPalettedFileIsFatalNamingIt) {
    Archive(false, TEX3DF_P8);
    EXPECT_FATAL(r3d_LoadPalettes(), "palettes\\sprite.3df\": missing");
    dad_CloseArchive();
    Archive(true, TEX3DF_RGB565);
    EXPECT_FATAL(r3d_LoadPalettes(), "palettes\\game.3df\": not a p8 texture");
}
