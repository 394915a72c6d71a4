// "glentool battle": the world clock and music over ticks of an empty
// battle, and a stronghold or village placed on levelled ground over the
// default data set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/test_env.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(BattleClockTool, MidnightOfTheLastDayOfFebruaryAndTheMusicOfTheNight) {
    TempDataDir dir;
    std::string out;
    ASSERT_EQ(RunTool("battle clock --date 28 2 1301 --time 23 59 --ticks 400 --every 100", &out), 0) << out;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 6u) << out;
    EXPECT_TRUE(Has(lines[0], "tick 0  28/2/1301 23:59:00  spring night")) << lines[0];
    EXPECT_TRUE(Has(lines[2], "tick 200  28/2/1301 23:59:30")) << lines[2];
    EXPECT_TRUE(Has(lines[4], "tick 400  1/3/1301 00:00:00  spring night")) << lines[4];
    EXPECT_TRUE(Has(lines[4], "music 5")) << lines[4];
    EXPECT_TRUE(Has(lines[0], "light 0  rain 0.000")) << lines[0];
    EXPECT_EQ(lines[5], "music: 1 asked (5), 400 idle calls");
}

TEST(BattleClockTool, TheDayFollowsItsPhasesTheLightingItsStepsAndTheOutcomeItsMusic) {
    TempDataDir dir;
    std::string out;
    // 12 December from 08:50: dawn at 09:00 (4,000 ticks later), the
    // lighting's first step of 530 minutes, its next at 09:20.
    ASSERT_EQ(RunTool("battle clock --date 12 12 1300 --time 8 50 --ticks 14400 --every 2400 --outcome 4@14000", &out), 0)
        << out;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 8u) << out;
    EXPECT_TRUE(Has(lines[1], "tick 2400  12/12/1300 08:56:00  winter night  light 530")) << lines[1];
    EXPECT_TRUE(Has(lines[2], "tick 4800  12/12/1300 09:02:00  winter dawn  light 0")) << lines[2];
    EXPECT_TRUE(Has(lines[5], "tick 12000  12/12/1300 09:20:00  winter dawn  light 30")) << lines[5];
    EXPECT_TRUE(Has(lines[6], "tick 14400  12/12/1300 09:26:00  winter dawn  light 0  rain 0.000")) << lines[6];
    EXPECT_TRUE(Has(lines[6], "music 12")) << lines[6];
    EXPECT_EQ(lines[7], "music: 3 asked (5 2 12), 14400 idle calls");
    // Weather words in the World block's order, at a rate of a world minute
    // a tick: foul weather, and rain at its height.
    ASSERT_EQ(RunTool("battle clock --date 1 5 1300 --time 12 0 --weather 3.1415927 0 1.5707964 0 0 0 0 0 0 0 1 0 "
                      "--rate 1200 --ticks 20",
                      &out),
              0)
        << out;
    EXPECT_TRUE(Has(out, "tick 20  1/5/1300 12:20:00  spring day  light 721  rain 0.500 wind 0.000 snow 0.000 fog 0.000 "
                         "storm 1.000  music 3"))
        << out;
}

TEST(BattleClockTool, RefusesWordsOutOfFormAndDatesOutOfRange) {
    TempDataDir dir;
    std::string out;
    for (const char* bad : {"battle clock --date 1 1 1300 --time 12 0", "battle clock --time 12 0 --ticks 5",
                            "battle clock --date 1 1 1300 --time 12 0 --ticks 5 --outcome 2@3",
                            "battle clock --date 1 1 1300 --time 12 0 --ticks 5 --rate -1",
                            "battle clock --date 1 1 1300 --time 12 0 --ticks 5 --weather 1 2", "battle", "battle dance"})
        EXPECT_EQ(RunTool(bad, &out), 2) << bad;
    EXPECT_NE(RunTool("battle clock --date 30 13 1300 --time 12 0 --ticks 5", &out), 0);
    EXPECT_TRUE(Has(out, "month 1-12")) << out;
    EXPECT_NE(RunTool("battle clock --date 30 12 1300 --time 24 0 --ticks 5", &out), 0);
    EXPECT_TRUE(Has(out, "hours 0-23")) << out;
}

