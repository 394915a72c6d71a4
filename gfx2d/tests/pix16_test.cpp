// Pixel form conversions and the row flip.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx2d/pix16.h"

TEST(Pix16, ConversionTables) {
    struct Case {
        uint16_t in, out;
    } to555[] = {
        {0xFFFF, 0x7FFF}, {0xF800, 0x7C00}, {0x07E0, 0x03E0}, {0x001F, 0x001F},
        {0x0020, 0x0000},  // only the lowest green bit: it becomes the transparent 0
        {0x0040, 0x0020}, {0x0841, 0x0421}, {0x0000, 0x0000},
    };
    for (const Case& c : to555) EXPECT_EQ(pix16_To555(c.in), c.out) << std::hex << c.in;

    Case to565[] = {
        {0x7FFF, 0xFFFF}, {0x7C00, 0xF800}, {0x03E0, 0x07E0}, {0x001F, 0x001F},
        {0x0020, 0x0060},  // the new lowest green bit repeats the old lowest one
        {0x0421, 0x0861}, {0x0000, 0x0000},
    };
    for (const Case& c : to565) EXPECT_EQ(pix16_To565(c.in), c.out) << std::hex << c.in;

    // The buffer forms apply the same rule to every pixel and no further.
    std::vector<uint16_t> b = {0xFFFF, 0xF800, 0x0020, 0xABCD};
    pix16_Convert565To555(b.data(), 6);
    EXPECT_EQ(b, (std::vector<uint16_t>{0x7FFF, 0x7C00, 0x0000, 0xABCD}));
    std::vector<uint16_t> c = {0x7FFF, 0x0020, 0x1234};
    pix16_Convert555To565(c.data(), 2, 1);
    EXPECT_EQ(c, (std::vector<uint16_t>{0xFFFF, 0x0060, 0x1234}));
}

// Non-black art never turns transparent on a 555 display as long as it
// does not rely on the lowest green bit alone.
TEST(Pix16, OnlyTheLowestGreenBitAloneBecomesTransparent) {
    for (uint32_t p = 1; p < 0x10000; ++p) {
        if (pix16_To555(uint16_t(p)) == 0) {
            EXPECT_EQ(p, 0x0020u);
        }
    }
}

TEST(Pix16, FlipRowsOfAnyLength) {
    for (int rows : {1, 2, 3, 6}) {
        const int rowBytes = 5000;  // beyond any fixed row buffer
        std::vector<uint8_t> image(size_t(rowBytes) * rows);
        for (int r = 0; r < rows; ++r)
            for (int i = 0; i < rowBytes; ++i) image[size_t(r) * rowBytes + i] = uint8_t(r * 7 + i);
        draw2d_FlipRows(image.data(), rowBytes, rows);
        for (int r = 0; r < rows; ++r)
            for (int i = 0; i < rowBytes; i += 997)
                ASSERT_EQ(image[size_t(r) * rowBytes + i], uint8_t((rows - 1 - r) * 7 + i)) << rows << " " << r;
    }
}
