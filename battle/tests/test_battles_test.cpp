// The built-in test battles: the menu on the screen and its keys (a choice
// on release, Escape the default, the window closed), the menu's values, and
// what the writers put into the game file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/runtime/ai_math.h"
#include "battle/test_battle_blocks.h"
#include "battle/test_battles.h"
#include "battle/world_clock.h"
#include "kernel/game_blocks.h"
#include "kernel/game_file.h"
#include "platform/display/display.h"
#include "platform/host/headless.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/host/window.h"
#include "testsupport/test_env.h"

namespace {

class TestBattles : public ::testing::Test {
protected:
    TestBattles() {
        display_StartHeadless(800, 600);
        gInput.Init();
        std::memset(keyState, 0, sizeof keyState);
        // The menu's reads are in the first pass.
        host_BeginPass();
        aiMath_SeedRandom(7.0f);
    }
    ~TestBattles() override {
        gameFile_Reset();
        gInput.Destroy();
        std::memset(keyState, 0, sizeof keyState);
        gDisplay.Destroy();
        host_Shutdown();
        win_Reset();
    }
    // Read steps of the menu's pass, one a keyboard read after the first.
    static void Steps(std::initializer_list<HeadlessEvent> events) {
        for (const HeadlessEvent& e : events) hostHeadless_Step(0, e);
    }
    static HeadlessEvent Down(int key) { return {HEADLESS_KEY_DOWN, key}; }
    static HeadlessEvent Up(int key) { return {HEADLESS_KEY_UP, key}; }
    // A read that changes nothing: the key held stays held.
    static HeadlessEvent Nothing() { return {HEADLESS_CLOCK, 0}; }

    // Every block of T's code in the game file.
    template <typename T> static std::vector<T> Blocks(const char* file) {
        gameFile_OpenRead(file);
        std::vector<T> found;
        T block;
        while (block_Find(&block)) found.push_back(block);
        gameFile_Close();
        return found;
    }
    static void WriteScenario(int32_t scenario, int32_t month, int32_t weather) {
        gameFile_OpenWrite("written", "test");
        testBattle_Write(scenario, 30, 6, 2, month, 1325, weather);
        gameFile_Close();
    }

    TempDataDir mDir;
};

TEST_F(TestBattles, TheMenuIsItsLinesTwentyPixelsApartOnAClearedScreen) {
    std::memset(gBackSurface->pixels, 0x5A, size_t(gBackSurface->pitch) * gBackSurface->height);
    Steps({Down(KEY_ESCAPE), Up(KEY_ESCAPE)});
    TestBattleChoice choice{};
    ASSERT_TRUE(testBattle_Menu(&choice));
    int width = 0, height = 0;
    bool is555 = false;
    const std::vector<uint16_t>& shown = hostHeadless_Front(&width, &height, &is555);
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    auto inkInRows = [&](int from, int to) {
        int ink = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < width; ++x) ink += shown[size_t(y) * size_t(width) + size_t(x)] != 0;
        return ink;
    };
    int32_t count = 0;
    const char* const* lines = testBattle_MenuLines(0, &count);
    ASSERT_EQ(count, 8);
    EXPECT_STREQ(lines[3], " 3. Village Raid: Steal stuff and burn other stuff");
    EXPECT_STREQ(lines[4], " 4. Castle siege: Hurt things with big rocks.");
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(inkInRows(i * 20 + 1, i * 20 + 8), 0);
        EXPECT_EQ(inkInRows(i * 20 + 9, i * 20 + 20), 0);
    }
    // Cleared, not drawn over what was there.
    EXPECT_EQ(inkInRows(count * 20, height), 0);
}

TEST_F(TestBattles, EscapeAtTheScenariosChoosesTheDefaultWithoutAskingMore) {
    Steps({Down(KEY_ESCAPE), Up(KEY_ESCAPE), Down(KEY_1), Up(KEY_1)});
    TestBattleChoice choice{};
    ASSERT_TRUE(testBattle_Menu(&choice));
    EXPECT_EQ(choice.scenario, -1);
    int width = 0, height = 0;
    bool is555 = false;
    const std::vector<uint16_t>& shown = hostHeadless_Front(&width, &height, &is555);
    int ink = 0;
    for (int x = 0; x < width; ++x) ink += shown[size_t(7 * 20 + 4) * size_t(width) + size_t(x)] != 0;
    EXPECT_GT(ink, 0) << "the last picture is the scenario menu's eight lines";
}

