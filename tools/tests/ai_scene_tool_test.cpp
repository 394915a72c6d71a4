// "glentool ai scene": a built-in battle told tick by tick in the built
// data folder: the duel closes, trades blows and ends in a death, the same
// way on every run of the same seed; frames from above; with the engine's
// characters, instances that glide between ticks; a wrong scene name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

class AiSceneTool : public BuiltDataTest {};

// The value of a labelled cell ("name=value") of a row, or "".
std::string Cell(const std::vector<std::string>& row, const std::string& name) {
    for (const std::string& cell : row)
        if (cell.rfind(name + "=", 0) == 0) return cell.substr(name.size() + 1);
    return "";
}

TEST_F(AiSceneTool, TheDuelClosesTradesBlowsAndEndsInADeathTheSameWayEveryRun) {
    std::string out;
    ASSERT_EQ(RunTool("ai scene duel --seed 3 --every 20", &out), 0) << out;
    const auto rows = ToolRows(out);
    float firstGap = -1.0f, lastGap = -1.0f;
    float x[2] = {0.0f, 0.0f};
    int humanLines = 0, blows = 0, deaths = 0, hits = 0, sounds = 0;
    std::string endSide;
    for (const auto& r : rows) {
        ASSERT_FALSE(r.empty());
        if (r[0] == "human") {
            ASSERT_GE(r.size(), 12u);
            ++humanLines;
            for (const char* label : {"side", "x", "y", "heading", "health", "state", "flags", "opponent", "agent",
                                      "member"})
                EXPECT_NE(Cell(r, label), "") << label;
            x[std::stoi(r[1]) & 1] = std::stof(Cell(r, "x"));
            if (r[1] == "1") {
                lastGap = x[1] - x[0];
                if (firstGap < 0.0f) firstGap = lastGap;
            }
        } else if (r[0] == "event") {
            ASSERT_GE(r.size(), 3u);
            if (r[2] == "action") {
                const unsigned code = unsigned(std::stoul(Cell(r, "code"), nullptr, 16)) & 0xFFu;
                blows += code == 33 || code == 40 || code == 34 || code == 41 || code == 39 || code == 32;
            }
            deaths += r[2] == "death";
            hits += r[2] == "hit";
            sounds += r[2] == "sound";
        } else if (r[0] == "end") {
            endSide = Cell(r, "side");
        }
    }
    EXPECT_GT(humanLines, 2);
    // They closed: the gap of the first printed tick shrank.
    EXPECT_LT(lastGap, firstGap - 1.0f);
    EXPECT_GT(blows, 2);
    EXPECT_GT(hits, 1);
    EXPECT_GT(sounds, 0);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(endSide == "0" || endSide == "1") << endSide;

    std::string again;
    ASSERT_EQ(RunTool("ai scene duel --seed 3 --every 20", &again), 0);
    EXPECT_EQ(again, out);
}

TEST_F(AiSceneTool, FramesFromAboveOnePerPrintedTick) {
    const std::string frames = std::string(gDir->Path()) + "/frames";
    std::filesystem::create_directories(frames);
    std::string out;
    ASSERT_EQ(RunTool("ai scene archers --ticks 40 --every 20 --png " + frames, &out), 0) << out;
    // The first tick is 0: every 20th from it, and the last run.
    for (const char* name : {"/tick_00000.png", "/tick_00020.png", "/tick_00039.png"}) {
        const std::string bytes = Slurp(frames + name);
        EXPECT_EQ(PngSize(bytes), (std::pair<uint32_t, uint32_t>{480, 480})) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(frames + "/tick_00010.png"));
}

// A scene with an end of its own stops there: the catapult's post falls,
// the last printed tick tells it, and the frame of that tick is drawn.
TEST_F(AiSceneTool, TheCatapultSceneStopsWhenThePostFalls) {
    const std::string frames = std::string(gDir->Path()) + "/siege";
    std::filesystem::create_directories(frames);
    std::string out;
    ASSERT_EQ(RunTool("ai scene siege-catapult --seed 7 --ticks 12000 --every 200 --png " + frames, &out), 0) << out;
    const size_t end = out.rfind("end\t");
    ASSERT_NE(end, std::string::npos) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    unsigned tick = 0;
    char how[16] = {};
    ASSERT_EQ(std::sscanf(out.c_str() + end, "end\t%u\t%15s", &tick, how), 2);
    EXPECT_STREQ(how, "scene");
    EXPECT_NE(out.find("\tcollapse\tbuilding="), std::string::npos);
    char last[32];
    std::snprintf(last, sizeof last, "/tick_%05u.png", tick);
    EXPECT_EQ(PngSize(Slurp(frames + last)), (std::pair<uint32_t, uint32_t>{480, 480})) << last;
}

