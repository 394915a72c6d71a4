// The unfinished-art finder: a small data folder with one numbered box, one
// empty frame, one flat frame and one flat land texture beside finished art
// is listed line by line and fails; the glentool command says the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine3d/tex3df_write.h"
#include "gfx2d/spritebank_writer.h"
#include "kernel/dad_builder.h"
#include "testsupport/test_env.h"
#include "tools/databuild/art_check.h"
#include "tools/databuild/gfx_sprites.h"
#include "tools/databuild/icon_art.h"
#include "tools/databuild/spritegen.h"
#include "tools/tests/tool_run.h"

namespace {

SpriteArt Art(int w, int h, uint16_t (*paint)(int x, int y)) {
    SpriteArt a;
    a.width = int16_t(w);
    a.height = int16_t(h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a.pixels.push_back(paint(x, y));
    return a;
}

// A shaded disc on a clear ground: a picture.
SpriteArt Drawn() {
    return Art(12, 12, [](int x, int y) -> uint16_t {
        const int d = (x - 6) * (x - 6) + (y - 6) * (y - 6);
        return d > 30 ? 0 : uint16_t(0x2000 + 0x0841 * uint16_t(d / 4));
    });
}

std::vector<uint8_t> Land(uint8_t (*texel)(int x, int y)) {
    Tex3dfInfo info{};
    EXPECT_TRUE(tex_Describe3df(TEX3DF_P8, 32, 32, 1, &info));
    for (int i = 0; i < 256; ++i) info.table[i] = uint32_t(i) * 0x010203u;
    std::vector<uint8_t> largest(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) largest[size_t(y * 32 + x)] = texel(x, y);
    std::vector<uint8_t> chain = tex_MakeChain(info, largest.data());
    info.data = chain.data();
    std::vector<uint8_t> file;
    EXPECT_TRUE(tex_Write3df(info, &file));
    return file;
}

class ArtCheck : public ::testing::Test {
protected:
    void SetUp() override {
        mDir = mData.Path();
        CDadBuilder dad;
        const std::vector<uint8_t> bank = spriteBank_Write(
            {Drawn(), spriteGen_NumberedBox(1), Art(9, 9, [](int, int) -> uint16_t { return 0; }),
             Art(20, 20, [](int, int) -> uint16_t { return 0x4208; }), spriteGen_NumberedPicture(60, 40, 4),
             Drawn()});
        dad.AddBytes("hollo\\sprites\\fixture.bin", bank.data(), bank.size());
        const std::vector<uint8_t> flat = Land([](int, int) -> uint8_t { return 40; });
        const std::vector<uint8_t> checker = Land([](int x, int y) -> uint8_t { return ((x / 8 + y / 8) & 1) ? 41 : 39; });
        const std::vector<uint8_t> ground = Land([](int x, int y) -> uint8_t { return uint8_t(30 + (x * 7 + y * 13) % 9); });
        dad.AddBytes("land\\land0.3df", ground.data(), ground.size());
        dad.AddBytes("land\\land1.3df", flat.data(), flat.size());
        dad.AddBytes("land\\land2.3df", checker.data(), checker.size());
        dad.Write((mDir + "/DAD.IO").c_str());
    }
    TempDataDir mData;
    std::string mDir;
};

TEST_F(ArtCheck, ListsEveryUnfinishedPictureOfAFolder) {
    std::vector<std::string> findings;
    std::string error;
    ASSERT_TRUE(artCheck_Folder(mDir, &findings, &error)) << error;
    const std::vector<std::string> expected = {
        "hollo\\sprites\\fixture.bin frame 1: placeholder", "hollo\\sprites\\fixture.bin frame 2: empty",
        "hollo\\sprites\\fixture.bin frame 3: flat",        "hollo\\sprites\\fixture.bin frame 4: placeholder",
        "land\\land1.3df: flat",                            "land\\land2.3df: placeholder"};
    EXPECT_EQ(findings, expected);
}

TEST_F(ArtCheck, TheCommandPrintsTheListAndFails) {
    const ToolResult r = RunTool("data check " + mDir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("fixture.bin frame 2: empty"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("land\\land1.3df: flat"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("6 unfinished pictures"), std::string::npos) << r.output;
    EXPECT_EQ(RunTool("data check " + mDir + "/none").status, 1);
}

TEST(ArtCheckFrame, TellsShapesFromStandIns) {
    // A one-colour ring round a clear middle is a shape; a two-colour box is a stand-in.
    const SpriteArt ring = Art(15, 15, [](int x, int y) -> uint16_t {
        return x == 0 || y == 0 || x == 14 || y == 14 ? 0xFFFF : 0;
    });
    EXPECT_EQ(artCheck_Frame(ring), ArtFault::kNone);
    const SpriteArt twoTone = Art(20, 10, [](int x, int) -> uint16_t { return x < 3 ? 0x1111 : 0x2222; });
    EXPECT_EQ(artCheck_Frame(twoTone), ArtFault::kFlat);
    // Tiny dots are too small to judge.
    EXPECT_EQ(artCheck_Frame(Art(3, 3, [](int, int) -> uint16_t { return 0x1234; })), ArtFault::kNone);
    EXPECT_EQ(artCheck_Frame(spriteGen_NumberedBox(2468)), ArtFault::kPlaceholder);
    EXPECT_EQ(artCheck_Frame(Drawn()), ArtFault::kNone);
}

TEST(ArtCheckFrame, KnowsTheBattlePagesNumberedBox) {
    const std::vector<uint8_t> box = gfxSprites_PlaceholderCell(251, 32, 16);
    EXPECT_EQ(artCheck_BattleCell(box, 251, 32, 16), ArtFault::kPlaceholder);
    EXPECT_EQ(artCheck_BattleCell(std::vector<uint8_t>(32 * 16, 0), 251, 32, 16), ArtFault::kEmpty);
    // A box touched up off its digits still shows its number.
    std::vector<uint8_t> touched = box;
    touched[40] = uint8_t(touched[40] + 1);
    EXPECT_EQ(artCheck_BattleCell(touched, 251, 32, 16), ArtFault::kPlaceholder);
}

TEST(ArtCheckFrame, APictureMarkedWithItsOwnNumberIsAStandIn) {
    // A striped plate with a small numbered label in its corner: marked
    // with its own number it stands in for art; the same plate under
    // another number is only a plate that carries some figure.
    std::vector<uint8_t> plate(32 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) plate[size_t(y * 32 + x)] = uint8_t(x % 3 == 0 ? 40 : 41);
    const std::vector<uint8_t> label = gfxSprites_PlaceholderCell(251, 13, 7);
    ASSERT_EQ(label.size(), 13u * 7u);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) plate[size_t((y + 8) * 32 + x + 18)] = label[size_t(y * 13 + x)];
    EXPECT_TRUE(gfxSprites_ShowsNumber(plate, 32, 16, 251));
    EXPECT_EQ(artCheck_BattleCell(plate, 251, 32, 16), ArtFault::kPlaceholder);
    EXPECT_FALSE(gfxSprites_ShowsNumber(plate, 32, 16, 252));
    EXPECT_EQ(artCheck_BattleCell(plate, 252, 32, 16), ArtFault::kNone);
    // A stroke of the digits broken is no longer the number.
    const size_t stroke = size_t((8 + 1) * 32 + 18 + 1);
    plate[stroke] = 41;
    EXPECT_FALSE(gfxSprites_ShowsNumber(plate, 32, 16, 251));
    // Rectangles too small for the digits never match, and never read out of bounds.
    EXPECT_FALSE(gfxSprites_ShowsNumber(std::vector<uint8_t>(4, 1), 2, 2, 7));
    EXPECT_FALSE(gfxSprites_ShowsNumber(std::vector<uint8_t>(3, 1), 32, 16, 7));
}

TEST(ArtCheckBank, RefusesBytesThatAreNotABank) {
    std::vector<SpriteArt> frames;
    std::vector<uint8_t> bank = spriteBank_Write({Drawn()});
    EXPECT_TRUE(artCheck_ParseBank(bank, &frames));
    bank.pop_back();
    EXPECT_FALSE(artCheck_ParseBank(bank, &frames));
    EXPECT_FALSE(artCheck_ParseBank({1, 0}, &frames));
}

}  // namespace

namespace {

// Every family of the icon art at the sizes the manifest asks: no frame is
// unfinished, and no two frames of a family are alike.
TEST(IconArt, EveryFamilyDrawsDistinctFinishedPictures) {
    struct Case {
        const char* family;
        int count, width, height;
    };
    const Case kCases[] = {{"goods", 45, 20, 16},  {"goodslit", 45, 20, 16}, {"weapons", 24, 20, 20},
                           {"armour", 9, 20, 20},  {"troops", 33, 24, 28},   {"emblems", 148, 20, 20},
                           {"tallies", 10, 36, 22}, {"buttons", 16, 36, 20}, {"gauge", 7, 30, 12},    {"pips", 7, 18, 12},    {"faces", 60, 76, 81},
                           {"panels", 3, 241, 242}, {"ornaments", 204, 16, 16}, {"arrows", 6, 25, 25},
                           {"listarrows", 6, 16, 25}, {"uparrows", 6, 12, 12}, {"buildings", 18, 24, 24},
                           {"stores", 24, 44, 100}, {"storeslit", 24, 44, 100}, {"return", 2, 16, 16}};
    for (const Case& c : kCases) {
        std::vector<SpriteArt> frames;
        ASSERT_TRUE(iconArt_Family(c.family, c.count, c.width, c.height, &frames)) << c.family;
        ASSERT_EQ(int(frames.size()), c.count) << c.family;
        for (int i = 0; i < c.count; ++i) {
            const SpriteArt& a = frames[size_t(i)];
            EXPECT_EQ(a.width, c.width) << c.family << " " << i;
            EXPECT_EQ(a.height, c.height) << c.family << " " << i;
            // Ornaments are 9 x 9 dots: too small for the flat rule, judged only for ink.
            EXPECT_EQ(artCheck_Frame(a), ArtFault::kNone) << c.family << " " << i;
            for (int j = 0; j < i; ++j)
                EXPECT_NE(frames[size_t(j)].pixels, a.pixels) << c.family << " " << j << " and " << i << " alike";
        }
    }
    std::vector<SpriteArt> none;
    EXPECT_FALSE(iconArt_Family("nothing", 1, 10, 10, &none));
}

TEST(IconArt, NamedPicturesAndFacesDiffer) {
    std::vector<SpriteArt> named;
    for (const char* name : {"lock", "marker", "cell", "slot", "banner", "people", "food", "soldiers", "coins",
                             "purse", "purselit", "bag1", "bag2", "bag3", "letter", "countframe"}) {
        SpriteArt a;
        ASSERT_TRUE(iconArt_Single(name, 20, 22, &a)) << name;
        EXPECT_EQ(artCheck_Frame(a), ArtFault::kNone) << name;
        for (const SpriteArt& b : named) EXPECT_NE(a.pixels, b.pixels) << name;
        named.push_back(a);
    }
    SpriteArt unknown;
    EXPECT_FALSE(iconArt_Single("nothing", 20, 20, &unknown));
    // The small battle-strip portraits too: sixty leaders, sixty faces.
    std::vector<SpriteArt> faces;
    for (int leader = 0; leader < 60; ++leader) {
        faces.push_back(iconArt_Face(leader, 27, 27));
        for (int other = 0; other < leader; ++other)
            EXPECT_NE(faces[size_t(other)].pixels, faces.back().pixels) << other << " and " << leader;
    }
}

// The banks the builder makes from the manifest hold no unfinished frame
// besides the fonts' glyphs.
TEST(IconArt, TheManifestsBanksAreFinished) {
    std::ifstream in(std::string(GLEN_SOURCE_DIR) + "/data/sprite_banks.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<GeneratedBank> banks;
    std::string error;
    ASSERT_TRUE(spriteGen_Banks(text.str(), &banks, &error)) << error;
    for (const GeneratedBank& bank : banks) {
        std::vector<SpriteArt> frames;
        ASSERT_TRUE(artCheck_ParseBank(bank.bytes, &frames)) << bank.path;
        for (size_t i = size_t(artCheck_FontFrames(frames)); i < frames.size(); ++i)
            EXPECT_EQ(artCheck_Frame(frames[i]), ArtFault::kNone) << bank.path << " frame " << i;
    }
    EXPECT_EQ(text.str().find("placeholders"), std::string::npos);
    EXPECT_EQ(text.str().find("numbered"), std::string::npos);
}

}  // namespace
