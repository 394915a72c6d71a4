// The economy forecast: its steps, shortages and their causes, that it
// leaves the stores alone, and the goods of the day.
#include <cstring>
#include <string>
#include <vector>

#include "strategy/sim/calendar.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/eco_crafts.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/eco_horizon.h"
#include "strategy/sim/eco_production.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/start_tables.h"
#include "strategy/sim/tests/world_fixture.h"

namespace {

constexpr float kUnset = -12345.0f;

class Forecast : public StratWorld {
protected:
    void SetUp() override {
        StratWorld::SetUp();
        mCalendar = gCalendar;
        gCalendar.dayOfYear = 10.0f;
        gCalendar.newDay = 0;
        gStrat.graphHorizon = 365;
        eco_SetForecastHorizon(365);
        loc_InitTroopTypes();
        mL = AddLocation("Fore", 1, 0, 0, 365);  // eats 1 food a day
        for (int16_t& j : mL->jobs) j = 0;
        mL->jobs[JOB_IDLE] = 365;
        mL->updatePeriod = 1;
        // Plenty of everything that is used up by itself.
        mL->foodTotal = mL->stock17 = 10000.0f;
        mL->stock14 = 10000.0f;
        mL->stock0 = 10000.0f;
    }
    void TearDown() override {
        gCalendar = mCalendar;
        eco_SetForecastHorizon(365);
    }

    // The day offsets whose curve entry the run wrote.
    std::vector<int> StepDays(int series) {
        eco_StartForecast(mL);
        for (int d = 1; d < FORECAST_CURVE_DAYS; ++d) gEcoForecast.curves[series][d] = kUnset;
        eco_ZeroShortages(mL);
        eco_RunForecast(mL);
        std::vector<int> days;
        for (int d = 1; d < FORECAST_CURVE_DAYS; ++d)
            if (gEcoForecast.curves[series][d] != kUnset) days.push_back(d);
        return days;
    }