TEST_F(AiSceneTool, InThreeDTheInstancesGlideBetweenTicksAndCatchUpWithTheirHumans) {
    std::string out;
    ASSERT_EQ(RunTool("ai scene duel --3d --ticks 30 --every 1", &out), 0) << out;
    // Per character, the x of its instance frame by frame and of its human.
    std::map<std::string, std::vector<float>> instance, human;
    int frames = 0;
    for (const auto& r : ToolRows(out)) {
        if (r.empty() || r[0] != "frame") continue;
        ASSERT_EQ(r.size(), 7u);
        ++frames;
        instance[Cell(r, "character")].push_back(std::stof(Cell(r, "x")));
        human[Cell(r, "character")].push_back(std::stof(Cell(r, "actor_x")));
    }
    // Three frames a tick for each of the two swordsmen.
    EXPECT_EQ(frames, 30 * 3 * 2);
    ASSERT_EQ(instance.size(), 2u);
    for (const auto& [character, xs] : instance) {
        // Within some tick the three frames stand at three places: the
        // instance moves between ticks rather than jump at each.
        bool glides = false;
        for (size_t i = 0; i + 2 < xs.size(); i += 3) glides |= xs[i] != xs[i + 1] && xs[i + 1] != xs[i + 2];
        EXPECT_TRUE(glides) << character;
        // The instance lags its human, never leads it away.
        const std::vector<float>& hs = human[character];
        EXPECT_LT(std::fabs(xs.back() - hs.back()), std::fabs(xs.front() - hs.back()) + 1e-3f) << character;
    }
}

// Every scene of caravans, raids and the door runs; a line typed with
// --type before a tick is the local player's, and each code it carries is
// confirmed by an event.
TEST_F(AiSceneTool, TheCaravanRaidAndDoorScenesRunAndTypedCodesConfirm) {
    for (const char* scene : {"caravan", "worry1", "worry2", "worry3", "enter"}) {
        SCOPED_TRACE(scene);
        std::string out;
        ASSERT_EQ(RunTool(std::string("ai scene ") + scene +
                              " --seed 3 --ticks 40 --every 20 --type 5:OmbraLintozeck --type '9:copper fox'"
                              " --type '12:copper fox '",
                          &out),
                  0)
            << out;
        EXPECT_NE(out.find("\tcheat\ttext=AI CHEATS ENABLED\n"), std::string::npos) << out.substr(0, 3000);
        // The whole line must match: the second "copper fox" has a space more.
        size_t transferred = 0;
        for (size_t at = out.find("text=ALL RESOURCES TRANSFERRED"); at != std::string::npos;
             at = out.find("text=ALL RESOURCES TRANSFERRED", at + 1))
            ++transferred;
        EXPECT_EQ(transferred, 1u);
    }
    std::string out;
    EXPECT_EQ(RunTool("ai scene caravan --type pelmark", &out), 2) << out;
    EXPECT_EQ(RunTool("ai scene caravan --type 0:pelmark", &out), 2) << out;
}

TEST_F(AiSceneTool, AnUnknownSceneOrOptionIsRefusedWithTheList) {
    for (const char* words : {"ai scene nowhere", "ai scene duel --ticks 0", "ai scene duel --speed 3", "ai scene",
                              "ai scene duel --to 12", "ai scene duel --to 12,x", "ai scene duel --to 300,4",
                              "ai scene duel --heading 4096", "ai scene duel --members 0"}) {
        SCOPED_TRACE(words);
        std::string out;
        EXPECT_EQ(RunTool(words, &out), 2);
        EXPECT_NE(out.find("duel"), std::string::npos);
        EXPECT_NE(out.find("archers"), std::string::npos);
    }
}

}  // namespace
