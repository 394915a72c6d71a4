// The generated art: the font block, its colours on both pixel forms, the
// manifest of banks, and banks the game's own loader accepts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "gfx2d/pix16.h"
#include "gfx2d/spritebank.h"
#include "kernel/kernel.h"
#include "testsupport/test_env.h"
#include "tools/databuild/databuild_spritebanks.h"
#include "tools/databuild/font_glyphs.h"
#include "tools/databuild/spritegen.h"

TEST(SpriteGen, EveryGlyphIsDrawnAndNoTwoLookAlike) {
    std::set<std::vector<std::string>> seen;
    for (int g = 1; g <= 133; ++g) {
        std::vector<std::string> rows = fontGlyphs_Rows(g);
        ASSERT_EQ(rows.size(), size_t(kGlyphRows)) << g;
        bool ink = false;
        for (const std::string& r : rows) {
            EXPECT_EQ(r.size(), rows[0].size()) << g;
            ink = ink || r.find('#') != std::string::npos;
        }
        EXPECT_TRUE(ink) << "glyph " << g << " is empty";
        EXPECT_TRUE(seen.insert(rows).second) << "glyph " << g << " looks like another";
    }
}

TEST(SpriteGen, FontBlockShapeAndColoursThatSurvive555) {
    std::vector<SpriteArt> block = spriteGen_FontBlock();
    ASSERT_EQ(int(block.size()), kFontBlockFrames);
    for (const SpriteArt& f : block) {
        ASSERT_EQ(f.pixels.size(), size_t(f.width) * size_t(f.height));
        for (uint16_t p : f.pixels) {
            if (p) {
                ASSERT_NE(pix16_To555(p), 0) << std::hex << p;
            }
        }
    }
    // Fonts 16-19 hold the digits: frame 2128 draws "0" like font 16's glyph 53.
    EXPECT_EQ(block[2128].width, block[53 - 1].width);
    // The converter's one trap, and the way round it.
    EXPECT_EQ(pix16_To555(0x0020), 0);
    EXPECT_NE(pix16_To555(spriteGen_SafeColour(0x0020)), 0);
    EXPECT_EQ(spriteGen_SafeColour(0x1082), 0x1082);
    EXPECT_EQ(spriteGen_SafeColour(0), 0);
}