class BattleSiteTool : public BuiltDataTest {
protected:
    // A stronghold's breach report on flat ground, run once for every test
    // that reads it.
    static const std::string& BreachReport(int type) {
        static std::map<int, std::string> reports;
        auto found = reports.find(type);
        if (found != reports.end()) return found->second;
        std::string out;
        const int status = RunTool(
            "battle site --ground flat:10 --stronghold " + std::to_string(type) + " --breach " + gDir->Path() + "/b.png",
            &out);
        EXPECT_EQ(status, 0) << out;
        return reports[type] = out;
    }
};

TEST_F(BattleSiteTool, AFortressOnTheFlattestSpotOfAFlatGroundAndOfTheBattleTerrain) {
    std::string out;
    const std::string png = gDir->Path() + "/f.png";
    ASSERT_EQ(RunTool("battle site --ground flat:10 --stronghold 6 " + png, &out), 0) << out;
    // Everything equally flat: the first rectangle, 64 cells in from each
    // side plus the fortress's half extents.
    EXPECT_TRUE(Has(out, "Fortress: centre cell 85 90, 43 x 52 cells")) << out;
    EXPECT_TRUE(Has(out, "59 buildings placed")) << out;
    EXPECT_EQ(PngSize(Slurp(png)), std::make_pair(768u, 768u));

    ASSERT_EQ(RunTool("battle site --stronghold 6 " + png, &out), 0) << out;
    EXPECT_TRUE(Has(out, "59 buildings placed")) << out;
    const size_t at = out.find(" levelled cells");
    ASSERT_NE(at, std::string::npos) << out;
    const int levelled = atoi(out.substr(out.rfind(", ", at) + 2).c_str());
    EXPECT_GT(levelled, 500) << out;
}

TEST_F(BattleSiteTool, EveryStrongholdLeavesTheMapAreasEnoughToStartABattle) {
    // A battle cannot start with more than 255 connected areas on its map;
    // the rings' closed lines make at least an inside and an outside.
    for (int type : {1, 3, 4, 5, 6}) {
        SCOPED_TRACE(type);
        std::string out;
        const std::string png = gDir->Path() + "/a.png";
        ASSERT_EQ(RunTool("battle site --ground flat:10 --stronghold " + std::to_string(type) + " " + png, &out), 0)
            << out;
        const size_t at = out.find(" areas\n");
        ASSERT_NE(at, std::string::npos) << out;
        const int areas = atoi(out.substr(out.rfind(", ", at) + 2).c_str());
        EXPECT_GE(areas, 2) << out;
        EXPECT_LE(areas, 255) << out;
    }
}

// The shipped layouts, by stronghold number.
const struct {
    int type;
    const char* name;
} kLayouts[] = {{1, "Stockade"}, {3, "Small Castle"}, {4, "Medium Castle"}, {5, "Large Castle"}, {6, "Fortress"}};

// Each stronghold's ring shuts its yard off until the pieces a ram or
// catapult can bring down fall; then a route leads in.  A ring that ran
// inside the walls, where no fallen gate opens it, kept a castle's
// garrison out of every attacker's reach for the whole battle.
TEST_F(BattleSiteTool, EveryStrongholdsRingIsShutUntilItsGateFalls) {
    for (const auto& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        const std::string& out = BreachReport(layout.type);
        int rings = 0;
        for (const std::string& line : Lines(out)) {
            if (!Has(line, " shut; after ") && !Has(line, " open; after ")) continue;
            EXPECT_TRUE(Has(line, " shut; after ")) << line;
            EXPECT_TRUE(Has(line, " fall reached")) << line;
            ++rings;
        }
        EXPECT_GE(rings, 1) << out;
    }
    std::string out;
    EXPECT_EQ(RunTool("battle site --ground flat:10 --village 3 --breach " + gDir->Path() + "/b.png", &out), 2) << out;
}

