// The military screen's data: the leaders' portrait banks, the check that
// the screen with a page open and every portrait fits the pools, and the
// frames its second bank holds where the screen counts on them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "gfx2d/spritebank.h"
#include "gfx2d/spritebank_writer.h"
#include "tools/databuild/art_check.h"
#include "tools/databuild/icon_art.h"
#include "tools/databuild/databuild_military.h"
#include "tools/databuild/spritegen.h"

namespace {

std::vector<GeneratedBank> DefaultManifestBanks() {
    std::ifstream in(std::string(GLEN_SOURCE_DIR) + "/data/sprite_banks.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<GeneratedBank> banks;
    std::string error;
    EXPECT_TRUE(spriteGen_Banks(text.str(), &banks, &error)) << error;
    return banks;
}

TEST(MilitaryData, EachLeaderHasThreeOneFrameBanksOfTheirSizesShowingHisNumber) {
    const struct {
        int bank, width, height;
    } sizes[] = {{0, 76, 81}, {3, 76, 81}, {5, 27, 27}};
    std::vector<uint8_t> previous;
    for (int leader : {0, 7, 59}) {
        SCOPED_TRACE(leader);
        const std::vector<GeneratedBank> banks = databuild_LeaderPortraits(leader);
        ASSERT_EQ(banks.size(), 3u);
        for (size_t i = 0; i < banks.size(); ++i) {
            EXPECT_EQ(banks[i].path, databuild_PortraitPath(leader, sizes[i].bank));
            int64_t frames = 0, bytes = 0;
            ASSERT_TRUE(databuild_BankSize(banks[i].bytes, &frames, &bytes));
            EXPECT_EQ(frames, 1);
            EXPECT_EQ(bytes, 2 * sizes[i].width * sizes[i].height);
        }
        // The number drawn tells the leaders apart.
        EXPECT_NE(banks[1].bytes, previous);
        previous = banks[1].bytes;
    }
    EXPECT_EQ(databuild_PortraitPath(4, 3), "hollo\\data\\graphics\\sprites\\leader04\\ld03.bin");
    EXPECT_EQ(databuild_PortraitPath(42, 5), "hollo\\data\\graphics\\sprites\\leader42\\ld05.bin");
}

TEST(MilitaryData, BankSizesOfCutOrWrongBytesAreRefused) {
    const std::vector<uint8_t> bank = databuild_LeaderPortraits(1)[2].bytes;
    int64_t frames = 0, bytes = 0;
    for (size_t cut : {size_t{0}, size_t{3}, size_t{16}, bank.size() - 1}) {
        std::vector<uint8_t> shorter(bank.begin(), bank.begin() + long(cut));
        EXPECT_FALSE(databuild_BankSize(shorter, &frames, &bytes)) << cut;
    }
    std::vector<uint8_t> many = bank;
    many[0] = 0xFF;  // more headers than the bytes hold
    EXPECT_FALSE(databuild_BankSize(many, &frames, &bytes));
}

TEST(MilitaryData, TheScreenWithAPageAndSixtyPortraitsFitsThePools) {
    std::vector<GeneratedBank> banks = DefaultManifestBanks();
    std::string error;
    EXPECT_TRUE(databuild_MilitaryFits(banks, &error)) << error;

    // A military bank grown past the pixel pool is caught, with the figures.
    std::vector<GeneratedBank> grown = banks;
    std::vector<SpriteArt> frames;
    for (int i = 0; i < 20; ++i) frames.push_back(spriteGen_NumberedPicture(800, 600, i));
    for (GeneratedBank& b : grown)
        if (b.path == "hollo\\data\\graphics\\sprites\\tmil\\tmilsprs.bin") b.bytes = spriteBank_Write(frames);
    EXPECT_FALSE(databuild_MilitaryFits(grown, &error));
    EXPECT_NE(error.find("6000000"), std::string::npos) << error;

    std::vector<GeneratedBank> missing;
    for (const GeneratedBank& b : banks)
        if (b.path.find("townsprs") == std::string::npos) missing.push_back(b);
    EXPECT_FALSE(databuild_MilitaryFits(missing, &error));
    EXPECT_NE(error.find("townsprs"), std::string::npos) << error;
}

// The screen adds a stores item, a weapon, a shield or an armour number to
// a base frame: each lands on its own picture.  The catapult's plain look,
// item 23 at 237 + 23, is frame 260, which held the first weapon; the
// leaders' weapons start after it, and shield s (284 + s) and armour a
// (287 + a) show items 14 + s and 17 + a.  The strips' arrows point their
// way: previous 132-134, next 135-137 (hovered, plain, pressed).
TEST(MilitaryData, TheSecondBanksFramesShowWhatTheScreenAddsUpTo) {
    std::vector<SpriteArt> frames;
    for (const GeneratedBank& b : DefaultManifestBanks()) {
        if (b.path == "hollo\\data\\graphics\\sprites\\tmil\\tmilsprs.bin") {
            ASSERT_TRUE(artCheck_ParseBank(b.bytes, &frames));
        }
    }
    ASSERT_EQ(frames.size(), 291u);
    std::vector<SpriteArt> stores, lit, weapons, armour, arrows;
    ASSERT_TRUE(iconArt_Family("stores", 24, 44, 100, &stores));
    ASSERT_TRUE(iconArt_Family("storeslit", 24, 44, 100, &lit));
    ASSERT_TRUE(iconArt_Family("weapons", 15, 20, 20, &weapons));
    ASSERT_TRUE(iconArt_Family("armour", 7, 20, 20, &armour));
    ASSERT_TRUE(iconArt_Family("arrows", 6, 16, 16, &arrows));
    const auto same = [](const SpriteArt& a, const SpriteArt& b) {
        return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
    };
    for (int k = 0; k < 24; ++k) {
        EXPECT_TRUE(same(frames[size_t(237 + k)], stores[size_t(k)])) << "plain item " << k;
        EXPECT_TRUE(same(frames[size_t(213 + k)], lit[size_t(k)])) << "hovered item " << k;
    }
    for (int w = 0; w < 15; ++w) {
        EXPECT_TRUE(same(frames[size_t(261 + w)], weapons[size_t(w)])) << "weapon " << w;
        EXPECT_FALSE(same(frames[260], frames[size_t(261 + w)])) << "the catapult drawn as weapon " << w;
    }
    // A shield or armour picture and the stores item it is.
    std::vector<SpriteArt> one;
    for (int k = 1; k <= 6; ++k) {
        EXPECT_TRUE(same(frames[size_t(284 + k)], armour[size_t(k)])) << k;
        one.clear();
        ASSERT_TRUE(iconArt_Family("weapons", 24, 20, 20, &one));
        EXPECT_TRUE(same(frames[size_t(284 + k)], one[size_t(14 + k)])) << "item " << 14 + k;
    }
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(same(frames[size_t(132 + i)], arrows[size_t(i)])) << 132 + i;
}

}  // namespace