    calendar_State mCalendar;
    loc_eco* mL = nullptr;
};

TEST_F(Forecast, StepsCoverTheHorizonInPeriods) {
    struct Case {
        int period, horizon, steps, last;
    } cases[] = {
        {30, 365, 13, 361},
        {1, 365, 365, 365},
        {30, 5, 1, 1},
        {1, 5, 5, 5},
    };
    for (const Case& c : cases) {
        mL->updatePeriod = int16_t(c.period);
        eco_SetForecastHorizon(c.horizon);
        const std::vector<int> days = StepDays(SERIES_FOOD);
        ASSERT_EQ(int(days.size()), c.steps) << c.period << " " << c.horizon;
        EXPECT_EQ(days.front(), 1);
        EXPECT_EQ(days.back(), c.last);
        for (size_t i = 1; i < days.size(); ++i) EXPECT_EQ(days[i] - days[i - 1], c.period);
        // Every step eats its period's food.
        EXPECT_NEAR(gEcoForecast.curves[SERIES_FOOD][c.last], -float(c.steps * c.period), 1e-2f);
        EXPECT_NEAR(gEcoForecast.consumed[SERIES_FOOD], float(c.steps * c.period), 1e-2f);
    }
}

// Entry 0 of every curve ends as the values the last step started from:
// those a forecast one step shorter ends with.
TEST_F(Forecast, EntryZeroHoldsTheValuesTheLastStepStartedFrom) {
    mL->stock10 = 40.0f;  // bakers and tailors at work, so more than the food moves
    mL->stock8 = 30.0f;
    mL->stock9 = 50.0f;
    mL->bakerRecipe = 1;
    eco_SetRationFactors(mL);
    mL->jobs[JOB_BAKERS] = 3;
    mL->jobs[JOB_TAILORS] = 2;
    mL->jobs[JOB_IDLE] = 360;
    struct Case {
        int period, horizon, shorter;
    } cases[] = {
        {30, 365, 331},
        {1, 365, 364},
        {30, 31, 5},
        {1, 10, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.horizon);
        mL->updatePeriod = int16_t(c.period);
        eco_SetForecastHorizon(c.shorter);
        eco_RefreshForecast(mL);
        float ended[FORECAST_SERIES_COUNT];
        std::memcpy(ended, gEcoForecast.running, sizeof ended);
        eco_SetForecastHorizon(c.horizon);
        eco_RefreshForecast(mL);
        for (int s = 0; s < FORECAST_SERIES_COUNT; ++s) EXPECT_EQ(gEcoForecast.curves[s][0], ended[s]) << s;
        // The last step moved the stores on from there.
        EXPECT_NE(gEcoForecast.running[SERIES_FOOD], ended[SERIES_FOOD]);
    }
}

TEST_F(Forecast, AStoreThatNeverRunsShortKeepsNoShortage) {
    eco_RefreshForecast(mL);
    for (int s = 0; s < FORECAST_SERIES_COUNT; ++s) {
        EXPECT_EQ(mL->shortages[s].firstDay, 0) << s;
        EXPECT_EQ(mL->shortages[s].amount, 0.0f) << s;
        EXPECT_EQ(mL->shortages[s].cause, 0) << s;
    }
    EXPECT_NEAR(gEcoForecast.lowest[SERIES_FOOD], 10000.0f - 365.0f, 1e-2f);
    EXPECT_EQ(gEcoForecast.lowestDay[SERIES_FOOD], 365);
}

// The lowest value is the first step's that reached it: a store that then
// stays level keeps that day, one that never falls below the start of the
// lowest values keeps those.
TEST_F(Forecast, EachSeriesKeepsTheFirstDayOfItsLowestValue) {
    mL->stock1 = 50.0f;     // stone: nothing uses it
    mL->stock2 = 0.0f;      // ore: none, never
    mL->stock4 = 20000.0f;  // above the lowest values' start
    struct Case {
        const char* name;
        int series;
        float lowest;
        int16_t day;
    } cases[] = {
        {"level from the start", SERIES_STONE, 50.0f, 1},
        {"nothing at all", SERIES_ORE, 0.0f, 1},
        {"never below the start of the lowest", SERIES_QUARRY_SECOND, FORECAST_LOWEST_START, 10000},
        {"falling every step", SERIES_FOOD, 10000.0f - 365.0f, 365},
    };
    eco_RefreshForecast(mL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gEcoForecast.lowestDay[c.series], c.day);
        if (c.series == SERIES_FOOD) {
            EXPECT_NEAR(gEcoForecast.lowest[c.series], c.lowest, 1e-2f);
            continue;
        }
        float lowest = gEcoForecast.lowest[c.series];
        EXPECT_EQ(std::memcmp(&lowest, &c.lowest, sizeof lowest), 0) << lowest;
        EXPECT_EQ(gEcoForecast.curves[c.series][365], 0.0f);
    }
}

// Each step wears the clothing and burns the firewood of its own days and
// people, forecast after forecast: whatever changed since the last one (the
// people, the day, the step's length, the horizon) is seen.
TEST_F(Forecast, ClothingAndFirewoodFollowThePeopleAndTheDayOfEachForecast) {
    struct Case {
        const char* name;
        float population, dayOfYear;
        int period, horizon;
    } cases[] = {
        {"a first forecast", 365.0f, 10.0f, 1, 365},
        {"the same again", 365.0f, 10.0f, 1, 365},
        {"more people", 500.0f, 10.0f, 1, 365},
        {"a day on", 500.0f, 11.0f, 1, 365},
        {"a part of a day on", 500.0f, 11.5f, 1, 365},
        {"steps of 30 days", 500.0f, 11.5f, 30, 365},
        {"a shorter horizon", 500.0f, 11.5f, 30, 200},
        {"back to the first", 365.0f, 10.0f, 1, 365},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mL->population = c.population;
        gCalendar.dayOfYear = c.dayOfYear;
        mL->updatePeriod = int16_t(c.period);
        eco_SetForecastHorizon(c.horizon);
        eco_RefreshForecast(mL);
        float clothing = 0.0f, firewood = 0.0f;
        for (int b = 1; b <= c.horizon; b += c.period) {
            clothing += eco_ClothingWear(mL, b - 1, c.period);
            firewood += eco_FirewoodNeed(mL, b - 1, 1);
        }
        EXPECT_EQ(gEcoForecast.consumed[SERIES_CLOTHING], clothing);
        EXPECT_EQ(gEcoForecast.consumed[SERIES_TIMBER], firewood);
    }
}

