// The shipped campaign run: from the front end through the military
// screen's mission tab, the map's target, the march and the battle
// question to a battle fought in 3D, and the strategic game back with its
// result applied.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

class CampaignBattleRun : public BuiltDataTest {};

bool RunSaid(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

TEST_F(CampaignBattleRun, TheMissionTabLeadsToABattleInThreeDimensionsAndItsResultComesBack) {
    std::string out;
    ASSERT_EQ(RunTool(std::string("run ") + GLEN_SOURCE_DIR + "/scripts/runs/campaign_battle.txt", &out), 0) << out;
    // The strategic screens, and the battle's own 640 x 480 view between them.
    for (const char* shot : {"campaign_military.png", "campaign_target.png", "campaign_question.png",
                             "campaign_result.png", "campaign_army.png"})
        EXPECT_EQ(PngSize(Slurp(shot)), std::make_pair(800u, 600u)) << shot;
    EXPECT_EQ(PngSize(Slurp("campaign_battle.png")), std::make_pair(640u, 480u));
    // The map opened in the box area's place for the target.
    EXPECT_NE(Slurp("campaign_target.png"), Slurp("campaign_military.png"));

    // The battle the question handed over was the army's attack, and the
    // player won it.
    ASSERT_EQ(RunTool("gamefile dump --fields dummy", &out), 0) << out;
    EXPECT_TRUE(RunSaid(out, "Iain Dunbar")) << out;
    // The army goes into the battle under the name the screens and the
    // question gave it.
    EXPECT_TRUE(RunSaid(out, "name = \"1st Skye Warband\"")) << out;
    ASSERT_EQ(RunTool("gamefile dump --fields results", &out), 0) << out;
    const size_t user = out.find("name = \"User\"");
    ASSERT_NE(user, std::string::npos) << out;
    EXPECT_TRUE(RunSaid(out.substr(user, 200), "outcome = 4")) << out;

    // The strategic game came back after the battle, and its pages told of
    // the place taken.
    const std::string trace = Slurp("corvelai/data/trace.txt");
    const size_t battleEnd = trace.rfind("Kernel: 3D interlude shutdown");
    ASSERT_NE(battleEnd, std::string::npos);
    EXPECT_NE(trace.find("Kernel: Resource management startup", battleEnd), std::string::npos);
    EXPECT_NE(Slurp("campaign_result.png"), Slurp("campaign_question.png"));
    EXPECT_NE(Slurp("campaign_after.png"), Slurp("campaign_map.png"));  // Kilmarnock's land is the player's
}

}  // namespace
