// The strategic screens' backgrounds: the 16-bit TGA form, the tabs in the
// colours that light up, and the panel outlines where the layout puts them.
#include <gtest/gtest.h>

#include <cstring>

#include "tools/databuild/databuild_screens.h"
#include "tools/databuild/tga_writer.h"

namespace {

uint16_t At(const std::vector<uint16_t>& image, int x, int y) { return image[size_t(y) * kScreenWidth + size_t(x)]; }

}  // namespace

TEST(Tga555, HeaderThenRowsBottomUpLittleEndian) {
    const uint16_t pixels[6] = {0x0001, 0x0002, 0x0003,   // top row
                                0x7C00, 0x03E0, 0x001F};  // bottom row
    std::vector<uint8_t> file = tga_Write555(3, 2, pixels);
    ASSERT_EQ(file.size(), 18u + 12u);
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 16, 0};
    EXPECT_EQ(std::memcmp(file.data(), header, 18), 0);
    const uint8_t body[12] = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00};
    EXPECT_EQ(std::memcmp(file.data() + 18, body, 12), 0);
    EXPECT_TRUE(tga_Write555(0, 2, pixels).empty());
    EXPECT_TRUE(tga_Write555(3, 70000, pixels).empty());
    // A screen's file: header and 960,000 bytes of pixels.
    std::vector<uint16_t> screen = databuild_ScreenBackground(1);
    EXPECT_EQ(tga_Write555(kScreenWidth, kScreenHeight, screen.data()).size(), 960018u);
}

TEST(ScreenBackgrounds, TabsCarryTheirColoursAndNothingIsLitAlready) {
    for (int screen = 1; screen <= kScreenCount; ++screen) {
        std::vector<uint16_t> image = databuild_ScreenBackground(screen);
        ASSERT_EQ(image.size(), size_t(kScreenWidth) * kScreenHeight);
        for (int t = 1; t <= 12; ++t) {
            const int left = 174 + 38 * (t - 1);
            const uint16_t colour = t <= 7 ? kClanTab555 : kTownTab555;
            // The tab's picture stands in its middle; a band of three pixels
            // round it is all the tab's colour, which lights up under the
            // pointer, and the picture holds none of it.
            int band = 0, inside = 0;
            for (int y = 552; y <= 584; ++y)
                for (int x = left; x <= left + 32; ++x) {
                    const bool edge = x < left + 3 || x > left + 29 || y < 555 || y > 581;
                    (edge ? band : inside) += At(image, x, y) == colour;
                }
            EXPECT_EQ(band, 33 * 33 - 27 * 27) << "screen " << screen << " tab " << t;
            EXPECT_LT(inside, 27 * 27) << "screen " << screen << " tab " << t;
            EXPECT_EQ(At(image, left, 552), colour);
            EXPECT_EQ(At(image, left + 32, 584), colour);
            // The gap after a tab is not a tab.
            if (t < 12) {
                EXPECT_NE(At(image, left + 33, 560), colour);
            }
        }
        for (uint16_t p : image) ASSERT_NE(p, kTabHover555) << "screen " << screen;
    }
}

TEST(ScreenBackgrounds, PanelsAreOutlinedWhereTheLayoutPutsThem) {
    // Corners and sizes truncated apart from their fractions, as the layout
    // makes the surfaces; the status bar is on every game screen.
    struct Case {
        int screen;
        int x0, y0, x1, y1;
    } cases[] = {
        {1, 17, 17, 782, 41},   {8, 17, 17, 782, 41},
        {1, 476, 340, 725, 498},  // cmap's info panel
        {8, 630, 550, 779, 588},  // the arrows' panel
        {10, 57, 360, 751, 507},  // tmilitar's box area
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> image = databuild_ScreenBackground(c.screen);
        bool found = false;
        for (const PanelRect& r : databuild_ScreenPanels(c.screen))
            found = found || (r.x0 == c.x0 && r.y0 == c.y0 && r.x1 == c.x1 && r.y1 == c.y1);
        EXPECT_TRUE(found) << "screen " << c.screen << " panel at " << c.x0 << "," << c.y0;
        const uint16_t edge = At(image, c.x0, c.y0);
        EXPECT_EQ(At(image, c.x1, c.y0), edge);
        EXPECT_EQ(At(image, c.x0, c.y1), edge);
        EXPECT_EQ(At(image, c.x1, c.y1), edge);
        EXPECT_NE(At(image, c.x0 + 3, c.y0 + 3), edge) << "screen " << c.screen << ": the inside is not outline";
    }
    // The arrows' panel belongs to the town screens only.
    std::vector<uint16_t> csettle = databuild_ScreenBackground(2);
    std::vector<uint16_t> tmain = databuild_ScreenBackground(8);
    EXPECT_NE(At(csettle, 630, 550), At(tmain, 630, 550));
    EXPECT_EQ(databuild_ScreenPanels(13).size(), 0u);
    EXPECT_STREQ(databuild_ScreenName(13), "tmess_mock");
    EXPECT_STREQ(databuild_ScreenName(14), "");
}

TEST(ScreenBackgrounds, NoScreenCarriesItsFileNameInTheCorner) {
    // The file's name is ours, not the player's: the corner above the
    // status bar is bare ground on every screen.
    for (int screen = 1; screen <= kScreenCount; ++screen) {
        std::vector<uint16_t> image = databuild_ScreenBackground(screen);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 200; ++x) ASSERT_EQ(At(image, x, y), At(image, 0, 0)) << "screen " << screen;
    }
}