TEST_F(Forecast, FoodShortageNamesTheFirstMissingInput) {
    struct Case {
        float s10, s12, s13, s11;
        int cause;
    } cases[] = {
        {0, 0, 0, 0, 1}, {5, 0, 0, 0, 2}, {5, 5, 0.5f, 0, 3}, {5, 5, 5, 0.9f, 4}, {5, 5, 5, 5, 5},
    };
    for (const Case& c : cases) {
        mL->foodTotal = mL->stock17 = 0.5f;
        mL->stock10 = c.s10;
        mL->stock12 = c.s12;
        mL->stock13 = c.s13;
        mL->stock11 = c.s11;
        eco_RefreshForecast(mL);
        const loc_Shortage& food = mL->shortages[SERIES_FOOD];
        EXPECT_EQ(food.firstDay, 1) << c.cause;
        EXPECT_EQ(food.cause, c.cause);
        EXPECT_NEAR(food.amount, 364.5f, 1e-2f);  // - the lowest, after the last day
    }
}

TEST_F(Forecast, AShortageKeepsItsFirstMark) {
    eco_StartForecast(mL);
    eco_ZeroShortages(mL);
    gEcoForecast.step = 3;
    gEcoForecast.running[SERIES_ORE] = -1.0f;
    eco_MarkIfShort(mL, SERIES_ORE, CAUSE_ARMOURERS);
    gEcoForecast.step = 5;
    gEcoForecast.running[SERIES_ORE] = 4.0f;  // recovered
    eco_MarkIfShort(mL, SERIES_ORE, CAUSE_JEWELLERS);
    gEcoForecast.step = 7;
    gEcoForecast.running[SERIES_ORE] = -2.0f;  // short again
    eco_MarkIfShort(mL, SERIES_ORE, CAUSE_BUILDERS);
    gEcoForecast.step = 0;
    EXPECT_EQ(mL->shortages[SERIES_ORE].firstDay, 3);
    EXPECT_EQ(mL->shortages[SERIES_ORE].cause, CAUSE_ARMOURERS);

    // In a run: no cloth, but tailors who make more than is worn...
    mL->stock14 = 0.0f;
    mL->stock8 = 1000.0f;
    mL->stock9 = 1000.0f;
    mL->jobs[JOB_TAILORS] = 30;
    eco_RefreshForecast(mL);
    EXPECT_EQ(mL->shortages[SERIES_CLOTHING].firstDay, 0);
    // ... and without them, with the hides gone: short from day 1.
    mL->jobs[JOB_TAILORS] = 0;
    mL->stock8 = 0.5f;
    eco_RefreshForecast(mL);
    EXPECT_EQ(mL->shortages[SERIES_CLOTHING].firstDay, 1);
    EXPECT_EQ(mL->shortages[SERIES_CLOTHING].cause, 1);  // goods 8 below 1
}