TEST(SpriteGen, ManifestErrors) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"fonts\n", "line 1: \"fonts\" before the first bank"},
        {"bank\n", "line 1: bank without a path"},
        {"bank a.bin\nbanners\n", "line 2: unknown word \"banners\""},
        {"bank a.bin\nfonts\nframes 2000\n", "line 3: a.bin has 2168 frames here, not 2000"},
        {"bank a.bin\nframes\n", "not a number"},
        {"bank a.bin\nfonts\nbank b.bin\nfonts\nfonts\n", "b.bin has 4336 frames"},
        {"bank a.bin\nfonts 0\n", "line 2: fonts takes a count of 1 to 16"},
        {"bank a.bin\nfonts 17\n", "line 2: fonts takes a count"},
        {"bank a.bin\nfonts nine\n", "line 2: fonts takes a count"},
        {"bank a.bin\nfonts 9\nframes 1206\n", "a.bin has 1197 frames here, not 1206"},
    };
    for (const Case& c : cases) {
        std::vector<GeneratedBank> banks;
        std::string error;
        EXPECT_FALSE(spriteGen_Banks(c.text, &banks, &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(SpriteGen, TheDefaultManifestMakesBanksTheLoaderAccepts) {
    std::ifstream in(std::string(GLEN_SOURCE_DIR) + "/data/sprite_banks.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<GeneratedBank> banks;
    std::string error;
    ASSERT_TRUE(spriteGen_Banks(text.str(), &banks, &error)) << error;
    ASSERT_EQ(banks.size(), 16u);
    EXPECT_EQ(banks[0].path, "hollo\\data\\graphics\\sprites\\base\\basesprs.bin");
    EXPECT_EQ(banks[1].path, "Fenwy\\Data\\Sprites\\English\\Etxtfonts.bin");

    TempDataDir dir;
    HeadlessHostScope host;
    CKernel kernel(16u << 20, kKernelAnyBase);
    CKernel* previous = kernel_SetGlobal(&kernel);
    // The strategic resident bank holds the fonts and frames 2168-2271; the
    // front end's holds fonts 0-8 and nine spare frames, so that its
    // screens' banks start at frame 1206.
    const int residentFrames[2] = {2272, 1206};
    for (size_t i = 0; i < 2; ++i) {
        draw2d_LoadSpriteBankBytes(banks[i].path.c_str(), banks[i].bytes.data(), banks[i].bytes.size());
        EXPECT_EQ(gResidentFrames, residentFrames[i]);
        draw2d_FreeSpriteBanks();
    }
    // The screen banks append behind the resident one, the largest pair of
    // a screen (town and military, with the map's) together.
    struct Screen {
        const char* path;
        int frames;
    } screens[] = {
        {"clan\\clansprs.bin", 193}, {"cmap\\cmapsprs.bin", 204},  {"clead\\cldsprs.bin", 25},
        {"tmil\\tmilsprs.bin", 291}, {"town\\townsprs.bin", 102}, {"twork\\twksprs.bin", 173},
        {"ttrade\\ttrsprs.bin", 46},
    };
    draw2d_LoadSpriteBankBytes(banks[0].path.c_str(), banks[0].bytes.data(), banks[0].bytes.size());
    int expected = 2272;
    for (size_t i = 0; i < std::size(screens); ++i) {
        const GeneratedBank& b = banks[2 + i];
        EXPECT_EQ(b.path, std::string("hollo\\data\\graphics\\sprites\\") + screens[i].path);
        draw2d_AppendSpriteBankBytes(b.path.c_str(), b.bytes.data(), b.bytes.size());
        expected += screens[i].frames;
        EXPECT_EQ(draw2d_FrameCount(), expected) << b.path;
    }
    // The military map's picture frame covers the map's rectangle with a
    // six-pixel border; the town arrows are 25 x 25 buttons.
    const int tmil = 2272 + 193 + 204 + 25;
    // The clan screens' list arrows are 16 x 25, their page arrows 25 x 25;
    // the leaders screen's details and list backgrounds lie under the
    // portrait after the bank's 25 frames.
    for (int f = 2; f <= 13; ++f) EXPECT_EQ(draw2d_Frame(2272 + f)->width, f <= 7 ? 16 : 25) << f;
    EXPECT_GT(draw2d_Frame(2272 + 193 + 204)->width, 76 + 11);
    EXPECT_GE(draw2d_Frame(2272 + 193 + 204 + 1)->width, 635);
    EXPECT_EQ(draw2d_Frame(tmil + 211)->width, 414);
    EXPECT_EQ(draw2d_Frame(tmil + 211)->height, 322);
    const int town = tmil + 291;
    for (int f = 16; f <= 21; ++f) EXPECT_EQ(draw2d_Frame(town + f)->width, 25) << f;
    // The box area's two backgrounds span its width.
    for (int f : {190, 212}) EXPECT_EQ(draw2d_Frame(tmil + f)->width, 690) << f;
    // The location panel's three backgrounds span its width and stop above
    // the tab bar (the panel's surface at y 339 reaches below the tabs' top
    // at 552, and an opaque background would hide the last three tabs);
    // the knobs, buttons and icons between them stay small.
    const int twork = town + 102;
    for (int f : {21, 22, 164}) {
        EXPECT_EQ(draw2d_Frame(twork + f)->width, 241) << f;
        EXPECT_LE(339 + draw2d_Frame(twork + f)->height, 552) << f;
        EXPECT_GE(draw2d_Frame(twork + f)->height, 200) << f;
    }
    for (int f : {15, 24, 54, 93, 163, 167, 172}) EXPECT_LT(draw2d_Frame(twork + f)->width, 64) << f;
    // Its first fourteen frames are the button layers: the graph row's
    // 25-pixel rings and marks, the 15-pixel information buttons.
    for (int f : {0, 1}) EXPECT_EQ(draw2d_Frame(twork + f)->width, 25) << f;
    for (int f = 2; f <= 10; ++f) EXPECT_EQ(draw2d_Frame(twork + f)->width, 23) << f;
    for (int f : {12, 13}) EXPECT_EQ(draw2d_Frame(twork + f)->width, 15) << f;
    // A page's background bank and the icons behind the screen banks: the
    // page fills the page panel, and the icons reach frame B + 15.
    for (size_t i = 9; i < 16; ++i) {
        SCOPED_TRACE(banks[i].path);
        EXPECT_EQ(banks[i].path.rfind("hollo\\data\\graphics\\sprites\\event\\", 0), 0u);
    }
    draw2d_FreeSpriteBanks();
    draw2d_LoadSpriteBankBytes(banks[0].path.c_str(), banks[0].bytes.data(), banks[0].bytes.size());
    const GeneratedBank& trade = banks[12];
    const GeneratedBank& icons = banks[15];
    EXPECT_EQ(draw2d_AppendSpriteBankBytes(trade.path.c_str(), trade.bytes.data(), trade.bytes.size()), 3);
    EXPECT_EQ(draw2d_AppendSpriteBankBytes(icons.path.c_str(), icons.bytes.data(), icons.bytes.size()), 13);
    EXPECT_EQ(draw2d_Frame(2272 + 1)->width, 170);
    EXPECT_EQ(draw2d_Frame(2272)->width, 645);
    EXPECT_EQ(draw2d_Frame(2272)->height, 373);
    EXPECT_NE(draw2d_Frame(2272 + 15), nullptr);
    draw2d_FreeSpriteBanks();
    kernel_SetGlobal(previous);
}

TEST(SpriteGen, IconsArrowsAndPictures) {
    std::vector<GeneratedBank> banks;
    std::string error;
    ASSERT_TRUE(spriteGen_Banks("bank a.bin\nicons goods 3 20 16\narrows\npicture 20 15\nicon lock 14 16\n"
                                "icons emblems 2 20 20\nframes 13\n",
                                &banks, &error))
        << error;
    ASSERT_EQ(banks.size(), 1u);
    // The stand-in words are gone with the boxes they drew.
    for (const char* bad : {"bank a.bin\nplaceholders 3\n", "bank a.bin\nnumbered 0 3\n", "bank a.bin\nicons goods 3\n",
                            "bank a.bin\nicons nothing 3 20 20\n", "bank a.bin\nicons goods 0 20 20\n",
                            "bank a.bin\nicons goods 3 2 20\n", "bank a.bin\nicon nothing 20 20\n",
                            "bank a.bin\nicon lock 20\n",
                            "bank a.bin\npicture 5 5\n", "bank a.bin\npicture 900 20\n"}) {
        std::vector<GeneratedBank> none;
        EXPECT_FALSE(spriteGen_Banks(bad, &none, &error)) << bad;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

// The data builder puts the manifest's banks into the archive.
TEST(SpriteGen, TheDataBuildStepAddsTheBanksToTheArchive) {
    TempDataDir dir;
    DataBuild build;
    build.outDir = dir.Path();
    build.sourceDir = dir.Path() + "/source";
    std::string error;
    // No manifest: nothing asked, nothing made.
    ASSERT_TRUE(databuild_SpriteBanks(build, &error)) << error;
    EXPECT_FALSE(build.archive.Contains("hollo\\data\\graphics\\sprites\\base\\basesprs.bin"));
    build.sourceDir = GLEN_SOURCE_DIR "/data";
    ASSERT_TRUE(databuild_SpriteBanks(build, &error)) << error;
    EXPECT_TRUE(build.archive.Contains("hollo\\data\\graphics\\sprites\\base\\basesprs.bin"));
    EXPECT_TRUE(build.archive.Contains("fenwy\\data\\sprites\\english\\etxtfonts.bin"));
    // A broken manifest stops the build with its line.
    dir.WriteFile("bad\\sprite_banks.txt", "bank x.bin\nframes 3\n");
    build.sourceDir = dir.Path() + "/bad";
    EXPECT_FALSE(databuild_SpriteBanks(build, &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}