// A man who walks straight rather than by route is stopped only by the
// pieces' outlines: every side of every ring stands whole against him, its
// walls overlapping one another and reaching into the towers and the gate.
// The fortress let him out through a cell's width beside its gatehouse and
// between each bastion and the walls either side of it.
TEST_F(BattleSiteTool, NoRingSideOfAnyStrongholdLeavesAGapASoldierPasses) {
    for (const auto& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        const std::string& out = BreachReport(layout.type);
        EXPECT_TRUE(Has(out, std::string(layout.name) + ": centre cell")) << out;
        EXPECT_TRUE(Has(out, "ring 1: walls whole")) << out;
        EXPECT_FALSE(Has(out, "walks out")) << out;
    }
}

// The walk finds a gap and names it: the fortress with its gatehouse a
// cell off its place, as its layout once stood, lets a man out beside it.
TEST_F(BattleSiteTool, AGatehouseOffItsPlaceLeavesAGapTheReportNames) {
    namespace fs = std::filesystem;
    // A data folder of its own that shares the built one but for the
    // stronghold scripts, which it holds as text of its own.
    const std::string dir = gDir->Path() + "/shifted";
    fs::create_directories(dir + "/common/data");
    for (const auto& entry : fs::directory_iterator(gDir->Path())) {
        const std::string name = entry.path().filename().string();
        if (name != "common" && name != "shifted") fs::create_symlink(entry.path(), dir + "/" + name);
    }
    for (const auto& entry : fs::directory_iterator(gDir->Path() + "/common/data"))
        if (entry.path().extension() == ".txt")
            fs::copy_file(entry.path(), dir + "/common/data/" + entry.path().filename().string());
    const std::string fortress = dir + "/common/data/aifortress.txt";
    std::string text = Slurp(fortress);
    const std::string gate = "Uses(20.8, 4.1, \"Gatehouse\", South);";
    const size_t at = text.find(gate);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, gate.size(), "Uses(21.8, 4.1, \"Gatehouse\", South);");
    ASSERT_TRUE(Spit(fortress, text));

    const ToolResult r = RunToolIn(dir, "battle site --ground flat:10 --stronghold 6 --breach " + dir + "/b.png");
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> gaps;
    for (const std::string& line : Lines(r.output))
        if (Has(line, "walks out")) gaps.push_back(line);
    ASSERT_EQ(gaps.size(), 1u) << r.output;
    EXPECT_TRUE(Has(gaps[0], "between Curtain Wall and Gatehouse") || Has(gaps[0], "between Gatehouse and Curtain Wall"))
        << gaps[0];
    // The gate stood a cell off, less the 0.2 its walls reach into it.
    const size_t wide = gaps[0].find("a gap ");
    ASSERT_NE(wide, std::string::npos) << gaps[0];
    EXPECT_NEAR(atof(gaps[0].c_str() + wide + 6), 0.8, 0.05) << gaps[0];
    EXPECT_FALSE(Has(r.output, "walls whole")) << r.output;
}

TEST_F(BattleSiteTool, AVillageOfFortyBuildingsRoundTheCentre) {
    std::string out;
    const std::string png = gDir->Path() + "/v.png";
    ASSERT_EQ(RunTool("battle site --ground test:7 --village 40 " + png, &out), 0) << out;
    EXPECT_TRUE(Has(out, "village: centre cell 128 128, 40 of 40 buildings placed")) << out;
    EXPECT_TRUE(Has(out, "40 buildings placed")) << out;
    EXPECT_EQ(PngSize(Slurp(png)), std::make_pair(768u, 768u));
}

TEST_F(BattleSiteTool, RefusesWhatItCannotPlace) {
    std::string out;
    const std::string png = gDir->Path() + "/x.png";
    ASSERT_EQ(RunTool("battle site --ground flat:10 --stronghold 2 " + png, &out), 1) << out;
    EXPECT_TRUE(Has(out, "the Walled Keep has no pieces")) << out;
    for (const std::string& bad : {"battle site --stronghold 6 --village 3 " + png, "battle site --stronghold 7 " + png,
                                   "battle site --village 0 " + png, std::string("battle site --stronghold 6"),
                                   "battle site --ground hills --stronghold 6 " + png})
        EXPECT_EQ(RunTool(bad, &out), 2) << bad;
    TempDataDir elsewhere;
    ASSERT_EQ(RunTool("battle site --ground flat:10 --stronghold 6 " + png, &out), 1) << out;
    EXPECT_TRUE(Has(out, "run it in a data folder")) << out;
}

}  // namespace
