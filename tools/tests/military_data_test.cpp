// The military screen's data: the leaders' portrait banks and the check
// that the screen with a page open and every portrait fits the pools.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "gfx2d/spritebank.h"
#include "gfx2d/spritebank_writer.h"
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

}  // namespace
