// The battle's world clock: dates rolling over months and leap years, the
// time kept exactly at its rate, the lighting steps, seasons and day phases,
// the weather cycles and strengths, and the file values it refuses.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"
#include "battle/world_clock.h"
#include "game/boot.h"
#include "testsupport/test_env.h"

namespace {

// The AI's tick count and rate as a battle has them, put back afterwards.
class WorldClock : public ::testing::Test {
protected:
    WorldClock() : savedTick(ai_kernel.tick), savedRate(ai_kernel.ticksPerSecond) {
        ai_kernel.tick = 0xFFFFFFFFu;  // as the AI's reset leaves it
        ai_kernel.ticksPerSecond = 20;
        worldClock_Reset();
    }
    ~WorldClock() override {
        ai_kernel.tick = savedTick;
        ai_kernel.ticksPerSecond = savedRate;
    }
    // n battle ticks: the clock advances, then the AI counts the tick.
    static void Ticks(uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            worldClock_Advance();
            ++ai_kernel.tick;
        }
        worldClock_Update();
    }
    static std::string Now() {
        int32_t d, m, y, h, min;
        worldClock_GetDate(&d, &m, &y);
        worldClock_GetTime(&h, &min);
        const int32_t s = static_cast<int32_t>(worldClock_GetTimeOfDay()) % 60;
        char text[64];
        snprintf(text, sizeof text, "%d/%d/%d %02d:%02d:%02d", d, m, y, h, min, s);
        return text;
    }
    uint32_t savedTick, savedRate;
    TempDataDir dir;
};

TEST_F(WorldClock, MidnightRollsTheDateOverMonthsAndLeapYears) {
    const struct {
        int32_t day, month, year;
        const char* after;
    } cases[] = {
        {28, 2, 1301, "1/3/1301 00:00:00"},  {28, 2, 1304, "29/2/1304 00:00:00"},
        {28, 2, 1300, "1/3/1300 00:00:00"},  {28, 2, 1200, "29/2/1200 00:00:00"},
        {29, 2, 1304, "1/3/1304 00:00:00"},  {31, 12, 1301, "1/1/1302 00:00:00"},
        {30, 4, 1301, "1/5/1301 00:00:00"},  {15, 6, 1301, "16/6/1301 00:00:00"},
    };
    for (const auto& c : cases) {
        worldClock_Reset();
        worldClock_SetTime(23, 59);
        worldClock_SetDate(c.day, c.month, c.year);
        Ticks(100);  // 23:59:00 + 15 s
        EXPECT_EQ(Now(), std::to_string(c.day) + "/" + std::to_string(c.month) + "/" + std::to_string(c.year) +
                             " 23:59:15");
        // From 23:59:30, 200 ticks at rate 3 and 20 a second are exactly 30 s.
        Ticks(100);
        Ticks(200);
        EXPECT_EQ(Now(), c.after) << c.day << "/" << c.month << "/" << c.year;
        EXPECT_EQ(worldClock_GetTimeOfDay(), 0.0f);
    }
}

TEST_F(WorldClock, AnHourOfBattleKeepsTheRateExactly) {
    worldClock_SetDate(12, 6, 1310);
    worldClock_SetTime(12, 0);
    Ticks(72000);  // an hour at 20 ticks a second: three hours of world time
    EXPECT_EQ(worldClock_GetTimeOfDay(), 15.0f * 3600.0f);
    EXPECT_EQ(Now(), "12/6/1310 15:00:00");
    // Late in the morning a tick's 0.15 s no longer fits a float's fraction
    // of the time, yet a battle second is still three world seconds.
    worldClock_SetTime(9, 6);
    Ticks(20);
    EXPECT_EQ(worldClock_GetTimeOfDay(), 9.0f * 3600.0f + 6.0f * 60.0f + 3.0f);
    // A new rate counts from the moment it is set.
    worldClock_SetTime(10, 0);
    Ticks(20);
    worldClock_SetRate(60.0f);
    EXPECT_EQ(worldClock_GetRate(), 60.0f);
    Ticks(20);
    EXPECT_EQ(worldClock_GetTimeOfDay(), 36000.0f + 3.0f + 60.0f);
}

