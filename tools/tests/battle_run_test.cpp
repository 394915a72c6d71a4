// Whole battles from descriptions, through "glentool battle make" and
// "glentool battle run" on the default data set: bodies of soldiers facing
// each other fight to a decided result, and the same file and seed fight
// the same battle to the byte.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kernel/dad.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

// Any trial file a run left in the folder.
std::vector<std::string> TrialFiles() {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().rfind("battlemake.", 0) == 0) found.push_back(entry.path().string());
    return found;
}


class BattleRun : public BuiltDataTest {
protected:
    static void Write(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }
    // A run's "results" and "aipolicy.bin", and what it printed.
    struct Run {
        int status;
        std::string output, results, policy;
    };
    static Run Fight(const std::string& file, const std::string& options) {
        std::filesystem::remove("results");
        std::filesystem::remove("aipolicy.bin");
        Run run;
        run.status = RunTool("battle run " + options + " " + file, &run.output);
        run.results = Slurp("results");
        run.policy = Slurp("aipolicy.bin");
        return run;
    }
    // The humans fallen by the end of the run, -1 when it does not say.
    static int Fallen(const std::string& output) {
        const size_t at = output.find("\nfallen\t");
        return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + 8);
    }
    // The humans of one player fallen, or -1 without the line.
    static int FallenOf(const std::string& output, const std::string& player) {
        const std::string line = "\nfallen of\t" + player + "\t";
        const size_t at = output.find(line);
        return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + line.size());
    }
    // A siege made from a description whose format takes the stronghold's
    // number, fought on the seed for at most 24,000 ticks; a description
    // make refuses is status -1 with what it said.
    static Run FightSiege(const char* format, int site, const char* seed) {
        char text[2048];
        std::snprintf(text, sizeof text, format, site);
        Write("siege.txt", text);
        Run made{};
        if (RunTool("battle make siege.txt siege", &made.output) != 0) {
            made.status = -1;
            return made;
        }
        return Fight("siege", std::string("--seed ") + seed + " --max-ticks 24000");
    }
    static bool Decided(const std::string& output) {
        return output.find("result\t1\n") != std::string::npos && output.find("\twon\n") != std::string::npos &&
               output.find("\tlost\n") != std::string::npos;
    }
};

// Ten against ten, about three cells apart on open ground, offset across so
// that the two units (each set to its army's right) meet front to front.
const char kSkirmish[] =
    "drama battle\n"
    "time 12:00\n"
    "date 1 7 1300\n"
    "weather fine\n"
    "centre 136 247\n"
    "site none\n"
    "side \"User\" human\n"
    "  clan \"McHuman\"\n"
    "  army 135.925 246.97\n"
    "  soldiers 10 claymore targe leather\n"
    "side \"Computer\" computer\n"
    "  clan \"McComputerControlled\"\n"
    "  army 136.075 247.03\n"
    "  soldiers 10 shortaxe none none\n";

