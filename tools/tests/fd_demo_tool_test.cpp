// "glentool fd demo": the records of a new campaign, the battle files the
// demo buttons write (read back by "gamefile dump" and fought by "battle
// run"), and results applied to fresh records.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

class FdDemoTool : public BuiltDataTest {};

bool Has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

TEST_F(FdDemoTool, StatePrintsTheFlagsTheVillageAndEveryArmy) {
    std::string out;
    ASSERT_EQ(RunTool("fd demo state", &out), 0) << out;
    EXPECT_TRUE(Has(out, "flag\tskirmish unlocked\t0\n")) << out;
    EXPECT_TRUE(Has(out, "flag\tpicker enabled\t0\n")) << out;
    EXPECT_TRUE(Has(out, "building\t0\tvalue 5\tburnt 0.0\n")) << out;
    EXPECT_TRUE(Has(out, "store\t1\ttype 16\tfigure 8\tcounts")) << out;
    EXPECT_TRUE(Has(out, "army\t3\t\"English\"\tleader \"Essex\"\tfigure 5\tweapon 2\tshield 0\tarmour 1\trows 5\n")) << out;
    EXPECT_TRUE(Has(out, "row\t2\t1\tsoldiers 6\tweapon 17\tshield 0\tarmour 0\n")) << out;
    EXPECT_EQ(RunTool("fd demo state extra", &out), 2);
}