// Started full screen on a 1024 x 768 desktop whose display leaves the
// 800 x 600 window as it is, with the boot's desktop mode made while the
// window still reported the desktop's size: the menu's pages are the 800 x
// 600 screen all the same, its lines where they belong, not a 1024 x 768
// picture that the window would show squeezed.
TEST_F(TestBattles, TheMenuDrawsOnItsOwnScreenWhateverSizeTheWindowFirstReported) {
    gInput.Destroy();
    gDisplay.Destroy();
    host_Shutdown();
    ASSERT_TRUE(host_Init(HOST_HEADLESS));
    hostHeadless_SetDesktop({1024, 768, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0});
    hostHeadless_RefuseFullscreen(true);
    ASSERT_TRUE(host_OpenWindow("Glenmorven", 800, 600, true));
    display_StartHeadless(1024, 768);
    gDisplay.SetModeIndex(0);
    gInput.Init();
    host_BeginPass();
    Steps({Down(KEY_1), Up(KEY_1), Down(KEY_2), Up(KEY_2), Down(KEY_1), Up(KEY_1)});
    TestBattleChoice choice{};
    ASSERT_TRUE(testBattle_Menu(&choice));
    EXPECT_EQ(choice.hours, 12);
    int width = 0, height = 0;
    bool is555 = false;
    const std::vector<uint16_t>& shown = hostHeadless_Front(&width, &height, &is555);
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    // The weather page's five lines, twenty pixels apart from the top.
    for (int line = 0; line < 6; ++line) {
        int ink = 0;
        for (int y = line * 20 + 1; y < line * 20 + 8; ++y)
            for (int x = 0; x < width; ++x) ink += shown[size_t(y) * size_t(width) + size_t(x)] != 0;
        EXPECT_EQ(ink > 0, line < 5) << "line " << line;
    }
}

TEST_F(TestBattles, AChoiceWaitsForTheKeysRelease) {
    // Key 3 held at the time of day does not also answer the weather.
    Steps({Down(KEY_1), Up(KEY_1), Down(KEY_3), Nothing(), Nothing(), Nothing(), Up(KEY_3), Down(KEY_2), Up(KEY_2)});
    TestBattleChoice choice{};
    ASSERT_TRUE(testBattle_Menu(&choice));
    EXPECT_EQ(choice.scenario, 0);
    EXPECT_EQ(choice.hours, 18);
    EXPECT_EQ(choice.weather, 1);
    EXPECT_EQ(choice.month, 9);
}

TEST_F(TestBattles, ClosingTheWindowAtTheMenuWritesNothing) {
    Steps({Down(KEY_2), Up(KEY_2), {HEADLESS_CLOSE}});
    EXPECT_FALSE(testBattle_Run());
    EXPECT_FALSE(std::filesystem::exists(mDir.HostPath("Dummy")));
    EXPECT_FALSE(gGameFile.mFile.IsOpen());
}

TEST_F(TestBattles, TheMenusKeysGiveTheirTimesMonthsAndWeathers) {
    const struct {
        int32_t timeKey, weatherKey, hours, month, weather;
    } cases[] = {{1, 1, 6, 6, 0}, {2, 2, 12, 9, 1}, {3, 3, 18, 12, 3}, {4, 4, 0, 3, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeKey);
        const TestBattleChoice v = testBattle_MenuValues(5, c.timeKey, c.weatherKey);
        EXPECT_EQ(v.scenario, 4);
        EXPECT_EQ(v.hours, c.hours);
        EXPECT_EQ(v.month, c.month);
        EXPECT_EQ(v.weather, c.weather);
        EXPECT_EQ(v.minutes, 0);
        EXPECT_EQ(v.day, 1);
        EXPECT_EQ(v.year, 1325);
    }
}

TEST_F(TestBattles, TheScenariosWriteJuneAndTheirWeatherWords) {
    const struct {
        int32_t weather, month;
        float wind, rain, fog, storm, snow;
    } cases[] = {
        {0, 6, 0.1f, 0, 0, 0, 0},       {1, 6, 0.3f, 0.7f, 0.1f, 0.1f, 0}, {2, 6, 0.8f, 0, 0, 0, 0},
        {3, 6, 0.9f, 1.0f, 0, 0.6f, 0}, {4, 12, 0.2f, 0, 0.4f, 0, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weather);
        WriteScenario(0, 3, c.weather);  // the menu's month 3 (snow) is not what is written
        const std::vector<WorldBlock> worlds = Blocks<WorldBlock>("written");
        ASSERT_EQ(worlds.size(), 1u);
        const WorldBlock& w = worlds[0];
        EXPECT_EQ(w.month, c.month);
        EXPECT_EQ(w.hours, 6);
        EXPECT_EQ(w.minutes, 30);
        EXPECT_EQ(w.day, 2);
        EXPECT_EQ(w.year, 1325);
        EXPECT_FLOAT_EQ(w.windAngle, c.wind);
        EXPECT_FLOAT_EQ(w.rainAngle, c.rain);
        EXPECT_FLOAT_EQ(w.fogAngle, c.fog);
        EXPECT_FLOAT_EQ(w.stormValue, c.storm);
        EXPECT_FLOAT_EQ(w.snowValue, c.snow);
        const float rates[] = {w.weatherRate, w.rainRate, w.windRate, w.snowRate, w.fogRate, w.stormRate};
        for (float r : rates) EXPECT_EQ(r, 0.0f);
        // Fine weather is settled; any other is unsettled, so that its words
        // act: the battle's clock rains where rain was chosen and snows where
        // snow was.
        EXPECT_FLOAT_EQ(w.weatherAngle, c.weather == 0 ? 0.0f : 3.14159265f);
        worldClock_SetGeneralAngle(w.weatherAngle);
        worldClock_SetRainAngle(w.rainAngle);
        worldClock_SetSnowValue(w.snowValue);
        EXPECT_EQ(worldClock_GetRain() > 0.0f, c.rain > 0.0f);
        EXPECT_EQ(worldClock_GetSnow() > worldClock_GetRain(), c.snow > 0.0f);
    }
    worldClock_SetGeneralAngle(0.0f);
    worldClock_SetRainAngle(0.0f);
    worldClock_SetSnowValue(0.0f);
}