TEST_F(BattleRun, WhatTheSetUpWouldRefuseIsRefusedByMakeWithItsLineAndNoFileLeft) {
    // Each would write a file that stops the battle at its start.
    const struct {
        const char* what;
        std::string text;
        const char* error;
    } cases[] = {
        {"a small castle where no dry spot is", "drama siege\ncentre -5 -5\nsite stronghold 3\n"
         "side A human\n  clan C\n  army -5.05 -5.05\n  soldiers 10 claymore none none\n"
         "side B computer\n  clan D\n  army -4.95 -4.95\n  soldiers 10 claymore none none\n",
         "line 3: the battle would refuse it: No dry spot for the Small Castle"},
        {"a fortress at the world's corner", "drama siege\ncentre 0 0\nsite stronghold 6\n"
         "side A human\n  clan C\n  army 0.05 0.05\n  soldiers 10 claymore none none\n"
         "side B computer\n  clan D\n  army -0.05 -0.05\n  soldiers 10 claymore none none\n",
         "line 3: the battle would refuse it: No dry spot for the Fortress"},
        {"armies far from the centre", "centre 300 300\nsite none\n"
         "side A human\n  clan C\n  army 135.9 246.98\n  soldiers 10 claymore none none\n"
         "side B computer\n  clan D\n  army 300 300\n  soldiers 10 claymore none none\n",
         "line 5: army at (135.900, 246.980) lies off the map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("refused");
        Write("refused.txt", c.text);
        std::string output;
        EXPECT_EQ(RunTool("battle make refused.txt refused", &output), 1) << output;
        EXPECT_NE(output.find(c.error), std::string::npos) << output;
        EXPECT_FALSE(std::filesystem::exists("refused"));
        EXPECT_FALSE(std::filesystem::exists("refused.part"));
        EXPECT_EQ(TrialFiles(), std::vector<std::string>{});
    }
}

// Runs side by side in one folder try their set-ups on files of their own:
// each says and writes what it says and writes alone, and none leaves a
// trial file, not even one ended by a signal; a run killed outright leaves
// its file to the next run in the folder.
TEST_F(BattleRun, MakesAtOnceInOneFolderGiveWhatEachGivesAlone) {
    const std::string refused = "centre 300 300\nsite none\n"
                                "side A human\n  clan C\n  army 135.9 246.98\n  soldiers 10 claymore none none\n"
                                "side B computer\n  clan D\n  army 300 300\n  soldiers 10 claymore none none\n";
    Write("good.txt", kSkirmish);
    Write("bad.txt", refused);
    const ToolResult goodAlone = RunTool("battle make good.txt good");
    const ToolResult badAlone = RunTool("battle make bad.txt bad");
    ASSERT_EQ(goodAlone.status, 0) << goodAlone.output;
    ASSERT_EQ(badAlone.status, 1) << badAlone.output;
    const std::string goodFile = Slurp("good");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove("good");
        ToolResult good{}, bad{}, good2{};
        std::thread a([&] { good = RunTool("battle make good.txt good"); });
        std::thread b([&] { bad = RunTool("battle make bad.txt bad"); });
        std::thread c([&] { good2 = RunTool("battle make good.txt good2"); });
        a.join();
        b.join();
        c.join();
        EXPECT_EQ(good.status, goodAlone.status) << good.output;
        EXPECT_EQ(good.output, goodAlone.output);
        EXPECT_EQ(good2.status, goodAlone.status) << good2.output;
        EXPECT_EQ(bad.status, badAlone.status) << bad.output;
        EXPECT_EQ(bad.output, badAlone.output);
        EXPECT_EQ(Slurp("good"), goodFile);
        EXPECT_FALSE(std::filesystem::exists("bad"));
        EXPECT_EQ(TrialFiles(), std::vector<std::string>{});
    }
    // Ended by a signal while its set-up is tried: its trial file goes too.
    const pid_t run = fork();
    ASSERT_GE(run, 0);
    if (run == 0) {
        execl(GLENTOOL_PATH, GLENTOOL_PATH, "battle", "make", "good.txt", "good3", static_cast<char*>(nullptr));
        _exit(127);
    }
    bool seen = false;
    for (int i = 0; i < 4000 && !seen; ++i) {
        seen = !TrialFiles().empty();
        if (!seen) usleep(500);
    }
    kill(run, SIGTERM);
    waitpid(run, nullptr, 0);
    if (seen) EXPECT_EQ(TrialFiles(), std::vector<std::string>{});
    std::filesystem::remove("good3");
    // Killed outright: the next run removes what a run no longer alive left,
    // and never a living run's file.
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    const std::string left = "battlemake." + std::to_string(dead) + ".trial";
    const std::string living = "battlemake." + std::to_string(getpid()) + ".trial";
    Write(left, "left by a run killed outright");
    Write(living, "a living run's");
    EXPECT_EQ(RunTool("battle make good.txt good").status, 0);
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(living));
    std::filesystem::remove(living);
}

TEST_F(BattleRun, TwoBodiesOfTenFightToADecidedResultTheSameWayTwice) {
    Write("skirmish.txt", kSkirmish);
    std::string output;
    ASSERT_EQ(RunTool("battle make skirmish.txt skirmish", &output), 0) << output;
    const Run first = Fight("skirmish", "--seed 11 --max-ticks 20000");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(Decided(first.output)) << first.output;
    EXPECT_NE(first.output.find("humans\t20\n"), std::string::npos) << first.output;
    ASSERT_FALSE(first.results.empty());
    EXPECT_FALSE(first.policy.empty());
    const Run second = Fight("skirmish", "--seed 11 --max-ticks 20000");
    EXPECT_EQ(second.output, first.output);
    EXPECT_TRUE(second.results == first.results) << "\"results\" differ between two runs of one seed";
    EXPECT_TRUE(second.policy == first.policy) << "\"aipolicy.bin\" differs between two runs of one seed";
    // The results read back with the game's own reader, outcomes decided.
    ASSERT_EQ(RunTool("gamefile dump --fields results", &output), 0) << output;
    EXPECT_NE(output.find("outcome"), std::string::npos) << output;
}

TEST_F(BattleRun, TheTwoComputerBattleOfTheDataSetIsDecidedAndRepeatable) {
    std::string output;
    ASSERT_EQ(RunTool("battle make corvelai/data/battle_english.txt english", &output), 0) << output;
    const Run first = Fight("english", "--seed 5");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(Decided(first.output)) << first.output;
    const Run second = Fight("english", "--seed 5");
    EXPECT_TRUE(second.results == first.results);
    EXPECT_TRUE(second.policy == first.policy);
}

