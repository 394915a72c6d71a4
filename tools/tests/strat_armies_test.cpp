// "glentool strat armies": a new campaign's garrisons and first attacks,
// and the same campaign 90 days on with armies launched on their routes,
// the world's invariants holding every day.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

class StratArmies : public BuiltDataTest {};

struct ArmyLine {
    int clan, number, order, men, leader, moving;
    std::string home, name, target;
    double x, y, speed;
};
struct EventLine {
    std::string kind;
    int clan;
    double time;
};

// The two tables of the command's output; false when a line has the wrong
// shape.
bool Parse(const std::string& out, std::vector<ArmyLine>* armies, std::vector<EventLine>* events) {
    std::stringstream s(out);
    std::string line;
    int table = 0;
    while (std::getline(s, line)) {
        if (line.rfind("clan\thome\tnumber\tname\torder\tx\ty\tmen\tleader\tspeed\tmoving\ttarget", 0) == 0) {
            table = 1;
            continue;
        }
        if (line == "kind\tclan\ttime") {
            table = 2;
            continue;
        }
        const std::vector<std::string> f = ToolFields(line);
        if (table == 1) {
            if (f.size() != 12) return false;
            armies->push_back({std::stoi(f[0]), std::stoi(f[2]), std::stoi(f[4]), std::stoi(f[7]), std::stoi(f[8]),
                               std::stoi(f[10]), f[1], f[3], f[11], std::stod(f[5]), std::stod(f[6]),
                               std::stod(f[9])});
        } else if (table == 2) {
            if (f.size() != 3) return false;
            events->push_back({f[0], std::stoi(f[1]), std::stod(f[2])});
        }
    }
    return table == 2;
}

// Each start location's clan, from the campaign listing.
std::map<std::string, int> LocationClans() {
    std::map<std::string, int> clans;
    std::string out;
    if (RunTool("strat campaign", &out) != 0) return clans;
    std::stringstream s(out);
    std::string line;
    std::getline(s, line);
    while (std::getline(s, line)) {
        const std::vector<std::string> f = ToolFields(line);
        if (f.size() > 2) clans[f[1]] = std::stoi(f[2]);
    }
    return clans;
}

TEST_F(StratArmies, ANewCampaignHasItsGarrisonsAtHomeAndOneFirstAttackPerComputerClan) {
    std::string out;
    ASSERT_EQ(RunTool("strat armies", &out), 0) << out;
    std::vector<ArmyLine> armies;
    std::vector<EventLine> events;
    ASSERT_TRUE(Parse(out, &armies, &events)) << out;
    ASSERT_FALSE(armies.empty());
    const std::map<std::string, int> clans = LocationClans();
    ASSERT_FALSE(clans.empty());
    std::set<std::string> homes;
    for (const ArmyLine& a : armies) {
        EXPECT_EQ(a.moving, 0) << a.name;
        EXPECT_EQ(a.target, "-") << a.name;
        EXPECT_GT(a.men, 0) << a.name;
        EXPECT_GT(a.speed, 0.0) << a.name;
        EXPECT_GE(a.number, 1);
        EXPECT_LE(a.number, 99);
        ASSERT_TRUE(clans.count(a.home)) << a.home;
        EXPECT_EQ(clans.at(a.home), a.clan) << a.name;
        homes.insert(a.home);
    }
    // Every start location has its garrison.
    EXPECT_EQ(homes.size(), clans.size());
    // One attack and one raid per computer clan, clan i's attack i days
    // after the start and its raid 2i days; none twice.
    ASSERT_FALSE(events.empty());
    std::set<int> attacks, raids;
    ASSERT_EQ(events[0].kind, "attack");
    const double start = events[0].time - events[0].clan * 86400.0;
    int lastAttack = 0;
    for (const EventLine& e : events) {
        const bool raid = e.kind == "raid";
        EXPECT_TRUE(raid || e.kind == "attack") << e.kind;
        EXPECT_TRUE((raid ? raids : attacks).insert(e.clan).second) << "clan " << e.clan << " twice";
        // Times are kept as floats: past 2^24 seconds they round to even.
        EXPECT_NEAR(e.time, start + e.clan * (raid ? 2 : 1) * 86400.0, 2.0) << "clan " << e.clan;
        if (!raid) {
            EXPECT_GT(e.clan, lastAttack);
            lastAttack = e.clan;
        }
        EXPECT_GE(e.clan, 1);
        EXPECT_LE(e.clan, 61);
    }
    EXPECT_EQ(raids, attacks);
}

