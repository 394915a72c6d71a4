// "glentool strat battle": the player's army sent on a location of another
// clan until the battle list asks about it, then the answer given: fought
// in a child battle run whose "results" the world takes, left to the
// arithmetic, or given up.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tests/battle_files.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

class StratBattleTool : public BuiltDataTest {};

struct ArmyRow {
    std::string side;
    int clan, men;
};

// The listing, line by line.
struct Listing {
    int mission = -1;
    std::string location, page;
    std::vector<ArmyRow> before, after;
    int ownerBefore = -1, ownerAfter = -1;
    int attackers = -1, defenders = -1;  // outcome codes
    std::vector<std::string> reports;
    bool childRan = false;  // the battle run's own lines
};

Listing Parse(const std::string& out) {
    Listing l;
    std::stringstream s(out);
    std::string line;
    while (std::getline(s, line)) {
        const std::vector<std::string> f = ToolFields(line);
        if (f.empty()) continue;
        if (f[0] == "battle" && f.size() == 5) {
            l.mission = std::stoi(f[1]);
            l.location = f[4];
        } else if (f[0] == "page" && f.size() == 2) {
            l.page = f[1];
        } else if (f[0] == "army" && f.size() == 8) {
            (f[1] == "before" ? l.before : l.after).push_back({f[2], std::stoi(f[3]), std::stoi(f[6])});
        } else if (f[0] == "owner" && f.size() == 4) {
            (f[1] == "before" ? l.ownerBefore : l.ownerAfter) = std::stoi(f[3]);
        } else if (f[0] == "outcome" && f.size() == 3) {
            (f[1] == "attackers" ? l.attackers : l.defenders) = std::stoi(f[2]);
        } else if (f[0] == "report" && f.size() == 2) {
            l.reports.push_back(f[1]);
        } else if (f[0] == "ticks") {
            l.childRan = true;
        }
    }
    return l;
}

int MenOf(const std::vector<ArmyRow>& rows, const char* side) {
    int men = 0;
    for (const ArmyRow& r : rows)
        if (r.side == side) men += r.men;
    return men;
}

int ClanOf(const std::vector<ArmyRow>& rows, const char* side) {
    for (const ArmyRow& r : rows)
        if (r.side == side) return r.clan;
    return -1;
}

TEST_F(StratBattleTool, AFightIsHandedToTheBattleRunAndItsResultsAreApplied) {
    ToolResult r = RunTool("strat battle --answer fight --seed 3");
    ASSERT_EQ(r.status, 0) << r.output;
    const Listing l = Parse(r.output);
    EXPECT_EQ(l.mission, 7);
    EXPECT_NE(l.page.find("marches on " + l.location + "! Fight?"), std::string::npos) << l.page;
    EXPECT_TRUE(l.childRan) << r.output;
    ASSERT_EQ(l.before.size(), l.after.size());
    const int attackerClan = ClanOf(l.before, "attackers");
    EXPECT_NE(attackerClan, l.ownerBefore);

    // The attackers come back with the men "results" gives their clan; the
    // location goes to them only when they won.
    const std::map<int, int> menByClan = battleFiles_ResultsMenByClan();
    EXPECT_EQ(MenOf(l.after, "attackers"), menByClan.count(attackerClan) ? menByClan.at(attackerClan) : 0);
    EXPECT_LT(MenOf(l.after, "attackers"), MenOf(l.before, "attackers"));
    ASSERT_TRUE(l.attackers == 3 || l.defenders == 3) << r.output;
    EXPECT_EQ(l.ownerAfter, l.attackers == 3 ? attackerClan : l.ownerBefore);
    EXPECT_FALSE(l.reports.empty());
}

// The answers that fight no battle, in both campaigns and every mission.
TEST_F(StratBattleTool, TheOtherAnswersAndMissionsEndWithoutABattleRun) {
    struct Case {
        const char* arguments;
        int mission;
        const char* question;
        bool retreat;
    } cases[] = {
        {"--answer resolve", 7, "marches on", false},
        {"--mission 8 --answer resolve", 8, "besieges", false},
        {"--mission 1 --answer resolve", 1, "raids", false},
        {"--campaign 2 --answer resolve", 7, "marches on", false},
        {"--answer retreat", 7, "marches on", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ToolResult r = RunTool(std::string("strat battle ") + c.arguments);
        ASSERT_EQ(r.status, 0) << r.output;
        const Listing l = Parse(r.output);
        EXPECT_EQ(l.mission, c.mission);
        EXPECT_NE(l.page.find(c.question), std::string::npos) << l.page;
        EXPECT_FALSE(l.childRan);
        const int attackerClan = ClanOf(l.before, "attackers");
        ASSERT_NE(attackerClan, -1);
        if (c.retreat) {
            // The attackers go home: nobody loses a man, nothing is reported.
            EXPECT_EQ(l.attackers, 0);
            EXPECT_EQ(l.defenders, 0);
            EXPECT_EQ(MenOf(l.after, "attackers"), MenOf(l.before, "attackers"));
            EXPECT_EQ(MenOf(l.after, "defenders"), MenOf(l.before, "defenders"));
            EXPECT_TRUE(l.reports.empty());
            EXPECT_EQ(l.ownerAfter, l.ownerBefore);
        } else {
            // The arithmetic decides: one side wins, and the location
            // follows an attack or a siege, never a raid.
            EXPECT_TRUE((l.attackers == 3) != (l.defenders == 3)) << r.output;
            // A siege won by its engine alone (one unit left standing) takes
            // nothing: the broken army goes home and no clan stands there.
            const bool engineAlone = c.mission == 8 && MenOf(l.after, "attackers") == 1;
            if (!engineAlone)
                EXPECT_EQ(l.ownerAfter, l.attackers == 3 && c.mission != 1 ? attackerClan : l.ownerBefore);
            else
                EXPECT_EQ(l.ownerAfter, l.ownerBefore);
            EXPECT_LE(MenOf(l.after, "attackers"), MenOf(l.before, "attackers"));
        }
    }
}

TEST_F(StratBattleTool, BadWordsGetTheUsage) {
    for (const char* arguments : {"--answer flee", "--mission 2", "--campaign 3", "--seed x", "--answer", "--colour red"}) {
        ToolResult r = RunTool(std::string("strat battle ") + arguments);
        EXPECT_EQ(r.status, 2) << arguments;
        EXPECT_NE(r.output.find("usage: glentool strat battle"), std::string::npos) << arguments;
    }
}

}  // namespace