TEST_F(BattleRun, AtTheCapTheBattleIsUndecidedAndResultsAreStillWritten) {
    std::string output;
    ASSERT_EQ(RunTool("battle make corvelai/data/battle_default.txt capped", &output), 0) << output;
    const Run run = Fight("capped", "--seed 1 --max-ticks 3");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("ticks\t3\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("battle seconds\t0.15\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("result\tundecided\n"), std::string::npos) << run.output;
    EXPECT_FALSE(run.results.empty());
    EXPECT_EQ(run.output.find("speed"), std::string::npos) << "the speed only when asked for";
    // Asked for, the speed follows the battle seconds: two multiples of real
    // time, by the clock and by processor time, both above nothing.
    const Run timed = Fight("capped", "--seed 1 --max-ticks 3 --speed");
    ASSERT_EQ(timed.status, 0) << timed.output;
    const size_t at = timed.output.find("battle seconds\t0.15\nspeed\t");
    ASSERT_NE(at, std::string::npos) << timed.output;
    double clock = 0.0, processor = 0.0;
    EXPECT_EQ(sscanf(timed.output.c_str() + at, "battle seconds\t0.15\nspeed\t%lfx real time\t%lfx by processor time",
                     &clock, &processor),
              2)
        << timed.output;
    EXPECT_GT(clock, 0.0);
    EXPECT_GT(processor, 0.0);
}

// Asked for, the world's hash follows every tick, the one a networked battle
// compares between machines: the same seed gives the same lines, another
// seed another world from the first tick.
TEST_F(BattleRun, TheWorldsHashIsPrintedAfterEachTickAndFollowsTheSeed) {
    std::string output;
    ASSERT_EQ(RunTool("battle make corvelai/data/battle_default.txt hashed", &output), 0) << output;
    const auto hashes = [](const std::string& printed) {
        std::vector<std::string> lines;
        for (size_t at = printed.find("hash\t"); at != std::string::npos; at = printed.find("hash\t", at + 1))
            lines.push_back(printed.substr(at, printed.find('\n', at) - at));
        return lines;
    };
    const Run plain = Fight("hashed", "--seed 1 --max-ticks 3");
    EXPECT_TRUE(hashes(plain.output).empty()) << plain.output;
    const Run first = Fight("hashed", "--seed 1 --max-ticks 3 --hash");
    ASSERT_EQ(first.status, 0) << first.output;
    const std::vector<std::string> lines = hashes(first.output);
    ASSERT_EQ(lines.size(), 3u) << first.output;
    for (size_t i = 0; i < lines.size(); ++i) {
        unsigned tick = 0, hash = 0;
        char end = 0;
        EXPECT_EQ(sscanf(lines[i].c_str(), "hash\t%u\t%8X%c", &tick, &hash, &end), 2) << lines[i];
        EXPECT_EQ(tick, i + 1) << lines[i];
    }
    EXPECT_EQ(hashes(Fight("hashed", "--seed 1 --max-ticks 3 --hash").output), lines);
    const std::vector<std::string> other = hashes(Fight("hashed", "--seed 2 --max-ticks 3 --hash").output);
    ASSERT_EQ(other.size(), 3u);
    EXPECT_NE(other[0], lines[0]);
    // The result is the same with or without the lines.
    EXPECT_TRUE(first.results == plain.results);
}

// Siege engines named in the description stand in their armies' slots and
// come back in the results.
TEST_F(BattleRun, TheEnginesOfADescriptionComeBackInTheResults) {
    Write("engines.txt", std::string(kSkirmish) + "vehicle catapult 1 1 1\nvehicle ram 2 1 2\nvehicle tower 1 1 3\n");
    std::string output;
    ASSERT_EQ(RunTool("battle make engines.txt engines", &output), 0) << output;
    const Run run = Fight("engines", "--seed 1 --max-ticks 3");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(RunTool("gamefile dump --fields results", &output), 0) << output;
    // Each engine with its type, its side's army (side 2's is the file's
    // second) and its slot.
    for (const char* block : {"11 Vehicle\n  id = 1\n  type = 78\n  army = 1\n  slot = 1\n",
                              "11 Vehicle\n  id = 2\n  type = 80\n  army = 2\n  slot = 2\n",
                              "11 Vehicle\n  id = 3\n  type = 81\n  army = 1\n  slot = 3\n"})
        EXPECT_NE(output.find(block), std::string::npos) << block << output;
}

// The ambush of the data set: the computer's caravan of two rams and eight
// soldiers against a clan in wait.  Lines typed with --type act at their
// tick and confirm; the same seed and lines fight the same battle.
TEST_F(BattleRun, TheAmbushRunsWithTypedCodesTheSameWayTwice) {
    std::string output;
    ASSERT_EQ(RunTool("battle make corvelai/data/battle_ambush.txt ambush", &output), 0) << output;
    const std::string typed = "--seed 3 --max-ticks 400 --type 3:ombralintozeck --type 7:PELMARK --type '9:copper fox'";
    const Run first = Fight("ambush", typed);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("humans\t20\n"), std::string::npos) << first.output;
    for (const char* line : {"event\t3\tcheat\ttext=AI CHEATS ENABLED\n", "event\t7\tcheat\ttext=ALL BUILDINGS BURNT\n",
                             "event\t9\tcheat\ttext=ALL RESOURCES TRANSFERRED\n"})
        EXPECT_NE(first.output.find(line), std::string::npos) << line << first.output;
    const Run second = Fight("ambush", typed);
    EXPECT_EQ(second.output, first.output);
    EXPECT_TRUE(second.results == first.results);
    // A tick that is no number is refused.
    EXPECT_EQ(RunTool("battle run --type x:pelmark ambush", &output), 2) << output;
}