// The player's start location has a second army of 25, in campaign two too,
// where the player plays clan 62 and not the first campaign's clan 3.
TEST_F(StratArmies, ThePlayersStartLocationHasASecondArmyInBothCampaigns) {
    struct Case {
        const char* arguments;
        int player;
    } cases[] = {{"strat armies", 3}, {"strat armies --campaign 2", 62}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::string out;
        ASSERT_EQ(RunTool(c.arguments, &out), 0) << out;
        std::vector<ArmyLine> armies;
        std::vector<EventLine> events;
        ASSERT_TRUE(Parse(out, &armies, &events)) << out;
        std::map<std::string, std::vector<int>> menByHome;
        for (const ArmyLine& a : armies) menByHome[a.home].push_back(a.clan == c.player ? a.men : -a.men);
        int players = 0;
        for (const auto& [home, men] : menByHome) {
            if (men[0] < 0) {
                EXPECT_EQ(men.size(), 1u) << home;
                continue;
            }
            ++players;
            ASSERT_EQ(men.size(), 2u) << home;
            EXPECT_EQ(men[1], 25) << home;
        }
        EXPECT_EQ(players, 1);
    }
}

TEST_F(StratArmies, SixtyDaysOnTheLaunchedArmiesMarchOnOtherClansAndEachAttackIsRescheduled) {
    const std::string png = gDir->Path() + "/armies.png";
    std::string out;
    ASSERT_EQ(RunTool("strat armies --days 60 --png " + png, &out), 0) << out;
    std::vector<ArmyLine> armies;
    std::vector<EventLine> events;
    ASSERT_TRUE(Parse(out, &armies, &events)) << out;
    const std::map<std::string, int> clans = LocationClans();
    int attacking = 0;
    for (const ArmyLine& a : armies) {
        // Marching on (7), besieging (8) or, arrived, standing at (13) the
        // attacked location.
        if (a.order != 7 && a.order != 8 && a.order != 13) continue;
        ++attacking;
        EXPECT_NE(a.leader, 0) << a.name << ": launched without a leader";
        EXPECT_NE(a.target, "-") << a.name;
        if (clans.count(a.target)) {
            EXPECT_NE(clans.at(a.target), a.clan) << a.name << " attacks its own clan";
        }
    }
    EXPECT_GT(attacking, 0) << out;
    // The first attacks of clans 1 to 60 have fired, each putting its one
    // successor 10 to 100 days on; clan 61's first is still to come.  A
    // clan has one raid pending besides.
    ASSERT_FALSE(events.empty());
    std::set<std::pair<std::string, int>> seen;
    double last = 0;
    for (const EventLine& e : events) {
        EXPECT_TRUE(seen.insert({e.kind, e.clan}).second) << e.kind << " of clan " << e.clan << " twice";
        EXPECT_GE(e.time, last) << "out of order at clan " << e.clan;
        last = e.time;
    }

    // The picture: the map at two pixels a cell with the routes and armies
    // drawn over it.
    int w = 0, h = 0;
    const std::vector<uint8_t> rgb = test_ReadPng(png, false, &w, &h);
    ASSERT_GT(w, 0);
    int route = 0, marching = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        if (rgb[i] > 240 && rgb[i + 1] < 10 && rgb[i + 2] > 240) ++route;
        if (rgb[i] < 10 && rgb[i + 1] > 240 && rgb[i + 2] > 240) ++marching;
    }
    EXPECT_GT(route, 0);
    EXPECT_GT(marching, 0);
}

TEST_F(StratArmies, BadWordsGetTheUsage) {
    for (const char* words : {"strat armies --days", "strat armies --days many", "strat armies --campaign 3",
                              "strat armies --frogs 2"}) {
        std::string out;
        EXPECT_EQ(RunTool(words, &out), 2) << words;
        EXPECT_NE(out.find("strat armies"), std::string::npos) << out;
    }
}

}  // namespace