TEST_F(TestBattles, TheTourTakesTheMonthGivenFineWeatherAndBuildsNothing) {
    WriteScenario(6, 9, 3);
    const std::vector<WorldBlock> worlds = Blocks<WorldBlock>("written");
    ASSERT_EQ(worlds.size(), 1u);
    EXPECT_EQ(worlds[0].month, 9);
    EXPECT_FLOAT_EQ(worlds[0].windAngle, 0.1f);
    EXPECT_FLOAT_EQ(worlds[0].rainAngle, 0.0f);
    EXPECT_EQ(Blocks<BuildingBlock>("written").size(), 40u);
    EXPECT_TRUE(Blocks<VillageBlock>("written").empty());
}

TEST_F(TestBattles, HoldThePassFieldsTenUnitsAgainstSevenOfThree) {
    WriteScenario(0, 6, 0);
    const std::vector<GameBlock> game = Blocks<GameBlock>("written");
    ASSERT_EQ(game.size(), 1u);
    EXPECT_EQ(game[0].drama, DRAMA_BATTLE);
    std::vector<std::string> players, clans;
    for (const PlayerBlock& p : Blocks<PlayerBlock>("written")) players.push_back(p.name);
    for (const ClanBlock& c : Blocks<ClanBlock>("written")) clans.push_back(c.name);
    EXPECT_EQ(players, (std::vector<std::string>{"Human", "Computer 1"}));
    EXPECT_EQ(clans, (std::vector<std::string>{"McHuman", "English"}));
    const std::vector<MapBlock> map = Blocks<MapBlock>("written");
    ASSERT_EQ(map.size(), 1u);
    EXPECT_FLOAT_EQ(map[0].centreX, 135.8f);
    EXPECT_FLOAT_EQ(map[0].centreZ, 176.9f);
    EXPECT_EQ(map[0].baseBlock, 1);
    std::vector<int32_t> slots[3];
    for (const UnitBlock& u : Blocks<UnitBlock>("written")) {
        ASSERT_TRUE(u.army == 1 || u.army == 2);
        slots[u.army].push_back(u.slot);
        EXPECT_TRUE(u.army == 2 ? u.soldiers == 3 : u.soldiers == 3 || u.soldiers == 6);
        EXPECT_FLOAT_EQ(u.tuning[2], 1.0f);
        EXPECT_FLOAT_EQ(u.tuning[3], 0.75f);
    }
    EXPECT_EQ(slots[1], (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(slots[2], (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    const std::vector<LeaderBlock> leaders = Blocks<LeaderBlock>("written");
    ASSERT_EQ(leaders.size(), 2u);
    EXPECT_EQ(leaders[1].mounted, 1);
    for (const LeaderBlock& l : leaders) {
        for (float a : l.abilities) EXPECT_FLOAT_EQ(a, 0.5f);
        for (float t : l.tuning) EXPECT_FLOAT_EQ(t, 0.5f);
    }
}

// Each of the town's first 23 buildings draws its type and then whether it
// stands, in that order whichever compiler built the writer, so that two
// builds write the same town for one seed; the 30 cottages after them draw
// their types only and all stand.
TEST_F(TestBattles, TownDefenceDrawsEachBuildingsTypeBeforeWhetherItStands) {
    aiMath_SeedRandom(11.0f);
    WriteScenario(5, 6, 0);
    const std::vector<BuildingBlock> buildings = Blocks<BuildingBlock>("written");
    ASSERT_EQ(buildings.size(), 53u);
    aiMath_SeedRandom(11.0f);
    int standing = 0;
    for (int32_t i = 0; i < 53; ++i) {
        SCOPED_TRACE(i);
        const int32_t type = i < 8 ? 6 + tbWrite_Draw(3) : i < 23 ? 4 + tbWrite_Draw(2) : 1 + tbWrite_Draw(3);
        const int32_t built = i < 23 ? int32_t(aiMath_Random(1.0f) < 0.8f) : 1;
        EXPECT_EQ(buildings[size_t(i)].id, i);
        EXPECT_EQ(buildings[size_t(i)].modelType, type);
        EXPECT_EQ(buildings[size_t(i)].built, built);
        standing += i < 23 ? built : 0;
    }
    // The seed gives a town with work still going on, so both draws show.
    EXPECT_GT(standing, 0);
    EXPECT_LT(standing, 23);
}

TEST_F(TestBattles, AnyOtherScenarioIsFatal) {
    gameFile_OpenWrite("written", "test");
    for (int32_t scenario : {-1, 7, 100})
        EXPECT_FATAL(testBattle_Write(scenario, 0, 12, 1, 6, 1325, 0), "Unknown scenario type.");
}

}  // namespace
