// "glentool strat mapimage": a new campaign's map image checked cell by
// cell against colours worked out here from the builder's own layers, the
// sprite frames and wall texture the map reads, and the command's words.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "gfx2d/spritebank.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "platform/display/display.h"
#include "strategy/screens/map_view.h"
#include "tools/databuild/campaign_map.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

class StratMapImage : public BuiltDataTest {};

// The defaulted comparison makes a colour match only when all three channels are equal; there is
// no tolerance.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// An 8-bit colour as the PNG shows it after packing into 565.
Rgb Shown(int r, int g, int b) {
    // Packing keeps the top 5, 6 and 5 bits, and unpacking fills the low bits again with copies of
    // the high ones. Grey 203 thus becomes 206, 203, 206: 25 << 3 | 25 >> 2 for red and blue, 50
    // << 2 | 50 >> 4 for green.
    const int r5 = r >> 3, g6 = g >> 2, b5 = b >> 3;
    return {r5 << 3 | r5 >> 2, g6 << 2 | g6 >> 4, b5 << 3 | b5 >> 2};
}
// Takes 5-bit channels, so green's sixth bit is zero: (10, 10, 12) shows as (82, 81, 99).
Rgb Shown5(int r5, int g5, int b5) { return Shown(r5 << 3, g5 << 3, b5 << 3); }

// A cell is border when any of twelve near cells has another owner. Cells off the map count as
// owner 0, so owned land at the map's edge is border too.
bool Border(const CampaignMap& m, int x, int y) {
    auto at = [&](int cx, int cy) {
        return cx < 0 || cy < 0 || cx >= m.width || cy >= m.height ? 0 : m.territories[size_t(cy * m.width + cx)];
    };
    const int t = at(x, y);
    // The eight neighbours and the cells two steps along each axis, so a straight frontier is
    // marked two cells deep on either side.
    static const int kAround[12][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0},  {-1, 1},
                                       {0, 1},   {1, 1},  {-2, 0}, {2, 0},  {0, -2}, {0, 2}};
    for (const auto& d : kAround)
        if (at(x + d[0], y + d[1]) != t) return true;
    return false;
}

TEST_F(StratMapImage, EveryCellIsItsLandItsBorderOrARouteDot) {
    // Unshaded, untinted and without influence every cell follows from the
    // layers alone, but for the borders of other clans (one of the six
    // relation colours) and the dots of the roads.
    const std::string png = gDir->Path() + "/map.png";
    std::string out;
    ASSERT_EQ(RunTool("strat mapimage " + png + " --clan 20 --noshade --notint --nomarkers", &out), 0) << out;
    EXPECT_NE(out.find("clan 20"), std::string::npos) << out;
    int w = 0, h = 0;
    const std::vector<uint8_t> rgb = test_ReadPng(png, false, &w, &h);
    // The run names no campaign, so the layers generated here for index 0 have to be those the
    // tool draws by default.
    CampaignMap map;
    campaignMap_Generate(0, &map);
    ASSERT_EQ(w, map.width);
    ASSERT_EQ(h, map.height);
    uint8_t palette[768];
    campaignMap_Palette(2, palette);

    std::vector<Rgb> otherBorders;
    // Land and borders share the factor 319/399, cut to whole numbers: 255 gives 203, 64 gives 51.
    for (auto [r, g, b] : {std::tuple{64, 64, 64}, {255, 255, 0}, {40, 255, 40}, {40, 40, 255}, {255, 128, 0},
                           {255, 40, 40}})
        otherBorders.push_back(Shown(r * 319 / 399, g * 319 / 399, b * 319 / 399));
    const Rgb dots[3] = {Shown5(10, 10, 12), Shown5(7, 7, 9), Shown5(4, 4, 6)};
    int matched = 0, ownBorder = 0, dotted = 0;
    std::vector<std::string> wrong;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y * w + x);
            const Rgb got = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
            const int t = map.territories[i];
            // Palette entries are three bytes with blue first, hence p[2] is passed as red below.
            const uint8_t* p = palette + 3 * map.colours[i];
            bool ok;
            // This case must come before the border test: Border would report owned cells in
            // column 0 and row 0, yet these show the plain, unscaled palette colour. The right and
            // bottom edges do go on to the border test.
            if (t == 0 || x == 0 || y == 0) {
                ok = got == Shown(p[2], p[1], p[0]);
            } else if (Border(map, x, y)) {
                // Clan 20's own border has one exact colour, 255 scaled to 203. Another clan's may
                // be any of the six, since its relation isn't worked out here.
                ok = t == 20 ? got == Shown(203, 203, 203)
                             : std::find(otherBorders.begin(), otherBorders.end(), got) != otherBorders.end();
                ownBorder += t == 20 && ok;
            } else {
                ok = got == Shown(p[2] * 319 / 399, p[1] * 319 / 399, p[0] * 319 / 399);
            }
            // Only a cell that missed its expected colour can count as a dot, so no cell is
            // counted twice.
            if (!ok && (got == dots[0] || got == dots[1] || got == dots[2])) {
                ++dotted;
                continue;
            }
            matched += ok;
            if (!ok && wrong.size() < 5) wrong.push_back(std::to_string(x) + "," + std::to_string(y));
        }
    EXPECT_EQ(matched + dotted, w * h) << "first cells off: " << ::testing::PrintToString(wrong);
    // Without this the own-border check could pass with no such cell on the map.
    EXPECT_GT(ownBorder, 20);
    // A dot's place isn't checked, so this cap of one cell in twenty stops widespread dot colours
    // from passing as roads.
    EXPECT_LT(dotted, w * h / 20);
}

