// glentool tex: a texture's header as text and its levels as a PNG, from a
// host file or the archive of the current folder, run as people run it.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "engine3d/tex3df_write.h"
#include "testsupport/test_env.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

// Returns the bytes of a .3df made from its largest level alone; the smaller levels come from
// tex_MakeChain. The smallest argument is the longer side of the last level, so passing the
// texture's own longer side gives a single level. The table is copied in before the chain is made,
// because tex_MakeChain is handed info as well.
std::string TextureFile(int32_t format, int32_t width, int32_t height, int32_t smallest,
                        const std::vector<uint8_t>& largest, const uint32_t* table = nullptr) {
    Tex3dfInfo info{};
    EXPECT_TRUE(tex_Describe3df(format, width, height, smallest, &info));
    if (table) memcpy(info.table, table, sizeof info.table);
    std::vector<uint8_t> chain = tex_MakeChain(info, largest.data());
    // info only points at the texels, so chain has to outlive the tex_Write3df call.
    info.data = chain.data();
    std::vector<uint8_t> file;
    EXPECT_TRUE(tex_Write3df(info, &file));
    return std::string(file.begin(), file.end());
}

// Picks one pixel's four bytes, red, green, blue, alpha, from rows stored top to bottom without
// padding. Nothing checks x and y, so they must lie inside the picture.
std::vector<uint8_t> Pixel(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return std::vector<uint8_t>(rgba.begin() + long(at), rgba.begin() + long(at) + 4);
}

}  // namespace

TEST(TexTool, InfoPrintsEveryHeaderField) {
    TempDataDir dir;
    const std::string file = dir.Path() + "/wide.3df";
    ASSERT_TRUE(Spit(file, TextureFile(TEX3DF_ARGB4444, 64, 32, 4, std::vector<uint8_t>(64 * 32 * 2))));
    std::string out;
    ASSERT_EQ(RunTool("tex info " + file, &out), 0) << out;
    // The LODs are base-2 logs of the longer side: 64 gives 6, and the smallest level's 4 gives 2.
    // The levels 64x32, 32x16, 16x8, 8x4 and 4x2 hold 2048 + 512 + 128 + 32 + 8 = 2728 texels, at
    // two bytes each 5456.
    EXPECT_EQ(out, "format argb4444 12\nwidth 64\nheight 32\nsmallLod 6\nlargeLod 2\naspect 2\n"
                   "dataSize 5456\n");
}

TEST(TexTool, PngOfALevelOrTheWholeChain) {
    TempDataDir dir;
    uint32_t palette[256] = {};
    // Table entries are 0xRRGGBB, with the top byte left zero; the PNG must still come out opaque.
    palette[1] = 0xFF0000;
    palette[2] = 0x0000FF;
    // 4 x 2: red on the left half, blue on the right.
    const std::string p8 = dir.Path() + "/p8.3df";
    ASSERT_TRUE(Spit(p8, TextureFile(TEX3DF_P8, 4, 2, 1, {1, 1, 2, 2, 1, 1, 2, 2}, palette)));
    const std::string png = dir.Path() + "/out.png";
    std::string out;
    ASSERT_EQ(RunTool("tex png " + p8 + " " + png, &out), 0) << out;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba = test_ReadPng(png, true, &w, &h);
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 2);
    EXPECT_EQ(Pixel(rgba, w, 0, 1), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(rgba, w, 3, 0), (std::vector<uint8_t>{0, 0, 255, 255}));

    // Every level side by side: 4 + 2 + 1 wide, the largest level's height;
    // below the smaller levels nothing.
    ASSERT_EQ(RunTool("tex png --chain " + p8 + " " + png, &out), 0) << out;
    rgba = test_ReadPng(png, true, &w, &h);
    ASSERT_EQ(w, 7);
    ASSERT_EQ(h, 2);
    // The 2x1 level fills columns 4 and 5. Each of its texels covers a 2x2 block of one colour, so
    // red and blue stay pure. The 1x1 level in column 6 mixes both halves and is not compared.
    EXPECT_EQ(Pixel(rgba, w, 4, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(rgba, w, 5, 0), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(rgba, w, 5, 1)[3], 0);

    // Another palette given: index 1 is now green.
    uint32_t other[256] = {};
    other[1] = 0x00FF00;
    const std::string pal = dir.Path() + "/other.3df";
    // This file serves only for its table; its single texel plays no part in the result.
    ASSERT_TRUE(Spit(pal, TextureFile(TEX3DF_P8, 1, 1, 1, {0}, other)));
    ASSERT_EQ(RunTool("tex png " + p8 + " " + png + " --palette " + pal, &out), 0) << out;
    rgba = test_ReadPng(png, true, &w, &h);
    EXPECT_EQ(Pixel(rgba, w, 0, 0), (std::vector<uint8_t>{0, 255, 0, 255}));

    // A 16-bit format with its alpha.
    const std::string argb = dir.Path() + "/argb.3df";
    // In ARGB1555 bit 15 is alpha and each colour has five bits. 0x7C00 sets just the red bits and
    // 0x83E0 sets alpha and green, so a full 31 must widen to 255. The clear texel has to keep its
    // red in the PNG, not be blanked.
    const uint16_t texels[2] = {0x7C00, 0x83E0};  // clear red, opaque green
    ASSERT_TRUE(Spit(argb, TextureFile(TEX3DF_ARGB1555, 2, 1, 2,
                                       std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(texels),
                                                            reinterpret_cast<const uint8_t*>(texels) + 4))));
    ASSERT_EQ(RunTool("tex png " + argb + " " + png, &out), 0) << out;
    rgba = test_ReadPng(png, true, &w, &h);
    EXPECT_EQ(rgba, (std::vector<uint8_t>{255, 0, 0, 0, 0, 255, 0, 255}));
}

