// The RGBA PNG writer: bytes and alpha kept, the pitch honoured, bad
// arguments and unwritable files answered with false.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "png/png_rgba.h"
#include "testsupport/test_env.h"

TEST(PngRgba, PixelsAndAlphaComeBackAsWritten) {
    TempDataDir dir;
    // 2 x 2 with a pitch of 3 pixels: the third pixel of each row is not part of the image.
    const std::vector<uint8_t> pixels = {
        255, 0,   0,   255, 0,  255, 0,  128, 9, 9, 9, 9,
        0,   0,   255, 0,   10, 20,  30, 255, 9, 9, 9, 9,
    };
    const std::string file = dir.Path() + "/out.png";
    ASSERT_TRUE(png_WriteRgba(file.c_str(), pixels.data(), 3, 2, 2));
    int w = 0, h = 0;
    std::vector<uint8_t> back = test_ReadPng(file, true, &w, &h);
    ASSERT_EQ(back.size(), 16u);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    const std::vector<uint8_t> expected = {255, 0,   0,   255, 0,  255, 0,  128,
                                           0,   0,   255, 0,   10, 20,  30, 255};
    EXPECT_EQ(back, expected);
}

TEST(PngRgba, RefusesBadSizesAndUnwritableFiles) {
    TempDataDir dir;
    const uint8_t pixel[4] = {1, 2, 3, 4};
    const std::string file = dir.Path() + "/out.png";
    EXPECT_FALSE(png_WriteRgba(file.c_str(), pixel, 1, 0, 1));
    EXPECT_FALSE(png_WriteRgba(file.c_str(), pixel, 1, 1, 0));
    EXPECT_FALSE(png_WriteRgba(file.c_str(), pixel, 0, 1, 1));
    EXPECT_FALSE(png_WriteRgba(file.c_str(), nullptr, 1, 1, 1));
    EXPECT_FALSE(png_WriteRgba((dir.Path() + "/no/such/folder/out.png").c_str(), pixel, 1, 1, 1));
}