// Left alone, the ambush ends: the computer's caravan (its two rams the
// carts, its soldiers the escort) sets off and gets through to where it
// makes for, which leaves the clan lying in wait beaten.
TEST_F(BattleRun, TheAmbushsCaravanGetsThroughAndTheBattleEnds) {
    std::string output;
    ASSERT_EQ(RunTool("battle make corvelai/data/battle_ambush.txt ambush", &output), 0) << output;
    const Run run = Fight("ambush", "--seed 7 --max-ticks 13000 --local-idle");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Fallen(run.output), 0) << run.output;
    EXPECT_NE(run.output.find("result\t1\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("player\tUser\tlost\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("player\tComputer\twon\n"), std::string::npos) << run.output;
}

// Headless, the clan in wait is handed to the computer and springs the
// ambush: it falls on the caravan and the fight decides the battle (it
// once lay in wait for good, and the caravan's arrival left all 20 alive).
TEST_F(BattleRun, TheHeadlessAmbushIsFoughtOut) {
    std::string output;
    ASSERT_EQ(RunTool("battle make corvelai/data/battle_ambush.txt ambush", &output), 0) << output;
    const Run run = Fight("ambush", "--seed 7 --max-ticks 13000");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Decided(run.output)) << run.output;
    EXPECT_GT(Fallen(run.output), 0) << run.output;
}

// The computer besieges the player's fortress while the player gives no
// orders: its catapult throws at the walls and its men go in, as they do
// against a computer's fortress (they once stood by for good, the garrison
// untouched).  The second case is the fortress whose gate stands behind a
// wall: a boulder once struck that wall's rubble for ever after it fell.
// Which side keeps the field is the fight's: a garrison that gives no
// orders still fights whoever comes in, and may hold; what must not happen
// is a siege in which the garrison is never struck and nothing is decided.
TEST_F(BattleRun, TheComputerAttacksAnIdlePlayersFortressToADecision) {
    const char kIdleSiege[] =
        "drama siege\n"
        "game single\n"
        "time 13:00\n"
        "date 4 6 1267\n"
        "weather fine\n"
        "centre 136 247\n"
        "site stronghold %d owner 1\n"
        "side \"User\" human\n"
        "  clan \"McDefender\"\n"
        "  army 137.516 246.203\n"
        "  soldiers 25 broadsword targetshield leather\n"
        "  soldiers 25 longbow none leather\n"
        "  leader \"Donald\" claymore targe chainmail\n"
        "side \"Computer\" computer\n"
        "  clan \"McAttacker\"\n"
        "  army 137.516 245.266\n"
        "  soldiers 50 claymore targe leather\n"
        "  soldiers 25 longspear none leather\n"
        "  soldiers 25 crossbow none chainmail\n"
        "  leader \"Fergus\" greatsword none chainmail\n"
        "vehicle catapult 2 1 9\n";
    for (int site : {6, 5}) {
        SCOPED_TRACE(site);
        char text[sizeof kIdleSiege + 8];
        std::snprintf(text, sizeof text, kIdleSiege, site);
        Write("idlesiege.txt", text);
        std::string output;
        ASSERT_EQ(RunTool("battle make idlesiege.txt idlesiege", &output), 0) << output;
        const Run run = Fight("idlesiege", "--seed 1 --max-ticks 12000 --local-idle");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(Decided(run.output)) << run.output;
        // The garrison gives no orders: its men fall only to blows the
        // computer's side comes to strike.
        EXPECT_GT(FallenOf(run.output, "User"), 0) << run.output;
        EXPECT_GT(FallenOf(run.output, "Computer"), 0) << run.output;
    }
}