TEST_F(Forecast, BuildersWhoRunTheTimberOutAreNamed) {
    gStrat.buildingTypes[5] = {BCAT_1, 10, 20, 10, 0, 10, 0, 0};
    loc_building* house = new loc_building(5, mL->buildingRing, 0);
    mL->jobs[JOB_BUILDERS] = 20;
    mL->jobs[JOB_IDLE] = 345;
    mL->builderExp = 0.5f;
    mL->stock0 = 5.0f;  // the house takes 20
    eco_RefreshForecast(mL);
    EXPECT_EQ(mL->shortages[SERIES_TIMBER].firstDay, 1);
    EXPECT_EQ(mL->shortages[SERIES_TIMBER].cause, CAUSE_BUILDERS);
    EXPECT_EQ(house->forecastDone, 1);
    EXPECT_EQ(house->complete, 0);
    EXPECT_EQ(gEcoForecast.buildingsCompleted, 1);
    EXPECT_FLOAT_EQ(mL->stock0, 5.0f);
}

TEST_F(Forecast, TheReplayLeavesTheStoresAlone) {
    mL->bakerRecipe = 1;
    eco_SetRationFactors(mL);
    mL->armourerItem = 1;
    mL->jewellerProduct = 2;
    mL->jobs[JOB_BAKERS] = 30;
    mL->jobs[JOB_TAILORS] = 30;
    mL->jobs[JOB_ARMOURERS] = 30;
    mL->jobs[JOB_JEWELLERS] = 30;
    mL->jobs[JOB_IDLE] = 245;
    for (int g = 0; g < GOODS_COUNT; ++g) *loc_StockField(mL, g) += float(10 + g);
    mL->stock5 = 40.0f;
    float before[GOODS_COUNT];
    for (int g = 0; g < GOODS_COUNT; ++g) before[g] = *loc_StockField(mL, g);
    const float foodBefore = mL->foodTotal;
    eco_RefreshForecast(mL);
    for (int g = 0; g < GOODS_COUNT; ++g) EXPECT_EQ(*loc_StockField(mL, g), before[g]) << g;
    EXPECT_EQ(mL->foodTotal, foodBefore);
    // ... while the running values moved: the crafts used their inputs.
    EXPECT_GT(gEcoForecast.consumed[SERIES_HARVEST], 0.0f);
    EXPECT_GT(gEcoForecast.produced[SERIES_EQUIPMENT], 0.0f);
    EXPECT_GT(gEcoForecast.produced[SERIES_JEWELS_B], 0.0f);
    EXPECT_GT(gEcoForecast.produced[SERIES_MEAT], 0.0f);  // the herd's cull
}

TEST_F(Forecast, CraftsAreLimitedToWhatTheRunningStoresSupport) {
    mL->updatePeriod = 30;
    eco_SetForecastHorizon(5);  // one step of 30 days
    mL->bakerRecipe = 1;
    eco_SetRationFactors(mL);
    mL->jobs[JOB_BAKERS] = 300;
    mL->jobs[JOB_IDLE] = 65;
    mL->stock10 = 3.0f;  // 10 food: 10 bakers for 30 days
    eco_RefreshForecast(mL);
    EXPECT_NEAR(gEcoForecast.produced[SERIES_FOOD], 10.0f, 1e-3f);
    EXPECT_NEAR(gEcoForecast.consumed[SERIES_HARVEST], 3.0f, 1e-3f);
    EXPECT_EQ(mL->shortages[SERIES_HARVEST].firstDay, 0);
}

TEST_F(Forecast, HerdBirthsCountAsProduction) {
    gCalendar.dayOfYear = 97.0f;  // the height of the birth season
    mL->stock6 = 100.0f;
    mL->updatePeriod = 30;
    eco_RefreshForecast(mL);
    // The first month's births, 100 x 0.014 x 0.5 x 30 = 21, outweigh its
    // deaths and cull; the year's last step reaches the next season's start.
    EXPECT_GT(gEcoForecast.curves[SERIES_HERD_B][1], 18.0f);
    EXPECT_LT(gEcoForecast.curves[SERIES_HERD_B][1], 21.0f);
    EXPECT_GT(gEcoForecast.produced[SERIES_HERD_B], 21.0f);
    EXPECT_FLOAT_EQ(mL->stock6, 100.0f);
}