TEST_F(WorldClock, TheLightingStepsEveryHalfHourAcrossMidnight) {
    worldClock_SetDate(1, 5, 1300);
    worldClock_SetTime(12, 0);
    EXPECT_EQ(worldClock_TimeOfDayStep(), 720);  // the first step counts from 0
    const struct {
        int32_t hours, minutes, step;
    } steps[] = {
        {22, 40, 640}, {23, 0, 0}, {23, 10, 30}, {23, 30, 0}, {23, 40, 30},
        {23, 50, 0}, {23, 50, 0},  // 23:50 is only ten minutes on: no step yet
    };
    for (const auto& s : steps) {
        worldClock_SetTime(s.hours, s.minutes);
        EXPECT_EQ(worldClock_TimeOfDayStep(), s.step) << s.hours << ":" << s.minutes;
    }
    worldClock_SetTime(23, 50);
    worldClock_SetTime(0, 30);
    EXPECT_EQ(worldClock_TimeOfDayStep(), 50);  // from 23:40 past midnight
    worldClock_SetTime(0, 31);
    worldClock_TimeOfDayStep();
    worldClock_SetTime(23, 50);
    worldClock_TimeOfDayStep();
    worldClock_SetTime(0, 10);
    EXPECT_EQ(worldClock_TimeOfDayStep(), 0);
    worldClock_SetTime(0, 20);
    EXPECT_EQ(worldClock_TimeOfDayStep(), 30);
}

TEST_F(WorldClock, SeasonsFollowTheDayOfTheYear) {
    const struct {
        int32_t day, month, season;
    } cases[] = {
        {27, 2, SEASON_WINTER}, {28, 2, SEASON_SPRING},  // day 59 is already spring
        {30, 5, SEASON_SPRING}, {31, 5, SEASON_SUMMER},  {30, 8, SEASON_SUMMER}, {31, 8, SEASON_AUTUMN},
        {29, 11, SEASON_AUTUMN}, {30, 11, SEASON_WINTER}, {1, 1, SEASON_WINTER},
    };
    for (const auto& c : cases) {
        worldClock_SetDate(c.day, c.month, 1300);
        EXPECT_EQ(worldClock_GetSeason(), c.season) << c.day << "/" << c.month;
    }
    // Rolling into spring changes the season too.
    worldClock_SetDate(27, 2, 1301);
    worldClock_SetTime(23, 59);
    Ticks(400);
    EXPECT_EQ(worldClock_GetSeason(), SEASON_SPRING);
}

TEST_F(WorldClock, DayPhasesOfTheShortestDay) {
    worldClock_SetDate(12, 12, 1300);  // day 347: sunrise 10:00, sunset 16:00
    EXPECT_FLOAT_EQ(worldClock_GetSunrise(), 36000.0f);
    EXPECT_FLOAT_EQ(worldClock_GetSunset(), 57600.0f);
    const struct {
        int32_t hours, minutes, phase;
    } cases[] = {
        {0, 0, DAYPHASE_NIGHT},  {8, 59, DAYPHASE_NIGHT}, {9, 0, DAYPHASE_DAWN},  {10, 59, DAYPHASE_DAWN},
        {11, 0, DAYPHASE_DAY},   {14, 59, DAYPHASE_DAY},  {15, 0, DAYPHASE_DUSK}, {16, 59, DAYPHASE_DUSK},
        {17, 0, DAYPHASE_NIGHT}, {23, 59, DAYPHASE_NIGHT},
    };
    for (const auto& c : cases) {
        worldClock_SetTime(c.hours, c.minutes);
        EXPECT_EQ(worldClock_GetDayPhase(), c.phase) << c.hours << ":" << c.minutes;
    }
    // Midsummer has no night at all.
    worldClock_SetDate(21, 6, 1300);
    worldClock_SetTime(0, 0);
    EXPECT_EQ(worldClock_GetDayPhase(), DAYPHASE_DAY);
}

TEST_F(WorldClock, FairWeatherHidesEveryCycleAndFoulWeatherShowsThemInFull) {
    worldClock_SetRainAngle(1.5707964f);
    worldClock_SetWindAngle(1.5707964f);
    worldClock_SetFogAngle(1.5707964f);
    worldClock_SetSnowValue(1.0f);
    worldClock_SetStormValue(1.0f);
    worldClock_SetGeneralAngle(0.0f);
    EXPECT_EQ(worldClock_GetGeneralFactor(), 1.0f);
    for (float s : {worldClock_GetRain(), worldClock_GetWind(), worldClock_GetFog(), worldClock_GetSnow(),
                    worldClock_GetStorm()})
        EXPECT_EQ(s, 0.0f);
    worldClock_SetGeneralAngle(3.1415927f);
    EXPECT_EQ(worldClock_GetGeneralFactor(), 0.0f);
    EXPECT_FLOAT_EQ(worldClock_GetRain(), 0.5f);
    EXPECT_FLOAT_EQ(worldClock_GetWind(), 1.0f);
    EXPECT_FLOAT_EQ(worldClock_GetFog(), 0.5f);
    EXPECT_FLOAT_EQ(worldClock_GetSnow(), 0.5f);
    EXPECT_EQ(worldClock_GetStorm(), 1.0f);  // lightning wants exactly 1
    // Negative halves of the cycles give no weather.
    worldClock_SetRainAngle(4.7f);
    worldClock_SetSnowValue(-1.0f);
    EXPECT_EQ(worldClock_GetRain(), 0.0f);
    EXPECT_EQ(worldClock_GetSnow(), 0.0f);
}