// The village raid on seeds where it once stood undecided: the site's
// patrol walked round a circle nobody had drawn, to the map's corner, and
// the raiders had to cross the whole map after it or could not reach it.
// The patrol now walks round its village and the raid is fought there.
// On seed 2 the patrol stood for ever: one man turned back and forth short
// of a point a comrade stood on, and a fallen man was waited for.  With
// cells more than half under a house left open by the map, the route
// search planned ways through its fringe that no man's steering would
// take, and the raid stood undecided (434; and 180 while a fighter let go
// of a foe out of reach across a wall).  While fighters let go so, the
// last raider, let go and led round a house by a route, passed the route's
// point at the house's corner and the one after, aimed straight across the
// house and slid along its wall and back for good (37, 44, 106, 202, 241),
// and the raid stood undecided with ten and nine of its fifteen men on
// their feet (317, 782).  A fighter keeps his foe now (seeds of a release
// build; each is decided now).
TEST_F(BattleRun, TheVillageRaidIsFoughtAtTheVillage) {
    std::string output;
    ASSERT_EQ(RunTool("battle test 3 1 1 --seed 1 raid", &output), 0) << output;
    for (const char* seed : {"51", "95", "2", "180", "434", "37", "44", "106", "202", "241", "317", "782"}) {
        SCOPED_TRACE(seed);
        const Run run = Fight("raid", std::string("--seed ") + seed + " --max-ticks 8000");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(Decided(run.output)) << run.output;
        EXPECT_GT(Fallen(run.output), 0) << run.output;
    }
}

// The town defence on the seeds where it once stalled: the last two whole
// men, one a side, each had a way to the other that ran through the
// fringe of a turned house, through cells more than half under it that the
// map had left open, and each stood against its wall for good, stepping
// back and forth (619); and the last attacker, routed against the map's
// edge at the middle of a side, stood a hair inside the field and fled at
// the edge for good (548) (seeds of a release build, decided now).
TEST_F(BattleRun, TheTownDefenceIsDecidedOnTheSeedsWhereItOnceStalled) {
    std::string output;
    ASSERT_EQ(RunTool("battle test 6 1 1 --seed 1 town", &output), 0) << output;
    for (const char* seed : {"548", "619"}) {
        SCOPED_TRACE(seed);
        const Run run = Fight("town", std::string("--seed ") + seed + " --max-ticks 24000");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(Decided(run.output)) << run.output;
    }
}

// The castle siege of the test battles: the attackers' catapult, crewed by
// the computer for the handed-over side, is driven round the fortress to
// its gatehouse and throws until it falls; the way in is open, the garrison
// comes out, and the battle is decided.
TEST_F(BattleRun, TheCastleSiegeIsDecidedOnceTheCatapultBringsTheGateDown) {
    std::string output;
    ASSERT_EQ(RunTool("battle test 4 1 1 --seed 1 castle", &output), 0) << output;
    const Run run = Fight("castle", "--seed 4 --max-ticks 24000");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Decided(run.output)) << run.output;
    EXPECT_NE(run.output.find("drama\tsiege\n"), std::string::npos) << run.output;
}

// The seeds on which the siege once stalled: a crewman held turning at the
// catapult's side never reached his station, a man killed at his station
// kept the engine due never, a crew back from a fight was never called
// back, and the catapult was led into a gap too narrow for it; with the
// walls whole, the catapult went after a building behind them, drove into
// the fallen gateway and held it shut (45, 62 and 87), and wedged against a
// corner bastion it was led round a walker's width off; an attacker whose
// way ran through his own side's catapult, standing by the walls, was
// turned by every step to face his way's point within it and went round
// one corner and then the other for good (216; without the steering round
// engines that mends it, 372, 464, 722 and 876 stood too); the catapult
// drove at the fortress's corner tower, which its last look had left out,
// backed off and drove at it again (789); and two attackers beside the
// catapult were each sent round it to a point where he or the other stood
// and swapped places for good (340); and the last two attackers, held by
// eight tracked groups each given a goal of its own at one of the last two
// holders, were taken by each goal in turn and walked from one holder to
// the other for good (812); and an attacker and a holder out of reach on
// either side of the fortress's wall, each the other's foe, walked side by
// side along it for good (721, 897; a walker that aims across no building
// ends both); and, while a fighter let go of a foe out of reach across a
// wall, the last attacker, let go so and led round the end of a short wall
// by a route, cut past the route's corner to its last point straight across
// the wall and walked into the wall for good (253) (seeds of a release
// build; each is decided now).
TEST_F(BattleRun, TheCastleSiegeIsDecidedOnTheSeedsWhereItOnceStalled) {
    std::string output;
    ASSERT_EQ(RunTool("battle test 4 1 1 --seed 1 castle", &output), 0) << output;
    for (const char* seed :
         {"7",   "8",   "12",  "18",  "20",  "45",  "62",  "87",  "216", "253",
          "340", "372", "464", "721", "722", "789", "812", "876", "897"}) {
        SCOPED_TRACE(seed);
        const Run run = Fight("castle", std::string("--seed ") + seed + " --max-ticks 24000");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(Decided(run.output)) << run.output;
    }
}