TEST_F(FdDemoTool, EachWrittenFileIsAGameFileTheBattleFightsToAResult) {
    // The spy mission has no fight to decide it: it runs to the tick limit
    // and still writes its results.
    const struct {
        const char* kind;
        const char* shows;  // a word only that file holds
        const char* ticks;
    } cases[] = {{"raid", "Town Militia", ""}, {"spy", "Morag Innes", " --max-ticks 200"}, {"skirmish", "Essex Militia", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::filesystem::remove("dummy");
        std::filesystem::remove("results");
        std::string out;
        ASSERT_EQ(RunTool(std::string("fd demo write ") + c.kind, &out), 0) << out;
        EXPECT_TRUE(Has(out, "dummy")) << out;
        ASSERT_EQ(RunTool("gamefile dump --fields dummy", &out), 0) << out;
        EXPECT_TRUE(Has(out, "Dummy Game")) << out;
        EXPECT_TRUE(Has(out, c.shows)) << out;
        ASSERT_EQ(RunTool(std::string("battle run --seed 3") + c.ticks + " dummy", &out), 0) << out;
        EXPECT_EQ(Has(out, "result\tundecided"), *c.ticks != 0) << out;
        ASSERT_TRUE(std::filesystem::exists("results"));
        ASSERT_EQ(RunTool("fd demo apply results", &out), 0) << out;
        EXPECT_TRUE(Has(out, std::string("results: read as ") +
                                 (std::string(c.kind) == "skirmish" ? "a skirmish" : "a raid or a spy mission")))
            << out;
    }
    std::string out;
    EXPECT_EQ(RunTool("fd demo write siege", &out), 2);
    EXPECT_EQ(RunTool("fd demo write", &out), 2);
}

TEST_F(FdDemoTool, ApplyPrintsWhatEachResultsFileChangesInTurn) {
    std::string out;
    ASSERT_EQ(RunTool("fd demo write raid", &out), 0) << out;
    std::filesystem::copy_file("dummy", "raid1", std::filesystem::copy_options::overwrite_existing);
    // The set-up file read as results: a raid whose leader is kept, with no
    // loot and nothing damaged.
    ASSERT_EQ(RunTool("fd demo apply raid1 raid1", &out), 0) << out;
    EXPECT_TRUE(Has(out, "raid1: read as a raid or a spy mission\n  was flag\traid result\t0\n  now flag\traid result\t4\n"))
        << out;
    // The raiders' survivors are the file's units: unchanged the first time.
    EXPECT_FALSE(Has(out, "now row\t0")) << out;
    const size_t second = out.rfind("raid1: read as");
    EXPECT_TRUE(Has(out.substr(second), "nothing changed")) << out;

    EXPECT_EQ(RunTool("fd demo apply nosuch", &out), 1);
    EXPECT_TRUE(Has(out, "no file \"nosuch\"")) << out;
    EXPECT_EQ(RunTool("fd demo apply Results", &out), 1);
    EXPECT_EQ(RunTool("fd demo apply ../raid1", &out), 1);
    // A file that is no game file stops with the game file's own message.
    ASSERT_TRUE(Spit("broken", "not a game file"));
    EXPECT_NE(RunTool("fd demo apply broken", &out), 0);
    EXPECT_TRUE(Has(out, "broken")) << out;
}

// The shipped run scripts go into their battle and come back to a screen
// drawn whole.
TEST_F(FdDemoTool, TheRaidScriptFightsItsBattleAndComesBack) {
    std::filesystem::remove("results");
    std::filesystem::remove("back.png");
    std::string out;
    ASSERT_EQ(RunTool(std::string("run ") + GLEN_SOURCE_DIR + "/scripts/runs/demo_raid.txt", &out), 0) << out;
    EXPECT_TRUE(std::filesystem::exists("results"));
    EXPECT_EQ(PngSize(Slurp("back.png")), std::make_pair(800u, 600u));
    EXPECT_NE(Slurp("back.png"), Slurp("raid.png"));  // the result's text is new
}

// A seed and the frame clock make a battle reached through the menus come
// out the same at every run: the raid fought for two seconds of frames and
// abandoned leaves the same results twice (its losses are drawn from the
// battle's generator), and a seed that is no number stops the run.
TEST_F(FdDemoTool, ASeededRunWithTheFrameClockFightsTheRaidAlike) {
    ASSERT_TRUE(Spit("seeded.txt",
                     "2 key ESCAPE tap\n5 mouse 200 178\n6 button left down\n7 button left up\n"
                     "11 mouse 759 560\n12 button left down\n13 button left up\n"
                     "180 key LCONTROL down\n180 key X down\n190 key X up\n190 key LCONTROL up\n"
                     "200 clock 2000\n220 close\n"));
    std::string first, out;
    for (int run = 0; run < 2; ++run) {
        std::filesystem::remove("results");
        ASSERT_EQ(RunTool("run --seed 7 --frame-clock seeded.txt", &out), 0) << out;
        ASSERT_TRUE(std::filesystem::exists("results")) << out;
        ASSERT_EQ(RunTool("fd demo apply results", &out), 0) << out;
        EXPECT_TRUE(Has(out, "now flag\traid result")) << out;
        if (run == 0) first = out;
    }
    EXPECT_EQ(out, first);
    EXPECT_EQ(RunTool("run --seed seven seeded.txt", &out), 2);
    EXPECT_TRUE(Has(out, "no seed")) << out;
}

// Before a raid unlocks it, the skirmish opens from nowhere: the key list's
// Escape comes back to the options, which the script's last shot shows.
TEST_F(FdDemoTool, TheSkirmishScriptFindsItLocked) {
    std::filesystem::remove("results");
    std::filesystem::remove("dummy");
    std::string out;
    ASSERT_EQ(RunTool(std::string("run ") + GLEN_SOURCE_DIR + "/scripts/runs/demo_skirmish.txt", &out), 0) << out;
    EXPECT_FALSE(std::filesystem::exists("dummy"));
    for (const char* shot : {"menu.png", "keys.png", "back.png"})
        EXPECT_EQ(PngSize(Slurp(shot)), std::make_pair(800u, 600u)) << shot;
    EXPECT_NE(Slurp("back.png"), Slurp("keys.png"));
    EXPECT_NE(Slurp("back.png"), Slurp("menu.png"));
}

// The shipped raid played well, on the seed and clock it was written for:
// the raiders bring the granary's goods home, the results unlock the
// skirmish (raid result 1, "came home with loot"), and the menu's Skirmish
// then opens its screen.  The whole raid, about two simulated minutes.
TEST_F(FdDemoTool, TheScriptedRaidBringsLootHomeAndOpensTheSkirmish) {
    std::filesystem::remove("results");
    std::string out;
    ASSERT_EQ(RunTool(std::string("run --seed 1 --frame-clock ") + GLEN_SOURCE_DIR + "/scripts/runs/demo_raid_loot.txt",
                      &out),
              0)
        << out;
    ASSERT_TRUE(std::filesystem::exists("results")) << out;
    ASSERT_EQ(RunTool("fd demo apply results", &out), 0) << out;
    EXPECT_TRUE(Has(out, "now flag\tskirmish unlocked\t1\n")) << out;
    EXPECT_TRUE(Has(out, "now flag\traid result\t1\n")) << out;
    for (const char* shot : {"loot_home.png", "loot_menu.png", "loot_skirmish.png"})
        EXPECT_EQ(PngSize(Slurp(shot)), std::make_pair(800u, 600u)) << shot;
    EXPECT_NE(Slurp("loot_home.png"), Slurp("loot_raidscreen.png"));
    EXPECT_NE(Slurp("loot_skirmish.png"), Slurp("loot_menu.png"));
}

}  // namespace
