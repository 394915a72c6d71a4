// Our battle region: the height map image and the land textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "engine3d/tex3df.h"
#include "engine3d/terrain.h"
#include "engine3d/terrain_types.h"
#include "tools/databuild/art_check.h"
#include "tools/databuild/palettes.h"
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

namespace {

constexpr int kSide = 32;

// Sum of the three channels' differences of two palette entries.
int Distance(uint8_t a, uint8_t b) {
    const uint32_t p = palette_Game()[a], q = palette_Game()[b];
    int d = 0;
    for (int shift : {0, 8, 16}) d += std::abs(int((p >> shift) & 255) - int((q >> shift) & 255));
    return d;
}

// Mean difference between row (or column) i and row j of a texture.
double LineDistance(const uint8_t* t, int i, int j, bool columns) {
    double sum = 0;
    for (int k = 0; k < kSide; ++k)
        sum += columns ? Distance(t[k * kSide + i], t[k * kSide + j]) : Distance(t[i * kSide + k], t[j * kSide + k]);
    return sum / kSide;
}

}  // namespace

// Every texture the land table names is drawn: not a flat colour, not the
// old two-tone check, with its whole mip chain; a ground type's own texture
// runs on into itself at its edges as smoothly as from one row to the next
// inside it.
TEST(TerrainGen, EveryLandTextureIsDrawnTilesAndHasItsChain) {
    for (int n = 0; n < kTerrainGenLandTextures; ++n) {
        SCOPED_TRACE(n);
        uint8_t t[kSide * kSide];
        terrainGen_LandTexels(n, t);
        const std::set<uint8_t> shades(t, t + kSide * kSide);
        ASSERT_GE(shades.size(), 5u) << "flat or a check (a check has two)";
        EXPECT_EQ(std::count(t, t + kSide * kSide, 0), 0);  // the renderer's cut-out black
        // The data check, which lists checker and flat land, passes it.
        std::vector<uint32_t> rgb;
        for (uint8_t i : t) rgb.push_back(palette_Game()[i]);
        EXPECT_EQ(artCheck_LandTexels(rgb, kSide, kSide), ArtFault::kNone);
        // A ground type's own texture lies beside itself; a transition's
        // edges meet other textures (its pair's, checked below), never its
        // own opposite edge.
        int first = 0, second = 0, form = 0;
        if (terrainGen_TransitionGroup(n, &first, &second, &form) == 0) {
            double inside = 0;
            for (int i = 0; i + 1 < kSide; ++i)
                inside += LineDistance(t, i, i + 1, false) + LineDistance(t, i, i + 1, true);
            inside /= 2 * (kSide - 1);
            EXPECT_LE(LineDistance(t, kSide - 1, 0, false), 1.6 * inside + 8);
            EXPECT_LE(LineDistance(t, kSide - 1, 0, true), 1.6 * inside + 8);
        }

        const std::vector<uint8_t> file = terrainGen_LandTexture(n);
        TexSource source = texSource_Memory(file.data(), file.size());
        Tex3dfImage image;
        ASSERT_TRUE(tex_Read3df(source, &image)) << source.error;
        EXPECT_EQ(image.info.format, TEX3DF_P8);
        EXPECT_EQ(image.info.dataSize, 32u * 32 + 16 * 16 + 8 * 8 + 4 * 4 + 2 * 2 + 1);
        ASSERT_TRUE(std::equal(t, t + kSide * kSide, image.texels.begin()));
        // The smaller levels are made from the largest: not left blank.
        EXPECT_GE(std::set<uint8_t>(image.texels.begin() + kSide * kSide, image.texels.begin() + kSide * kSide + 256).size(), 3u);
    }
    EXPECT_TRUE(terrainGen_LandTexture(kTerrainGenLandTextures).empty());
}

// Each ground type looks like itself: sea, sand, grass, heather, rock and
// snow are told apart by their mean colour.
TEST(TerrainGen, GroundTypesHaveTheirOwnColours) {
    const auto mean = [](int n) {
        uint8_t t[kSide * kSide];
        terrainGen_LandTexels(n, t);
        double c[3] = {};
        for (uint8_t i : t)
            for (int k = 0; k < 3; ++k) c[k] += double((palette_Game()[i] >> (16 - 8 * k)) & 255) / (kSide * kSide);
        return std::vector<double>(c, c + 3);
    };
    const std::vector<double> sea = mean(20), sand = mean(16), grass = mean(0), heather = mean(32),
                              rock = mean(2), snow = mean(26);
    EXPECT_GT(sea[2], sea[0] + 30);           // blue
    EXPECT_GT(sand[0], grass[0] + 50);        // pale
    EXPECT_GT(grass[1], grass[0] + 15);       // green
    EXPECT_GT(heather[0], heather[1]);        // purple over green
    EXPECT_GT(snow[0], rock[0] + 50);         // white over grey
    EXPECT_LT(std::abs(rock[0] - rock[2]), 40);  // grey
    // Winter lays the snowy types over the battlefield: snow on rock and on
    // slate read as snow first, nearer the snow's white than the bare rock.
    for (int n : {24, 30}) {
        const std::vector<double> c = mean(n);
        EXPECT_GT(c[0], rock[0] + 25) << n;
        EXPECT_GE(c[2], c[0]) << n;  // its shade blue-grey, not brown
    }
}

// A transition shows its two grounds, and where the quad's corners along an
// edge are both of one type the edge is that type's own texture, so it
// meets a neighbouring quad of that type without a line.
TEST(TerrainGen, TransitionsJoinTheirPairAlongTheCornerPattern) {
    int checked = 0;
    for (int n = 40; n < kTerrainGenLandTextures; ++n) {
        int first = 0, second = 0, form = 0;
        const int g = terrainGen_TransitionGroup(n, &first, &second, &form);
        ASSERT_GT(g, 0) << n;
        ASSERT_NE(first, second) << n;
        uint8_t t[kSide * kSide], a[kSide * kSide], b[kSide * kSide];
        terrainGen_LandTexels(n, t);
        terrainGen_LandTexels(first, a);
        terrainGen_LandTexels(second, b);
        // Form 3: P and S of the first type, Q and R of the second.
        if (form != 3) continue;
        SCOPED_TRACE(n);
        EXPECT_TRUE(std::equal(t, t + kSide, a)) << "the first row is the first type's";
        EXPECT_TRUE(std::equal(t + (kSide - 1) * kSide, t + kSide * kSide, b + (kSide - 1) * kSide));
        ++checked;
    }
    EXPECT_EQ(checked, 38);
    // The engine's entry for sand against sea names that pair.
    const int g = terrain_TransitionEntry(16, 20);
    int first = 0, second = 0, form = 0;
    terrainGen_TransitionGroup(28 + 6 * std::abs(g), &first, &second, &form);
    EXPECT_EQ(std::set<int>({first, second}), std::set<int>({16, 20}));
}
