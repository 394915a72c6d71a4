// The weather's water test: ground below 1.9995 is water.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine3d/lighting.h"
#include "engine3d/tex3df_write.h"
#include "engine3d/terrain.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"
#include "testsupport/test_env.h"
#include "tools/databuild/tga_writer.h"

// The limit itself is land, as 1.9995 gives 0 and 1.9994 gives 1. There is no lower bound, so -3
// is water too.
TEST(Water, TheLevelIsBelow19995) {
    EXPECT_EQ(terrain_IsWaterHeight(1.9994f), 1);
    EXPECT_EQ(terrain_IsWaterHeight(1.9995f), 0);
    EXPECT_EQ(terrain_IsWaterHeight(0.0f), 1);
    EXPECT_EQ(terrain_IsWaterHeight(-3.0f), 1);
    EXPECT_EQ(terrain_IsWaterHeight(250.0f), 0);
}

TEST(Water, SeaAndShallowsAreWaterAndLandIsNot) {
    TempDataDir dir;
    HeadlessHostScope host;
    CKernel kernel{8u << 20, kKernelAnyBase};
    // The previous global is kept because this kernel is a local and must not stay installed after
    // the test returns.
    CKernel* previous = kernel_SetGlobal(&kernel);
    // Sea (255) everywhere; a block of pixel 253 (ground 1.6 and a seed's
    // fraction) and one of 252 (2.4).
    std::vector<uint8_t> pixels(size_t(kTerrainColumns) * kTerrainRows, 255);
    for (int r = 100; r <= 140; ++r)
        for (int c = 100; c <= 140; ++c) {
            pixels[size_t(r) * kTerrainColumns + size_t(c)] = 253;
            // The second block has the same rows, 100 columns further right.
            pixels[size_t(r) * kTerrainColumns + size_t(c + 100)] = 252;
        }
    uint32_t grey[256];
    // Entry i is the grey i, i, i, so a pixel's index and its brightness are the same number.
    for (uint32_t i = 0; i < 256; ++i) grey[i] = i * 0x010101u;
    const std::vector<uint8_t> tga = tga_WritePaletted(kTerrainColumns, kTerrainRows, grey, pixels.data());
    Tex3dfInfo info{};
    // Describing comes first because it yields dataSize, which sizes the texel buffer.
    ASSERT_TRUE(tex_Describe3df(TEX3DF_P8, 8, 8, 1, &info));
    std::vector<uint8_t> texels(info.dataSize, 5);
    info.data = texels.data();
    std::vector<uint8_t> land;
    ASSERT_TRUE(tex_Write3df(info, &land));
    CDadBuilder builder;
    builder.AddBytes("land\\land0.3df", land.data(), land.size());
    builder.AddBytes(kTerrainImagePath, tga.data(), tga.size());
    builder.Write(dir.HostPath("dad.io").c_str());
    dad_Init();
    dad_OpenArchive();
    ASSERT_EQ(terrain_Init(), 1);

    // The answer must be the same at each of these depths.
    for (int depth : {0, 1, 6}) {
        EXPECT_EQ(terrain_IsWaterAt(1000.0f, 1000.0f, depth), 1) << depth;    // open sea
        EXPECT_EQ(terrain_IsWaterAt(6000.0f, 6000.0f, depth), 1) << depth;    // shallows
        EXPECT_EQ(terrain_IsWaterAt(11000.0f, 6000.0f, depth), 0) << depth;   // land
    }
    // Shows that the shallows are raised ground under the limit and not flat sea.
    EXPECT_GT(terrain_HeightAtDepth(1, 6000.0f, 6000.0f), 1.5f);

    // Taken down in reverse order of setting up, with the kernel last.
    terrain_Free();
    dad_CloseArchive();
    kernel_SetGlobal(previous);
}
