// The PNG writer: both pixel forms widened to 8 bits a channel.
#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "testsupport/test_env.h"

TEST(Png16, BothFormsWidenToEightBits) {
    TempDataDir dir;
    struct Case {
        bool is555;
        uint16_t pixel;
        uint8_t r, g, b;
    } cases[] = {
        {false, 0xF800, 255, 0, 0}, {false, 0x07E0, 0, 255, 0}, {false, 0x001F, 0, 0, 255},
        {false, 0x0841, 8, 8, 8},   {false, 0xFFDF, 255, 251, 255},
        {true, 0x7C00, 255, 0, 0},  {true, 0x03E0, 0, 255, 0},  {true, 0x7FFF, 255, 255, 255},
        {true, 0x0421, 8, 8, 8},
    };
    for (const Case& c : cases) {
        // A 2 x 1 image with a pitch of 3: the pixel, then black.
        const uint16_t pixels[3] = {c.pixel, 0, 0x1234};
        std::string file = dir.Path() + "/out.png";
        ASSERT_TRUE(png_Write16(file.c_str(), pixels, 3, 2, 1, c.is555));
        int w = 0, h = 0;
        std::vector<uint8_t> rgb = test_ReadPng(file, false, &w, &h);
        ASSERT_EQ(rgb.size(), 6u);
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 1);
        EXPECT_EQ(rgb[0], c.r) << std::hex << c.pixel;
        EXPECT_EQ(rgb[1], c.g) << std::hex << c.pixel;
        EXPECT_EQ(rgb[2], c.b) << std::hex << c.pixel;
        EXPECT_EQ(rgb[3] | rgb[4] | rgb[5], 0);
    }
    EXPECT_FALSE(png_Write16((dir.Path() + "/no/such/folder/x.png").c_str(), nullptr, 1, 1, 1, false));
}

TEST(Png16, AFullDiskIsAFailure) {
    // Small enough to sit in the file's buffer until it is closed, and large
    // enough to fail inside the PNG library's own writes.
    struct Case {
        int width, height;
    } cases[] = {{2, 1}, {400, 300}};
    for (const Case& c : cases) {
        std::vector<uint16_t> pixels(size_t(c.width) * c.height);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint16_t(i * 40503u);
        EXPECT_FALSE(png_Write16("/dev/full", pixels.data(), c.width, c.width, c.height, false)) << c.width;
    }
}