TEST_F(WorldClock, EveryTickTurnsTheCyclesByASixtiethOfTheirRatesWithinATurn) {
    worldClock_SetGeneralRate(6.0f);
    worldClock_SetRainRate(60.0f);
    worldClock_SetWindRate(-60.0f);
    worldClock_SetSnowRate(3.0f);
    worldClock_SetFogRate(0.0f);
    worldClock_SetStormRate(120.0f);
    EXPECT_EQ(worldClock_GetGeneralRate(), 6.0f);
    EXPECT_EQ(worldClock_GetRainRate(), 60.0f);
    EXPECT_EQ(worldClock_GetWindRate(), -60.0f);
    EXPECT_EQ(worldClock_GetSnowRate(), 3.0f);
    EXPECT_EQ(worldClock_GetFogRate(), 0.0f);
    EXPECT_EQ(worldClock_GetStormRate(), 120.0f);
    worldClock_SetGeneralAngle(3.1415927f - 0.1f);
    worldClock_SetStormValue(0.0f);
    worldClock_Advance();
    EXPECT_NEAR(worldClock_GetGeneralFactor(), 0.0f, 1e-6f);  // turned by 0.1 to pi
    EXPECT_NEAR(worldClock_GetRain(), 0.5f * std::sin(1.0f), 1e-5f);
    EXPECT_NEAR(worldClock_GetWind(), 0.0f, 1e-6f);  // -1 wrapped to 2 pi - 1: a negative sine
    EXPECT_NEAR(worldClock_GetSnow(), 0.5f * 0.05f, 1e-6f);
    EXPECT_NEAR(worldClock_GetStorm(), 2.0f, 1e-5f);
    for (int i = 0; i < 6; ++i) worldClock_Advance();
    EXPECT_NEAR(worldClock_GetRain(), 0.5f * std::sin(7.0f - 6.2831853f), 1e-4f);  // wrapped past a turn
    EXPECT_NEAR(worldClock_GetStorm(), 14.0f - 2.0f * 6.2831853f, 1e-4f);
}

TEST_F(WorldClock, ResetKeepsTheGeneralAndStormCyclesAndTheRates) {
    worldClock_SetGeneralAngle(3.1415927f);
    worldClock_SetStormValue(1.0f);
    worldClock_SetRainAngle(1.5707964f);
    worldClock_SetRainRate(5.0f);
    worldClock_SetRate(10.0f);
    worldClock_Reset();
    EXPECT_EQ(worldClock_GetStorm(), 1.0f);
    EXPECT_EQ(worldClock_GetRain(), 0.0f);
    EXPECT_EQ(worldClock_GetRainRate(), 5.0f);
    EXPECT_EQ(worldClock_GetRate(), 3.0f);
    EXPECT_EQ(Now(), "1/1/1300 00:00:00");
}

TEST_F(WorldClock, DatesAndTimesOutsideTheirRangesAreRefused) {
    EXPECT_FATAL(worldClock_SetDate(1, 0, 1300), "World date");
    EXPECT_FATAL(worldClock_SetDate(1, 13, 1300), "month 1-12");
    EXPECT_FATAL(worldClock_SetDate(0, 5, 1300), "day 1-31");
    EXPECT_FATAL(worldClock_SetDate(32, 5, 1300), "World date");
    EXPECT_FATAL(worldClock_SetTime(24, 0), "World time");
    EXPECT_FATAL(worldClock_SetTime(-1, 0), "hours 0-23");
    EXPECT_FATAL(worldClock_SetTime(12, 60), "minutes 0-59");
    worldClock_SetDate(31, 12, 1300);
    worldClock_SetTime(23, 59);
    EXPECT_EQ(Now(), "31/12/1300 23:59:00");
}

TEST_F(WorldClock, WorldTracingIsAScriptKeywordOfTheBoot) {
    boot_RegisterAll();
    ASSERT_NE(aiScript_FindKeywordByName("World_Tracing"), nullptr);
    const int32_t saved = gWorldTracing;
    CScript script;
    const std::string text = "World_Tracing(1);";
    script.ExecuteText("test", text.data(), text.size());
    EXPECT_EQ(gWorldTracing, 1);
    worldClock_SetDate(31, 1, 1300);
    worldClock_SetTime(23, 59);
    Ticks(400);
    gWorldTracing = saved;
    bool traced = false;
    for (const std::string& line : dir.TraceLines()) traced = traced || line.find("World: day 1/2/1300") != std::string::npos;
    EXPECT_TRUE(traced);
}

}  // namespace