// Status 1 means the file could not be found, read or shown; status 2 means the command line
// itself was wrong.
TEST(TexTool, RefusedMissingAndUnshowableFiles) {
    TempDataDir dir;
    const std::string bad = dir.Path() + "/bad.3df", png = dir.Path() + "/out.png";
    ASSERT_TRUE(Spit(bad, "3df v1.0\nargb8888\nlod range: 1 8\naspect ratio: 1 1\n"));
    std::string out;
    EXPECT_EQ(RunTool("tex png " + bad + " " + png, &out), 1);
    EXPECT_NE(out.find("is not a .3df texture: the format is not one of the table's"),
              std::string::npos) << out;
    const std::string cut = TextureFile(TEX3DF_I8, 8, 8, 1, std::vector<uint8_t>(64));
    // The 8x8 chain is 64 + 16 + 4 + 1 = 85 bytes, so dropping one byte loses the 1x1 level. The
    // header is still whole, which shows that tex info reads the texels too.
    ASSERT_TRUE(Spit(bad, cut.substr(0, cut.size() - 1)));
    EXPECT_EQ(RunTool("tex info " + bad, &out), 1);
    EXPECT_NE(out.find("Read passed end of file"), std::string::npos) << out;
    EXPECT_EQ(RunTool("tex info " + dir.Path() + "/none.3df", &out), 1);
    EXPECT_NE(out.find("no file"), std::string::npos) << out;
    // A reserved format has a valid header, so info succeeds on the same file that png must
    // refuse.
    ASSERT_TRUE(Spit(bad, TextureFile(TEX3DF_RSVD4, 2, 2, 2, std::vector<uint8_t>(8))));
    EXPECT_EQ(RunTool("tex info " + bad, &out), 0) << out;
    EXPECT_EQ(RunTool("tex png " + bad + " " + png, &out), 1);
    EXPECT_NE(out.find("no texel layout"), std::string::npos) << out;
    EXPECT_EQ(RunTool("tex png " + bad, &out), 2);
    EXPECT_EQ(RunTool("tex png " + bad + " " + png + " --palette", &out), 2);
}

TEST(TexTool, TheBuiltDataSetsPalettesFromTheArchive) {
    TempDataDir dir;
    std::string out;
    ASSERT_TRUE(testdata_DefaultDataInto(dir.Path(), &out)) << out;
    ASSERT_EQ(RunTool("tex info 'palettes\\game.3df'", &out), 0) << out;
    // Equal LODs of 4 mean one 16x16 level, and aspect 3 is square, where the 2:1 texture above
    // gave 2. Its 256 bytes are one texel for each palette entry.
    EXPECT_EQ(out, "format p8 5\nwidth 16\nheight 16\nsmallLod 4\nlargeLod 4\naspect 3\n"
                   "dataSize 256\n");
    const std::string png = dir.Path() + "/sprite.png";
    ASSERT_EQ(RunTool("tex png 'palettes\\sprite.3df' " + png, &out), 0) << out;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba = test_ReadPng(png, true, &w, &h);
    ASSERT_EQ(w, 16);
    ASSERT_EQ(h, 16);
    EXPECT_EQ(Pixel(rgba, w, 0, 0), (std::vector<uint8_t>{0, 0, 0, 255}));  // entry 0, black
}