TEST_F(StratMapImage, ShadingDarkensWhatThePlayerDoesNotKnow) {
    const std::string flat = gDir->Path() + "/flat.png", shaded = gDir->Path() + "/shaded.png";
    std::string out;
    // The two runs differ only in --noshade, so any difference between the images comes from
    // shading.
    ASSERT_EQ(RunTool("strat mapimage " + flat + " --noshade", &out), 0) << out;
    ASSERT_EQ(RunTool("strat mapimage " + shaded, &out), 0) << out;
    int w = 0, h = 0;
    const std::vector<uint8_t> a = test_ReadPng(flat, false, &w, &h), b = test_ReadPng(shaded, false, &w, &h);
    // The loop indexes both images by the first one's size, so unequal sizes must end the test
    // here.
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    size_t darker = 0, lighter = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // These count channel bytes, three a cell, so the quarter below is a share of bytes. A
        // channel already at 0 can't get darker and counts as neither.
        darker += b[i] < a[i];
        lighter += b[i] > a[i];
    }
    // Most of the map is unexplored at the start.
    EXPECT_GT(darker, a.size() / 4);
    EXPECT_EQ(lighter, 0u);
}

TEST_F(StratMapImage, TheSecondCampaignAndBadWords) {
    const std::string png = gDir->Path() + "/two.png";
    std::string out;
    ASSERT_EQ(RunTool("strat mapimage " + png + " --campaign 2", &out), 0) << out;
    EXPECT_EQ(PngSize(Slurp(png)), (std::pair<uint32_t, uint32_t>{839, 1003}));
    EXPECT_NE(out.find("campaign 2, clan 62"), std::string::npos) << out;
    // Numbers out of range, a word that isn't a number and an unknown option must all end in exit
    // status 2, as must a missing output path below.
    for (const char* words : {"--clan 0", "--clan 69", "--clan x", "--campaign 3", "--sharp"}) {
        SCOPED_TRACE(words);
        EXPECT_EQ(RunTool(std::string("strat mapimage ") + png + " " + words, &out), 2) << out;
    }
    EXPECT_EQ(RunTool("strat mapimage", &out), 2) << out;
}

TEST_F(StratMapImage, TheMapBankAndWallTextureAreInTheArchive) {
    CKernel kernel(24u << 20, kKernelAnyBase);
    // The kernel lives on this test's stack, so the previous global is kept and put back at the
    // end, after the banks and archive are released.
    CKernel* previous = kernel_SetGlobal(&kernel);
    dad_Init();
    dad_OpenArchive();
    int h = dad_Open(kWallTexturePath);
    ASSERT_GE(h, 0);
    std::vector<uint8_t> bytes(dad_FileSize(h));
    dad_Read(h, int(bytes.size()), bytes.data());
    dad_Close(h);
    std::vector<uint16_t> wall(MAP_WALL_SIZE * MAP_WALL_SIZE);
    const char* why = nullptr;
    EXPECT_EQ(mapView_ReadWallTexture(bytes.data(), uint32_t(bytes.size()), wall.data(), &why), 1) << why;
    // The map's bank behind the resident one: its markers where the map
    // counts them.
    gPixelFormat = 1;
    draw2d_LoadSpriteBank("hollo\\data\\graphics\\sprites\\base\\basesprs.bin");
    // Appended frames are numbered after the resident ones, so map frame n is found at m + n.
    const int m = draw2d_FrameCount();
    draw2d_AppendSpriteBank("hollo\\data\\graphics\\sprites\\cmap\\cmapsprs.bin");
    EXPECT_EQ(draw2d_FrameCount() - m, 204);
    struct Case {
        // Samples across the bank, from the first frame to 203, the last of its 204.
        int frame, width, height;
    } cases[] = {{0, 32, 32}, {10, 11, 9}, {28, 9, 9}, {39, 13, 13}, {46, 3, 3}, {82, 9, 11},
                 {141, 7, 7}, {169, 11, 11}, {185, 17, 17}, {203, 32, 32}};
    for (const Case& c : cases) {
        const sprite_frame* f = draw2d_Frame(m + c.frame);
        ASSERT_NE(f, nullptr) << c.frame;
        EXPECT_EQ(f->width, c.width) << c.frame;
        EXPECT_EQ(f->height, c.height) << c.frame;
    }
    draw2d_FreeSpriteBanks();
    gPixelFormat = 2;
    dad_CloseArchive();
    kernel_SetGlobal(previous);
}

}  // namespace