// A hundred attackers with only a ram.  Before a castle's gatehouse stands
// a barbican: the ram, which could never reach the gate past it, batters
// the barbican down first, then the gate, and the way in is open (the
// medium castle and the fortress stood undecided for ever).  At the
// stockade on seed 3 the gate fell, but the one goal against the last
// defender's group kept every other idle attacking group standing by; they
// now join in against him.
TEST_F(BattleRun, ARamAloneBreaksInAndTheSiegeIsDecided) {
    const char kRamSiege[] =
        "drama siege\n"
        "game single\n"
        "time 13:00\n"
        "date 4 6 1267\n"
        "weather fine\n"
        "centre 136 247\n"
        "site stronghold %d owner 2\n"
        "side \"User\" human\n"
        "  clan \"McAttacker\"\n"
        "  army 137.516 245.266\n"
        "  soldiers 50 claymore targe leather\n"
        "  soldiers 25 longspear none leather\n"
        "  soldiers 25 crossbow none chainmail\n"
        "  leader \"Fergus\" greatsword none chainmail\n"
        "side \"Computer\" computer\n"
        "  clan \"McDefender\"\n"
        "  army 137.516 246.203\n"
        "  soldiers 25 broadsword targetshield leather\n"
        "  soldiers 25 longbow none leather\n"
        "  leader \"Donald\" claymore targe chainmail\n"
        "vehicle ram 1 1 9\n";
    const struct {
        int site;
        const char* seed;
    } kCases[] = {{4, "1"}, {6, "1"}, {1, "3"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.site);
        const Run run = FightSiege(kRamSiege, c.site, c.seed);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(Decided(run.output)) << run.output;
        EXPECT_NE(run.output.find("drama\tsiege\n"), std::string::npos) << run.output;
    }
}

// The garrison's side is the computer's, as the attackers' is, and nobody
// plays: a hundred attackers with a ram against fifty-one holders inside
// each stronghold (at the stockade and the small castle, smaller than the
// others, the holders' army stands a row further north: where it stands at
// the others it stood them south of the south wall).  The holders all fell
// and the siege ran on undecided to the end of its time, for with no local
// player the side left on the field was never given the win; and the ram,
// sent after the buildings behind the walls once the gate was down, stood
// in the gateway.  At the large castle on seed 13 the ram's crew, whose
// ways to the far side of it ran through it, went round one corner and then
// the other and never manned it, and nobody had fallen at 200,000 ticks.
// At the same castle on seed 7 two tracked groups following one mneme were
// each given a goal against the last holders, and each goal's attack took
// the same men from the other's as it started: 148 of the 152 had fallen
// and nothing more happened.  At the medium castle on seed 98 the last
// attacker, a crossbowman a cell outside the south wall, and seven bowmen
// of the garrison where the barbican had stood shot at each other for
// good, every arrow either way falling on the wall, whose circle he stood
// in: 144 had fallen and nobody moved.  Each is decided.
TEST_F(BattleRun, ARamsSiegeOfEachStrongholdIsFoughtAndDecided) {
    const char kHead[] =
        "drama siege\n"
        "game single\n"
        "time 13:00\n"
        "date 4 6 1267\n"
        "weather fine\n"
        "centre 136 247\n"
        "site stronghold %d owner 2\n"
        "side \"Attacker\" computer\n"
        "  clan \"McAttacker\"\n"
        "  army 137.516 245.266\n"
        "  soldiers 75 claymore targe leather\n"
        "  soldiers 25 crossbow none chainmail\n"
        "  leader \"Fergus\" greatsword none chainmail\n"
        "side \"Holders\" computer\n"
        "  clan \"McDefender\"\n"
        "  army ";
    const char kTail[] =
        "\n"
        "  soldiers 25 broadsword targetshield leather\n"
        "  soldiers 25 longbow none leather\n"
        "  leader \"Donald\" claymore targe chainmail\n"
        "vehicle ram 1 1 1\n";
    const char* const kInside = "137.516 246.203";
    const char* const kInsideSmall = "137.516 246.61";
    const struct {
        int site;
        const char* seed;
        const char* holders;
    } kCases[] = {{4, "1", kInside},       {4, "2", kInside},       {4, "98", kInside},
                  {5, "1", kInside},       {5, "2", kInside},       {5, "7", kInside},
                  {5, "13", kInside},      {1, "1", kInsideSmall},  {3, "1", kInsideSmall},
                  {6, "1", kInside}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.site) + " seed " + c.seed);
        const std::string description = std::string(kHead) + c.holders + kTail;
        const Run run = FightSiege(description.c_str(), c.site, c.seed);
        ASSERT_EQ(run.status, 0) << run.output;
        // Which side keeps the field is the fight's; one of them does.
        EXPECT_TRUE(Decided(run.output)) << run.output;
    }
}