TEST_F(Forecast, GoodsOfTheDayIsTheStoreThatGrewMost) {
    struct Case {
        const char* what;
        float loc_eco::*field;
        float change;
        int16_t loc_eco::*setting;
        int16_t value;
        int goods;
    } cases[] = {
        {"nothing grew", nullptr, 0, nullptr, 0, GOODS_CLOTHING},
        {"harvest", &loc_eco::stock10, 50, nullptr, 0, GOODS_HARVEST},
        {"harvest, no farming", &loc_eco::stock10, 50, &loc_eco::farmingOn, 0, GOODS_CLOTHING},
        {"food of the recipe", &loc_eco::foodTotal, 10, nullptr, 0, GOODS_FOOD_2},
        // Cloth fell by more than 999: every other candidate beats it.
        {"cloth lost", &loc_eco::stock14, -2000, nullptr, 0, GOODS_FOOD_2},
        {"cloth lost, no recipe", &loc_eco::stock14, -2000, &loc_eco::bakerRecipe, 0, GOODS_HIDES},
        {"stone", &loc_eco::stock1, 5, nullptr, 0, GOODS_STONE},
        {"stone, quarry makes goods 4", &loc_eco::stock1, 5, &loc_eco::quarryProduct, 2, GOODS_CLOTHING},
    };
    for (const Case& c : cases) {
        mL->farmingOn = 1;
        mL->bakerRecipe = 2;
        mL->quarryProduct = 1;
        eco_StartForecast(mL);
        if (c.setting) mL->*c.setting = c.value;
        if (c.field) mL->*c.field += c.change;
        eco_PickGoodsOfTheDay(mL);
        EXPECT_EQ(mL->goodsOfTheDay, c.goods) << c.what;
        if (c.field) mL->*c.field -= c.change;
    }
    mL->armourerItem = 3;
    eco_StartForecast(mL);
    mL->equipment[2] += 5.0f;
    eco_PickGoodsOfTheDay(mL);
    EXPECT_EQ(mL->goodsOfTheDay, 23);
}

// A caravan counts on the forecast step that ends on its day of arrival,
// only there and only when a step ends there; one arriving after the
// horizon does not count.
TEST_F(Forecast, ACaravanComesInOnTheStepOfItsDay) {
    loc_eco* there = AddLocation("There", 1, 20, 0, 100);
    struct Case {
        int period, daysLeft;
        int dayCounted;  // 0: on no step
    } cases[] = {{1, 4, 4}, {1, 365, 365}, {30, 31, 31}, {30, 4, 0}, {1, 400, 0}, {1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.period) + " " + std::to_string(c.daysLeft));
        mL->updatePeriod = int16_t(c.period);
        // The harvest's curve with nothing on the way, then with 20 coming.
        eco_RefreshForecast(mL);
        std::vector<float> without(gEcoForecast.curves[SERIES_HARVEST],
                                   gEcoForecast.curves[SERIES_HARVEST] + FORECAST_CURVE_DAYS);
        caravan_Lines lines{};
        lines.goods[0] = uint8_t(GOODS_HARVEST);
        lines.amounts[0] = 20;
        caravan* sent = new caravan(mL, there, lines, 3.0f, 1);
        sent->daysLeft = int16_t(c.daysLeft);
        eco_RefreshForecast(mL);
        for (int d = 1; d < FORECAST_CURVE_DAYS; d += c.period) {
            const float delivered = gEcoForecast.curves[SERIES_HARVEST][d] - without[size_t(d)];
            const bool arrived = c.dayCounted != 0 && d >= c.dayCounted;
            EXPECT_EQ(delivered, arrived ? 20.0f : 0.0f) << "day " << d;
        }
        caravan_Delete(sent);
    }
}

}  // namespace
