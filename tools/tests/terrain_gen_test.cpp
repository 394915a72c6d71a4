// Our battle region: the height map image and the land textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine3d/tex3df.h"
#include "engine3d/terrain.h"
#include "tools/databuild/terrain_gen.h"

TEST(TerrainGen, TheImageIsTheSizeTheGameReadsWithAGreyPalette) {
    const std::vector<uint8_t> tga = terrainGen_Image();
    ASSERT_EQ(tga.size(), 658186u);
    EXPECT_EQ(tga[2], 1);  // colour-mapped, not run-length coded
    EXPECT_EQ(tga[16], 8);
    EXPECT_EQ(tga[12] | tga[13] << 8, 760);
    EXPECT_EQ(tga[14] | tga[15] << 8, 865);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(tga[18 + 3 * i], i);
        ASSERT_EQ(tga[18 + 3 * i + 2], i);
    }
    EXPECT_EQ(tga, terrainGen_Image());  // the same bytes on every build
}

TEST(TerrainGen, SeaRoundTheEdgesLandClearOfTheWaterLevel) {
    const std::vector<uint8_t>& s = terrainGen_Samples();
    ASSERT_EQ(s.size(), size_t(kTerrainColumns) * kTerrainRows);
    for (int c = 0; c < kTerrainColumns; ++c) {
        EXPECT_EQ(s[size_t(c)], 255);
        EXPECT_EQ(s[size_t(kTerrainRows - 1) * kTerrainColumns + size_t(c)], 255);
    }
    for (int r = 0; r < kTerrainRows; ++r) {
        EXPECT_EQ(s[size_t(r) * kTerrainColumns], 255);
        EXPECT_EQ(s[size_t(r) * kTerrainColumns + kTerrainColumns - 1], 255);
    }
    size_t land = 0, high = 0;
    for (uint8_t p : s) {
        ASSERT_TRUE(p == 255 || p <= 245) << int(p);  // sea exactly 0, land 8 world units up
        land += p != 255;
        high += p < 80;  // above 140 world units
    }
    // Mostly land, with a few high ranges.
    EXPECT_GT(land, s.size() / 3);
    EXPECT_LT(land, s.size() * 9 / 10);
    EXPECT_GT(high, 200u);
    EXPECT_LT(high, s.size() / 10);
}

TEST(TerrainGen, TheLandTestAgreesWithTheSamples) {
    const std::vector<uint8_t>& s = terrainGen_Samples();
    auto at = [&](int c, int r) { return s[size_t(r) * kTerrainColumns + size_t(c)]; };
    EXPECT_FALSE(terrainGen_IsLand(10.0f, 10.0f));
    EXPECT_FALSE(terrainGen_IsLand(-1.0f, 20000.0f));
    EXPECT_FALSE(terrainGen_IsLand(20000.0f, 1e9f));
    int checked = 0;
    for (int r = 1; r < kTerrainRows - 1; r += 7)
        for (int c = 1; c < kTerrainColumns - 1; c += 7) {
            const bool all = at(c, r) != 255 && at(c + 1, r) != 255 && at(c, r + 1) != 255 &&
                             at(c + 1, r + 1) != 255;
            ASSERT_EQ(terrainGen_IsLand(50.0f * float(c) + 20.0f, 50.0f * float(r) + 30.0f), all);
            checked += all;
        }
    EXPECT_GT(checked, 100);
}

TEST(TerrainGen, LandTexturesArePalettedWithTheirWholeChain) {
    for (int n : {0, 1, 20, 38, 39, 495}) {
        SCOPED_TRACE(n);
        const std::vector<uint8_t> file = terrainGen_LandTexture(n);
        TexSource source = texSource_Memory(file.data(), file.size());
        Tex3dfImage image;
        ASSERT_TRUE(tex_Read3df(source, &image)) << source.error;
        EXPECT_EQ(image.info.format, TEX3DF_P8);
        EXPECT_EQ(image.info.width, 32);
        EXPECT_EQ(image.info.height, 32);
        EXPECT_EQ(image.info.dataSize, 32u * 32 + 16 * 16 + 8 * 8 + 4 * 4 + 2 * 2 + 1);
        // Never the palette's black, which the renderer cuts out.
        EXPECT_EQ(std::count(image.texels.begin(), image.texels.end(), 0), 0);
    }
    // The drawn types differ: sea is not snow.
    EXPECT_NE(terrainGen_LandTexture(20), terrainGen_LandTexture(26));
}