// Headless, nobody commands the local side, so the run hands it to the
// computer: the pass the player holds in the first test battle is fought to
// an end.  Left idle, the side only answers who comes at it: another battle.
TEST_F(BattleRun, ASideNobodyCommandsIsFoughtByTheComputerAndTheBattleEnds) {
    std::string output;
    ASSERT_EQ(RunTool("battle test 1 1 1 --seed 1 pass", &output), 0) << output;
    const Run handed = Fight("pass", "--seed 7 --max-ticks 6000");
    ASSERT_EQ(handed.status, 0) << handed.output;
    EXPECT_TRUE(Decided(handed.output)) << handed.output;
    EXPECT_NE(handed.output.find("player\tHuman\t"), std::string::npos) << handed.output;
    const Run idle = Fight("pass", "--seed 7 --max-ticks 6000 --local-idle");
    ASSERT_EQ(idle.status, 0) << idle.output;
    // The ticks to the end tell the two battles apart.
    const auto head = [](const std::string& out) { return out.substr(0, out.find("\nhumans")); };
    EXPECT_NE(head(idle.output), head(handed.output)) << idle.output;
}

// The soak's short form: one generated battle of ten a side on two seeds,
// each fought to its end in a child run, a row a fight and the table.
TEST_F(BattleRun, TheSoakFightsEachBattleOnEachSeedAndTabulatesTheTicks) {
    std::string output;
    ASSERT_EQ(RunTool("battle soak --seeds 2 --jobs 2 --sizes 10 --only side --max-ticks 20000", &output), 0)
        << output;
    const std::vector<std::vector<std::string>> rows = ToolRows(output);
    int fights = 0;
    for (const std::vector<std::string>& row : rows) {
        if (row.empty() || row[0] != "fight") continue;
        ++fights;
        ASSERT_EQ(row.size(), 5u);
        EXPECT_EQ(row[1], "soak-side10");
        EXPECT_EQ(row[4], "1") << "decided";
    }
    EXPECT_EQ(fights, 2);
    EXPECT_NE(output.find("battle\tfights\tleast\tmean\tmost\tundecided\nsoak-side10\t2\t"), std::string::npos)
        << output;
    EXPECT_FALSE(std::filesystem::exists("soak-run0")) << "the runs' folders are cleared";
    EXPECT_EQ(RunTool("battle soak --sizes 0", &output), 2) << output;
}

