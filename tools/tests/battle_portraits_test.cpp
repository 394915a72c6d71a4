// The battle's leader portraits as the data builder writes them: sixty
// different faces, each a 64 x 64 p8 file through the sprite palette whose
// every texel survives the cut-out black.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "engine3d/tex3df.h"
#include "tools/databuild/battle_portraits.h"
#include "tools/databuild/palettes.h"

namespace {

TEST(BattlePortraits, SixtyDifferentFacesWithNoCutOutTexel) {
    std::set<std::vector<uint8_t>> seen;
    for (int leader = 0; leader < kBattlePortraits; ++leader) {
        const std::vector<uint8_t> texels = battlePortraits_Paint(leader);
        ASSERT_EQ(texels.size(), size_t(kBattlePortraitSide * kBattlePortraitSide)) << leader;
        EXPECT_EQ(std::count(texels.begin(), texels.end(), uint8_t(0)), 0) << leader;
        // The leader's looks differ from his neighbours' over more than the
        // number in the corner.
        if (leader > 0) {
            const std::vector<uint8_t> before = battlePortraits_Paint(leader - 1);
            int differing = 0;
            for (size_t i = 0; i < texels.size(); ++i) differing += texels[i] != before[i];
            EXPECT_GT(differing, 200) << leader;
        }
        seen.insert(texels);
    }
    EXPECT_EQ(seen.size(), size_t(kBattlePortraits));
}

TEST(BattlePortraits, TheFileReadsBackAsA64By64P8TextureInTheSpritePalette) {
    for (int leader : {0, 37, 59}) {
        SCOPED_TRACE(leader);
        const std::vector<uint8_t> file = battlePortraits_File(leader);
        ASSERT_FALSE(file.empty());
        TexSource source = texSource_Memory(file.data(), file.size());
        Tex3dfInfo info{};
        ASSERT_EQ(tex_Read3dfHeader(source, &info), 1);
        EXPECT_EQ(info.format, int32_t(TEX3DF_P8));
        EXPECT_EQ(info.width, 64);
        EXPECT_EQ(info.height, 64);
        std::vector<uint8_t> texels(info.dataSize);
        info.data = texels.data();
        ASSERT_EQ(tex_Read3dfData(source, &info), 1);
        EXPECT_EQ(memcmp(info.table, palette_Sprite(), sizeof info.table), 0);
        const std::vector<uint8_t> painted = battlePortraits_Paint(leader);
        ASSERT_GE(texels.size(), painted.size());
        EXPECT_TRUE(std::equal(painted.begin(), painted.end(), texels.begin()));
    }
}

}  // namespace
