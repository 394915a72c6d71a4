// The front end's generated pictures: backgrounds of the right form and
// size with each button's unlit look where its lit frame lands, the banks
// with the counts the screens number their frames by, appended behind the
// 1,206 resident frames.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "frontend/fd_screens_layout.h"
#include "gfx2d/pix16.h"
#include "gfx2d/spritebank.h"
#include "kernel/kernel.h"
#include "testsupport/test_env.h"
#include "tools/databuild/databuild_frontend.h"
#include "tools/databuild/fd_art.h"
#include "tools/databuild/spritegen.h"
#include "tools/databuild/tga_writer.h"

namespace {

uint16_t At(const std::vector<uint16_t>& image, int x, int y) { return image[size_t(y) * 800 + size_t(x)]; }

std::vector<uint8_t> ResidentBank() {
    std::ifstream in(std::string(GLEN_SOURCE_DIR) + "/data/sprite_banks.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<GeneratedBank> banks;
    std::string error;
    EXPECT_TRUE(spriteGen_Banks(text.str(), &banks, &error)) << error;
    for (const GeneratedBank& b : banks)
        if (b.path == "Fenwy\\Data\\Sprites\\English\\Etxtfonts.bin") return b.bytes;
    ADD_FAILURE() << "no resident front-end bank";
    return {};
}

}  // namespace

TEST(FrontEndData, TwentyBackgroundsOfTheScreensForm) {
    TempDataDir dir;
    DataBuild build;
    build.outDir = dir.Path();
    build.sourceDir = GLEN_SOURCE_DIR "/data";
    std::string error;
    ASSERT_TRUE(databuild_FrontEnd(build, &error)) << error;
    std::set<std::vector<uint16_t>> seen;
    for (int screen = 1; screen <= 20; ++screen) {
        const std::string path = databuild_FrontEndBackgroundPath(screen);
        EXPECT_TRUE(build.archive.Contains(path.c_str())) << path;
        std::vector<uint16_t> image = databuild_FrontEndBackground(screen);
        ASSERT_EQ(image.size(), 800u * 600u) << screen;
        // 18 header bytes and 960,000 bytes of pixels, as the loader reads.
        std::vector<uint8_t> file = tga_Write555(800, 600, image.data());
        EXPECT_EQ(file.size(), 960018u);
        for (uint16_t p : image) ASSERT_EQ(p & 0x8000, 0) << "555 pixels leave the top bit clear";
        EXPECT_TRUE(seen.insert(image).second) << "screen " << screen << " looks like another";
    }
    EXPECT_EQ(databuild_FrontEndBackgroundPath(1), "fenwy\\data\\screens\\demoset\\mainmenu.tga");
    EXPECT_EQ(databuild_FrontEndBackgroundPath(6), "fenwy\\data\\screens\\demoset\\feature.tga");
    EXPECT_EQ(databuild_FrontEndBackgroundPath(7), "fenwy\\data\\screens\\demoset\\sshot\\01.tga");
    EXPECT_EQ(databuild_FrontEndBackgroundPath(20), "fenwy\\data\\screens\\demoset\\sshot\\14.tga");
}

TEST(FrontEndData, BanksHaveTheirCountsAndAppendFrom1206) {
    TempDataDir dir;
    HeadlessHostScope host;
    CKernel kernel(16u << 20, kKernelAnyBase);
    CKernel* previous = kernel_SetGlobal(&kernel);
    std::vector<uint8_t> resident = ResidentBank();
    draw2d_LoadSpriteBankBytes("etxtfonts.bin", resident.data(), resident.size());
    EXPECT_EQ(gResidentFrames, 1206);
    // Each screen's list as the screens load it: the first replaces the
    // appended banks, the next follow.
    struct Screen {
        std::vector<const char*> banks;
        int total;
    } screens[] = {
        {{"main.bin"}, 1218},
        {{"back.bin", "optionz.bin"}, 1219},
        {{"back.bin"}, 1210},
        {{"armybits.bin", "raid.bin", "errorbox.bin"}, 1240},
        {{"armybits.bin", "skirm.bin"}, 1240},
        {{"back.bin", "feature.bin"}, 1224},
    };
    const std::vector<FdBankFile>& specs = databuild_FrontEndBanks();
    ASSERT_EQ(specs.size(), 8u);
    for (const Screen& s : screens) {
        for (size_t i = 0; i < s.banks.size(); ++i) {
            std::vector<SpriteArt> frames = fdArt_Bank(s.banks[i]);
            std::vector<uint8_t> bytes = spriteBank_Write(frames);
            if (i == 0) {
                draw2d_FreeSpriteBanks();
                draw2d_LoadSpriteBankBytes("etxtfonts.bin", resident.data(), resident.size());
            }
            draw2d_AppendSpriteBankBytes(s.banks[i], bytes.data(), bytes.size());
        }
        ASSERT_EQ(draw2d_FrameCount(), s.total) << s.banks[0];
        // Frame 1239 of the raid and of the skirmish is the picker's box.
        if (s.total == 1240) {
            EXPECT_EQ(draw2d_Frame(1239)->width, 414) << s.banks[1];
            EXPECT_EQ(draw2d_Frame(1239)->height, 200) << s.banks[1];
        }
    }
    for (const FdBankFile& b : specs) EXPECT_EQ(int(fdArt_Bank(b.name).size()), b.frames) << b.name;
    draw2d_FreeSpriteBanks();
    kernel_SetGlobal(previous);
}

TEST(FrontEndData, EveryButtonsUnlitLookIsUnderItsLitFrame) {
    // The lit frame drawn at the button's place covers the unlit look the
    // background carries there: same size, and the background's pixels
    // inside are the button's, not the plain ground around it.
    struct Case {
        int screen;
        const char* bank;
        int index;  // in the bank
        const char* label;
    } cases[] = {
        {1, "main.bin", 0, "Raid"},  {1, "main.bin", 5, "Quit"},     {2, "back.bin", 0, "Back"},
        {2, "optionz.bin", 3, "Keys"}, {3, "back.bin", 2, "Page"}, {4, "raid.bin", 3, "Spy"},
        {4, "raid.bin", 4, "Raid"},  {5, "skirm.bin", 3, "Battle"}, {6, "back.bin", 0, "Back"},
    };
    for (const Case& c : cases) {
        const FdButton* button = nullptr;
        for (const FdButton& b : fdArt_Buttons())
            if (b.screen == c.screen && std::strcmp(b.label, c.label) == 0) button = &b;
        ASSERT_NE(button, nullptr) << c.label;
        const SpriteArt lit = fdArt_Bank(c.bank)[size_t(c.index)];
        EXPECT_EQ(lit.width, button->w) << c.label;
        EXPECT_EQ(lit.height, button->h) << c.label;
        std::vector<uint16_t> image = databuild_FrontEndBackground(c.screen);
        const FdPixelRect panel = fdArt_PanelPixels(*button->panel);
        const int x = panel.x + button->x, y = panel.y + button->y;
        // The rim of the unlit look differs from the area just outside it.
        EXPECT_NE(At(image, x, y + button->h / 2), At(image, x - 1, y + button->h / 2)) << c.label;
        EXPECT_NE(At(image, x + button->w - 1, y + button->h / 2), At(image, x + button->w, y + button->h / 2))
            << c.label;
        // A lit frame is opaque and never turns see-through on a 555 display.
        for (uint16_t p : lit.pixels) ASSERT_NE(pix16_To555(p), 0) << c.label;
    }
    // The panels are the layout's: the menu from (78, 153), 356 x 323.
    const FdPixelRect menu = fdArt_PanelPixels(fdLayout::kMenu);
    EXPECT_EQ(menu.x, 78);
    EXPECT_EQ(menu.y, 153);
    EXPECT_GE(menu.h, 322);
    // The skirmish's plain look drawn at 766 - width starts where the raid
    // button does and leaves the 35 columns past the bar see-through.
    const SpriteArt plain = fdArt_Bank("raid.bin")[8];
    EXPECT_EQ(766 - plain.width, 729 - fdArt_Bank("raid.bin")[4].width);
    EXPECT_EQ(plain.pixels[size_t(plain.width - 1)], 0);
}

TEST(FrontEndData, ItemPicturesAndThumbnails) {
    // Fifteen different weapons, shields and armour apart, and the
    // thumbnails the size the feature screen hits and outlines.
    std::vector<SpriteArt> bits = fdArt_Bank("armybits.bin");
    ASSERT_EQ(bits.size(), 22u);
    std::set<std::vector<uint16_t>> weapons;
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(bits[size_t(i)].width, 24);
        EXPECT_TRUE(weapons.insert(bits[size_t(i)].pixels).second) << "weapon " << i;
    }
    std::set<std::vector<uint16_t>> rest;
    for (int i = 15; i < 22; ++i) EXPECT_TRUE(rest.insert(bits[size_t(i)].pixels).second) << 1206 + i;
    std::vector<SpriteArt> thumbs = fdArt_Bank("feature.bin");
    ASSERT_EQ(thumbs.size(), 14u);
    for (const SpriteArt& t : thumbs) {
        EXPECT_EQ(t.width, fdLayout::kThumbWidth);
        EXPECT_EQ(t.height, fdLayout::kThumbHeight);
    }
    // The feature background carries the dim look of thumbnail 0 where the
    // lit one is drawn opaque: darker, never the same.
    std::vector<uint16_t> feature = databuild_FrontEndBackground(6);
    const FdPixelRect panel = fdArt_PanelPixels(fdLayout::kThumbnails);
    int darker = 0;
    for (int y = 0; y < fdLayout::kThumbHeight; ++y)
        for (int x = 0; x < fdLayout::kThumbWidth; ++x) {
            const uint16_t bg = pix16_To565(At(feature, panel.x + 2 + x, panel.y + 2 + y));
            const uint16_t lit = thumbs[0].pixels[size_t(y * fdLayout::kThumbWidth + x)];
            darker += ((bg >> 5) & 63) <= ((lit >> 5) & 63);
        }
    // (Pixels already near black may come out a step lighter.)
    EXPECT_GT(darker, fdLayout::kThumbWidth * fdLayout::kThumbHeight * 9 / 10);
}