// A pastoral scene judges nobody defeated and ends only when the player
// leaves it: the run names its drama, and the soak lists it apart instead
// of counting it undecided, while a battle at the cap still counts.
TEST_F(BattleRun, TheSoakListsAPastoralSceneApartAndStillCountsAnUndecidedBattle) {
    std::string output;
    ASSERT_EQ(RunTool("battle soak --seeds 1 --jobs 1 --only showcase --max-ticks 100", &output), 0) << output;
    EXPECT_NE(output.find("fight\tsoak-showcase\t1\t100\tpastoral\n"), std::string::npos) << output;
    EXPECT_NE(output.find("\nsoak-showcase\tpastoral (ends when left)\n"), std::string::npos) << output;
    ASSERT_EQ(RunTool("battle soak --seeds 1 --jobs 1 --sizes 10 --only side --max-ticks 50", &output), 1) << output;
    EXPECT_NE(output.find("fight\tsoak-side10\t1\t50\tundecided\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("pastoral"), std::string::npos) << output;
}

TEST_F(BattleRun, BadWordsAndBadFilesGetAClearMessage) {
    Write("broken.txt", "centre 1 2\nside A human\nclan C\narmy 1 2\nsoldiers 3 spoon none none\n");
    Write("Upper", "x");
    const struct {
        std::string arguments;
        int status;
        const char* message;
    } cases[] = {
        {"battle make broken.txt out", 1, "broken.txt: line 5: soldiers \"spoon\" is no weapon"},
        {"battle make missing.txt out", 1, "cannot read \"missing.txt\""},
        {"battle make corvelai/data/battle_default.txt Out", 1, "game file names are lower case"},
        {"battle run nothing", 1, "no file \"nothing\" here"},
        {"battle run Upper", 1, "lower-case name of a file in the data folder"},
        {"battle run ../dad.io", 1, "lower-case name of a file in the data folder"},
        {"battle run --seed -4 x", 2, "is no seed"},
        {"battle run --max-ticks 0 x", 2, "is no tick count"},
        {"battle run", 2, "usage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::string output;
        EXPECT_EQ(RunTool(c.arguments, &output), c.status) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
}

// A damaged data folder is refused at the start, by the game and by the
// tools alike, naming the file to mend and what is wrong with it; nothing of
// a battle is run on it.
TEST_F(BattleRun, ADamagedDataFolderIsRefusedAtTheStartNamingTheFile) {
    namespace fs = std::filesystem;
    std::string output;
    ASSERT_EQ(RunTool("battle make corvelai/data/battle_default.txt field", &output), 0) << output;
    std::string error;
    ASSERT_TRUE(testdata_DefaultDataInto("damaged", &error)) << error;
    fs::copy_file("field", "damaged/field");
    ASSERT_TRUE(Spit("damaged/close.txt", "30 close\n"));
    const std::string folder = fs::absolute("damaged").string();
    const std::string archive = Slurp("damaged/dad.io");
    ASSERT_GT(archive.size(), 100000u);
    // The game's trace is replaced only by a run that got past its archive;
    // the tuning is read after that, and its refusal is the trace's last word.
    const struct {
        const char* what;
        const char* file;
        std::string bytes;
        std::string message;
        bool traced;
    } cases[] = {
        {"an empty tuning script", "corvelai/data/aistat.txt", "",
         "The tuning script \"corvelai/data/aistat.txt\" leaves out 172 of the values a battle needs", true},
        {"an empty archive", "dad.io", "", "Could not read DAD header: \"" + folder + "/dad.io\" is empty", false},
        {"an archive cut in its header", "dad.io", archive.substr(0, 100),
         "Could not complete read of DAD header: \"" + folder +
             "/dad.io\" holds 100 bytes, fewer than the header's 304",
         false},
        {"an archive cut in its tree", "dad.io", archive.substr(0, kDadHeaderSize + 12),
         "DAD directory tree is corrupt in \"" + folder + "/dad.io\": its records run past its end at byte 316",
         false},
        {"an archive cut in its data", "dad.io", archive.substr(0, archive.size() / 2),
         "DAD directory tree is corrupt in \"" + folder + "/dad.io\": its files reach byte " +
             std::to_string(archive.size()) + ", but it ends at byte " + std::to_string(archive.size() / 2),
         false},
    };
    const std::string trace = "damaged/corvelai/data/trace.txt", lastTrace = "the last run's trace\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = std::string("damaged/") + c.file;
        // The script's scrambled twin is rewritten from whatever is read.
        const std::string whole = Slurp(path), twin = Slurp("damaged/corvelai/data/aistat.tas");
        ASSERT_TRUE(Spit(path, c.bytes));
        for (const char* command : {"battle run --max-ticks 200 field", "run close.txt"}) {
            SCOPED_TRACE(command);
            fs::remove("damaged/results");
            ASSERT_TRUE(Spit(trace, lastTrace));
            const ToolResult run = RunToolIn("damaged", command);
            EXPECT_EQ(run.status, 1) << run.output;
            EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
            EXPECT_FALSE(fs::exists("damaged/results"));
            if (std::string(command) != "run close.txt") continue;
            if (c.traced) EXPECT_NE(Slurp(trace).find("Error: " + c.message), std::string::npos);
            else EXPECT_EQ(Slurp(trace), lastTrace);
        }
        ASSERT_TRUE(Spit(path, whole));
        ASSERT_TRUE(Spit("damaged/corvelai/data/aistat.tas", twin));
    }
    fs::remove_all("damaged");
}

// A file "battle make" cannot write is named as the user gave it, with the
// system's reason, and nothing is left behind.
TEST_F(BattleRun, MakeNamesTheFileItCannotWriteAndWhy) {
    namespace fs = std::filesystem;
    // A folder standing where the side file would be written: refused to
    // anyone, root too.
    fs::create_directories("out/blocked.part");
    std::string output;
    EXPECT_EQ(RunTool("battle make corvelai/data/battle_default.txt out/blocked", &output), 1) << output;
    EXPECT_NE(output.find("glentool battle make: cannot write \"out/blocked\": Is a directory"), std::string::npos)
        << output;
    EXPECT_FALSE(fs::exists("out/blocked"));
    if (geteuid() != 0) {  // root writes in any folder
        fs::create_directories("locked");
        fs::permissions("locked", fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_EQ(RunTool("battle make corvelai/data/battle_default.txt locked/field", &output), 1) << output;
        EXPECT_NE(output.find("cannot write \"locked/field\": Permission denied"), std::string::npos) << output;
        fs::permissions("locked", fs::perms::owner_write, fs::perm_options::add);
        EXPECT_TRUE(fs::is_empty("locked"));
        fs::remove_all("locked");
    }
    fs::remove_all("out");
}

// What the set-up would refuse is refused by "battle make", naming the
// line, and no file is left under the name: a stronghold without pieces,
// more soldiers than the tables hold, a side of a leader alone.
TEST_F(BattleRun, MakeRefusesWhatTheSetUpWouldRefuseAndLeavesNoFile) {
    const std::string sides = std::string(kSkirmish);
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {sides + "site stronghold 2\n", "line 15: stronghold type 2 has no pieces to place"},
        {sides + "  soldiers 400 club none none\n", "line 15: the battle would hold 420 soldiers"},
        {sides + "  soldiers 4000 club none none\n", "would make 17 armies; a clan leads at most 6"},
        {sides + "side \"Third\" computer\n  clan \"McThird\"\n  army 136 247.1\n  leader \"Alone\" club none none\n",
         "line 15: side \"Third\" has a leader but no soldiers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Write("refused.txt", c.text);
        std::filesystem::remove("refused");
        std::string output;
        EXPECT_EQ(RunTool("battle make refused.txt refused", &output), 1) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_FALSE(std::filesystem::exists("refused"));
        EXPECT_FALSE(std::filesystem::exists("refused.part"));
    }
}

}  // namespace
