// The workforce allocation: the release into the pool, the searches with a
// forecast the test steers, the food jobs and the recipe, the clan policy
// and the armourers' product with its draws, and a whole allocation on the
// real worked land and forecast.
#include <climits>
#include <cstring>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "kernel/crand.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/eco_crafts.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/eco_horizon.h"
#include "strategy/sim/eco_land.h"
#include "strategy/sim/eco_workforce.h"
#include "strategy/sim/eco_workforce_seams.h"
#include "strategy/sim/start_tables.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/tests/land_fixture.h"
#include "strategy/sim/tests/world_fixture.h"

namespace {

constexpr int kPeople = 100;

// A location of 100 people, all in the pool, whose job caps and forecast are the test's:
// the caps seam records its call, the forecast seam records the count of the
// watched job and writes the watched series as holding or running short.
class Workforce : public StratWorld {
protected:
    void SetUp() override {
        StratWorld::SetUp();
        mCalendar = gCalendar;
        gCalendar.dayOfYear = 100.0f;
        gCalendar.newDay = 0;
        eco_SetForecastHorizon(365);
        loc_InitTroopTypes();
        eco_InitNeedTable();
        mL = AddLocation("Work", 1, 0, 0, kPeople);
        // As just released: everyone in the pool.
        for (int16_t& j : mL->jobs) j = 0;
        gStrat.workerPool = kPeople;
        sActive = this;
        const eco_WorkforceSeams seams = {&Workforce::Caps, &Workforce::Forecast};
        eco_SetWorkforceSeams(&seams);
    }
    void TearDown() override {
        eco_SetWorkforceSeams(nullptr);
        territory_FreeTables();
        gCalendar = mCalendar;
        sActive = nullptr;
    }

    static void Caps(loc_eco* l) {
        sActive->mCalls += 'c';
        if (sActive->mOnCaps) sActive->mOnCaps(l);
    }
    static void Forecast(loc_eco* l) {
        Workforce& t = *sActive;
        t.mCalls += 'f';
        t.mTries.push_back(l->jobs[t.mJob]);
        if (t.mOnForecast) {
            t.mOnForecast(l);
            return;
        }
        // Holding: the minimum late in the year and above the need.
        const float need = eco_SeriesNeed(l, t.mSeries);
        const bool holds = l->jobs[t.mJob] >= t.mHoldsFrom;
        gEcoForecast.lowestDay[t.mSeries] = 100;
        gEcoForecast.lowest[t.mSeries] = holds ? need + 10.0f : need - 10.0f;
        gEcoForecast.curves[t.mSeries][0] = gEcoForecast.lowest[t.mSeries];
    }

    void Watch(int job, int series, int holdsFrom) {
        mJob = job;
        mSeries = series;
        mHoldsFrom = holdsFrom;
        mTries.clear();
        mCalls.clear();
    }

    static int JobSum(const loc_eco* l) {
        int sum = 0;
        for (int16_t j : l->jobs) sum += j;
        return sum;
    }

    static Workforce* sActive;
    calendar_State mCalendar;
    loc_eco* mL = nullptr;
    int mJob = JOB_MINERS;
    int mSeries = SERIES_ORE;
    int mHoldsFrom = INT_MAX;
    std::vector<int> mTries;
    std::string mCalls;
    std::function<void(loc_eco*)> mOnCaps;
    std::function<void(loc_eco*)> mOnForecast;
};
Workforce* Workforce::sActive = nullptr;

TEST_F(Workforce, SearchHalvesTowardTheFewestWorkersThatHold) {
    struct Case {
        const char* name;
        int pool, cap, holdsFrom;
        std::vector<int> tries;
    } cases[] = {
        {"range 8, never holds: 4, 2, 1 and 1", 50, 8, INT_MAX, {4, 6, 7, 8}},
        {"range 7, never holds: 3, 1 and 1", 50, 7, INT_MAX, {3, 4, 5}},
        {"range 1 holding: one try, count unchanged", 50, 1, 0, {0}},
        {"range 1 short: one more try ends it", 50, 1, INT_MAX, {0, 1}},
        {"range 1 holding with one more", 50, 1, 1, {0, 1}},
        {"range 8 holding from 3", 50, 8, 3, {4, 2, 3}},
        {"range 8 holding from 6", 50, 8, 6, {4, 6, 5, 6}},
        {"range 8 always holding stops at 1", 50, 8, 0, {4, 2, 1}},
        {"a pool below the cap is the range", 5, 8, INT_MAX, {2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mL->jobs[JOB_MINERS] = 0;
        mL->jobs[JOB_IDLE] = 0;
        gStrat.workerPool = int16_t(c.pool);
        gEcoJobCaps[JOBCAP_MINERS] = int16_t(c.cap);
        Watch(JOB_MINERS, SERIES_ORE, c.holdsFrom);
        eco_SearchMiners(mL);
        EXPECT_EQ(mTries, c.tries);
        // The count stays on the last try, and the pool paid for it.
        EXPECT_EQ(mL->jobs[JOB_MINERS], c.tries.back());
        EXPECT_EQ(gStrat.workerPool, c.pool - c.tries.back());
        // Every try re-runs the caps, then the forecast.
        std::string calls;
        for (size_t i = 0; i < c.tries.size(); ++i) calls += "cf";
        EXPECT_EQ(mCalls, calls);
    }
}

TEST_F(Workforce, SearchStartsFromTheJobsCountAndSkipsWhenLockedOrNoPool) {
    mL->jobs[JOB_MINERS] = 10;
    gStrat.workerPool = 50;
    gEcoJobCaps[JOBCAP_MINERS] = 8;
    Watch(JOB_MINERS, SERIES_ORE, INT_MAX);
    eco_SearchMiners(mL);
    EXPECT_EQ(mTries, (std::vector<int>{14, 16, 17, 18}));
    EXPECT_EQ(gStrat.workerPool, 42);

    for (int pool : {0, -3}) {
        gStrat.workerPool = int16_t(pool);
        Watch(JOB_MINERS, SERIES_ORE, INT_MAX);
        eco_SearchMiners(mL);
        EXPECT_TRUE(mTries.empty()) << pool;
    }
    gStrat.workerPool = 50;
    mL->jobLocks[JOB_MINERS] = 1;
    Watch(JOB_MINERS, SERIES_ORE, INT_MAX);
    eco_SearchMiners(mL);
    EXPECT_TRUE(mTries.empty());
    EXPECT_EQ(mL->jobs[JOB_MINERS], 18);
}

TEST_F(Workforce, EachSearchWatchesItsOwnJobCapAndSeries) {
    struct Case {
        const char* name;
        bool (*search)(loc_eco*);
        int job, cap, series;
    } cases[] = {
        {"miners", eco_SearchMiners, JOB_MINERS, JOBCAP_MINERS, SERIES_ORE},
        {"foresters", eco_SearchForesters, JOB_FORESTERS, JOBCAP_FORESTERS, SERIES_TIMBER},
        {"quarrymen", eco_SearchQuarrymen, JOB_QUARRYMEN, JOBCAP_QUARRYMEN, SERIES_STONE},
        {"farmers", eco_SearchFarmers, JOB_FARMERS, -1, SERIES_HARVEST},
        {"bakers", eco_SearchBakers, JOB_BAKERS, -1, SERIES_FOOD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int16_t& j : mL->jobs) j = 0;
        // Any other cap would make the range 2 and end on 2; the pool is
        // the range of the searches without a cap.
        for (int16_t& cap : gEcoJobCaps) cap = 2;
        if (c.cap >= 0) gEcoJobCaps[c.cap] = 8;
        gStrat.workerPool = int16_t(c.cap >= 0 ? 50 : 8);
        Watch(c.job, c.series, 6);
        c.search(mL);
        EXPECT_EQ(mTries, (std::vector<int>{4, 6, 5, 6}));
        EXPECT_EQ(mL->jobs[c.job], 6);
    }
}

TEST_F(Workforce, AStoreHoldsByItsMinimumOrByItsEndAgainstToday) {
    const float need = eco_SeriesNeed(mL, SERIES_ORE);
    mL->stock2 = 300.0f;
    struct Case {
        const char* name;
        int16_t lowestDay;
        float lowest, end;
        bool holds;
    } cases[] = {
        {"late minimum above the need", 20, need + 1.0f, 0.0f, true},
        {"late minimum less than one above", 20, need + 0.9f, 1000.0f, false},
        {"early minimum: the end above today", 19, need - 100.0f, 302.0f, true},
        {"early minimum: the end under one above today", 19, need + 100.0f, 300.5f, false},
        {"a margin past 32767 wraps negative", 20, need + 40000.0f, 0.0f, false},
        {"a margin of 65537 wraps to 1", 20, need + 65537.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mL->jobs[JOB_MINERS] = 0;
        gStrat.workerPool = 10;
        gEcoJobCaps[JOBCAP_MINERS] = 1;
        Watch(JOB_MINERS, SERIES_ORE, INT_MAX);
        mOnForecast = [&](loc_eco*) {
            gEcoForecast.lowestDay[SERIES_ORE] = c.lowestDay;
            gEcoForecast.lowest[SERIES_ORE] = c.lowest;
            gEcoForecast.running[SERIES_ORE] = c.end;
        };
        eco_SearchMiners(mL);
        // Range 1: a first try that holds ends the search on it.
        EXPECT_EQ(mTries.size(), c.holds ? 1u : 2u);
    }
}

TEST_F(Workforce, FarmersHoldByTheHarvestInItsSeasonAndNeedMoreThanTheHerders) {
    const float need = eco_SeriesNeed(mL, SERIES_HARVEST);
    struct Case {
        float day;
        float lowest, lastStep;
        int16_t herdFarmers;
        bool holds;
    } cases[] = {
        {244.9f, need + 5.0f, need - 5.0f, 2, false},  // day 244: the last step
        {245.0f, need + 5.0f, need - 5.0f, 2, true},   // the harvest: the minimum
        {274.9f, need + 5.0f, need - 5.0f, 2, true},
        {275.0f, need + 5.0f, need - 5.0f, 2, false},
        {100.0f, need - 5.0f, need + 5.0f, 2, true},
        {100.0f, need - 5.0f, need + 5.0f, 3, false},  // 3 farmers, 3 herders
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        gCalendar.dayOfYear = c.day;
        mL->jobs[JOB_FARMERS] = 3;
        mL->herdFarmers = c.herdFarmers;
        gStrat.workerPool = 1;
        Watch(JOB_FARMERS, SERIES_HARVEST, INT_MAX);
        mOnForecast = [&](loc_eco*) {
            gEcoForecast.lowestDay[SERIES_HARVEST] = 100;
            gEcoForecast.lowest[SERIES_HARVEST] = c.lowest;
            gEcoForecast.curves[SERIES_HARVEST][0] = c.lastStep;
        };
        eco_SearchFarmers(mL);
        EXPECT_EQ(mTries.size(), c.holds ? 1u : 2u);
    }
}

TEST_F(Workforce, EveryJobLockedKeepsItsCountsAndTheIdle) {
    const int16_t jobs[JOB_COUNT] = {30, 10, 10, 10, 5, 5, 5, 5, 15, 5};
    for (int j = 0; j < JOB_COUNT; ++j) {
        mL->jobs[j] = jobs[j];
        mL->jobLocks[j] = 1;
    }
    mL->armourerItem = 2;
    mL->buildingsUnfinished = 1;
    for (int16_t& cap : gEcoJobCaps) cap = 50;
    Watch(JOB_MINERS, SERIES_ORE, INT_MAX);

    // The allocation in the periodic update's order, the planning apart.
    eco_TakeClanPolicy(mL);
    eco_ReleaseWorkers(mL);
    EXPECT_EQ(gStrat.workerPool, 15);
    eco_RefreshForWorkforce(mL);
    eco_AllocateFood(mL);
    eco_AssignArmourers(mL);
    eco_SearchMiners(mL);
    eco_AssignBuilders(mL);
    eco_SearchForesters(mL);
    eco_SearchQuarrymen(mL);
    mL->jobs[JOB_IDLE] = gStrat.workerPool;

    for (int j = 0; j < JOB_COUNT; ++j) EXPECT_EQ(mL->jobs[j], jobs[j]) << j;
    EXPECT_EQ(mCalls.find('c'), std::string::npos);  // no search tried a count
}

TEST_F(Workforce, ReleaseTakesEveryUnlockedJobJewellersToo) {
    const int16_t jobs[JOB_COUNT] = {30, 10, 10, 10, 5, 5, 5, 5, 15, 5};
    std::copy(jobs, jobs + JOB_COUNT, mL->jobs);
    mL->jobLocks[JOB_MINERS] = 1;
    mL->jobLocks[JOB_IDLE] = 1;  // read by no step
    eco_ReleaseWorkers(mL);
    EXPECT_EQ(gStrat.workerPool, 90);
    for (int j = 0; j < JOB_COUNT; ++j) EXPECT_EQ(mL->jobs[j], j == JOB_MINERS ? 10 : 0) << j;
}

TEST_F(Workforce, BakersAndTailorsOnlyBelowTheirNeed) {
    struct Case {
        const char* name;
        int job, series;
        float shortfall, experience;
        int pool;
        bool locked;
        int expected;
    } cases[] = {
        // 80 short over 365 days: 6.6 a month.
        {"bakers short", JOB_BAKERS, SERIES_FOOD, 80.0f, 0.0f, 50, false, 6},
        {"experience eases it", JOB_BAKERS, SERIES_FOOD, 80.0f, 1.0f, 50, false, 3},
        {"a surplus assigns none", JOB_BAKERS, SERIES_FOOD, -50.0f, 0.0f, 50, false, 0},
        {"more than the pool: none", JOB_BAKERS, SERIES_FOOD, 80.0f, 0.0f, 5, false, 0},
        {"locked: none", JOB_BAKERS, SERIES_FOOD, 80.0f, 0.0f, 50, true, 0},
        {"tailors short", JOB_TAILORS, SERIES_CLOTHING, 80.0f, 0.0f, 50, false, 6},
        {"tailors' experience", JOB_TAILORS, SERIES_CLOTHING, 80.0f, 1.0f, 50, false, 3},
        {"tailors with a surplus", JOB_TAILORS, SERIES_CLOTHING, -1.0f, 0.0f, 50, false, 0},
    };
    mL->jobLocks[JOB_FARMERS] = 1;  // the farmers' fill and search stay out
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int16_t& j : mL->jobs) j = 0;
        mL->jobLocks[c.job] = c.locked ? 1 : 0;
        mL->bakerExp = mL->tailorExp = c.experience;
        gStrat.workerPool = int16_t(c.pool);
        gStrat.locationChanged = 1;
        eco_RefreshForWorkforce(mL);  // the other series stay at their start
        for (int s = 0; s < FORECAST_SERIES_COUNT; ++s) gEcoForecast.lowest[s] = 10000.0f;
        gEcoForecast.lowest[c.series] = eco_SeriesNeed(mL, c.series) - c.shortfall;
        mOnForecast = [](loc_eco*) {};  // the forecast stays as set
        eco_AssignFoodJobs(mL);
        mOnForecast = nullptr;
        EXPECT_EQ(mL->jobs[c.job], c.expected);
        EXPECT_EQ(gStrat.workerPool, c.pool - c.expected);
        EXPECT_EQ(gStrat.locationChanged, 0);
        mL->jobLocks[c.job] = 0;
    }
}

TEST_F(Workforce, RecipeOfTheScarcestFoodBelowTheNeedOrKept) {
    struct Case {
        const char* name;
        float need, diet;
        float stocks[4];
        int expected;
    } cases[] = {
        {"the smallest below the need", 10.0f, 1.0f, {5, 3, 8, 9}, 2},
        {"a tie goes to the lower recipe", 10.0f, 1.0f, {5, 5, 8, 9}, 1},
        {"only the last below", 10.0f, 1.0f, {15, 12, 11, 9}, 4},
        {"none below: kept", 10.0f, 1.0f, {15, 12, 11, 10}, 3},
        {"the diet scales the need", 20.0f, 0.5f, {12, 15, 15, 15}, 3},
        {"the first food needs no 10000", 20000.0f, 1.0f, {15000, 12000, 11000, 10500}, 4},
        {"the others must be below 10000", 20000.0f, 1.0f, {25000, 12000, 11000, 10500}, 3},
        {"and are then taken", 20000.0f, 1.0f, {25000, 9000, 12000, 9500}, 2},
        {"below 10000 and the smallest", 20000.0f, 1.0f, {25000, 9900, 9000, 8000}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gStartTables.needs[SERIES_FOOD] = eco_Need{c.need, 0.0f};
        mL->dietImbalance = c.diet;
        mL->stock17 = c.stocks[0];
        mL->stock18 = c.stocks[1];
        mL->stock19 = c.stocks[2];
        mL->stock20 = c.stocks[3];
        mL->bakerRecipe = 3;
        for (float& f : mL->recipeFactors) f = -1.0f;
        eco_ChooseBakerRecipe(mL);
        EXPECT_EQ(mL->bakerRecipe, c.expected);
        // The factors follow a changed recipe and are left when it stays.
        float expected[LOC_RECIPES] = {-1.0f, -1.0f, -1.0f, -1.0f};
        if (c.expected != 3) {
            loc_eco copy = *mL;
            eco_SetRationFactors(&copy);
            std::copy(copy.recipeFactors, copy.recipeFactors + LOC_RECIPES, expected);
        }
        for (int i = 0; i < LOC_RECIPES; ++i) EXPECT_EQ(mL->recipeFactors[i], expected[i]) << i;
    }
}

// The starving location seen in a long campaign: no grain, a store of meat
// and milk, and a recipe that needs grain; its bakers stood idle.
TEST_F(Workforce, RecipeThatCannotBeBakedGivesWayToOneThatCan) {
    // 365 people eat 1 a day: a month's food is 30.
    struct Case {
        const char* name;
        float grain, meat, milk, plain;
        float foods[4];
        int before, expected;
        bool bakes = true;  // the bakers find work in the stores
    } cases[] = {
        {"scarcest food unbakeable: the scarcest bakeable", 0, 900, 90, 0, {0, 5, 8, 0}, 2, 3},
        {"kept recipe unbakeable, a food short: the one making most", 0, 900, 90, 0, {50, 50, 50, 5}, 1, 3},
        {"kept recipe unbakeable, no food short: kept all the same", 0, 900, 90, 0, {50, 50, 50, 50}, 1, 1, false},
        {"grain and meat: the scarcer of the two foods", 10, 900, 0, 0, {4, 6, 0, 0}, 3, 1},
        {"grain and meat, meat food scarcer", 10, 900, 0, 0, {6, 4, 0, 0}, 3, 2},
        {"a bakeable recipe is kept", 10, 900, 90, 10, {50, 50, 50, 50}, 4, 4},
        {"a trickle of milk is no month's food", 30, 900, 0.3f, 0, {50, 50, 0, 50}, 3, 2},
        {"none makes a month: the one making most", 1, 900, 5, 0, {50, 50, 50, 5}, 1, 2},
        {"nothing to bake: the scarcest food as before", 0, 0, 0, 0, {5, 3, 8, 9}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gStartTables.needs[SERIES_FOOD] = eco_Need{10.0f, 0.0f};
        mL->population = 365.0f;
        mL->rationSize = 1.0f;
        mL->dietImbalance = 1.0f;
        mL->bakerExp = 0.0f;
        mL->stock10 = c.grain;
        mL->stock12 = c.meat;
        mL->stock13 = c.milk;
        mL->stock11 = c.plain;
        mL->stock17 = c.foods[0];
        mL->stock18 = c.foods[1];
        mL->stock19 = c.foods[2];
        mL->stock20 = c.foods[3];
        mL->bakerRecipe = int16_t(c.before);
        eco_SetRationFactors(mL);
        eco_ChooseBakerRecipe(mL);
        EXPECT_EQ(mL->bakerRecipe, c.expected);
        // The factors follow the recipe, so the bakers' cap sees its inputs.
        if (c.bakes && c.grain + c.meat + c.milk + c.plain > 0.0f) {
            eco_CapCraftJobs(mL, 1);
            EXPECT_GT(gEcoJobCaps[JOBCAP_BAKERS], 0);
        }
    }
}

TEST_F(Workforce, FarmersFillUpToTheHerdersAndMarkAShortage) {
    struct Case {
        int pool, cap, herders;
        int farmers;
        uint8_t short_;
    } cases[] = {
        {50, 40, 25, 25, 0},
        {50, 40, 60, 40, 1},
        {50, 40, 40, 40, 1},  // not above the herders: short
        {30, 40, 100, 30, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.herders);
        mL->jobs[JOB_FARMERS] = 0;
        gStrat.workerPool = int16_t(c.pool);
        gStrat.shortOfFarmers = 0;
        gEcoJobCaps[JOBCAP_FARMERS] = int16_t(c.cap);
        mOnCaps = [&](loc_eco* l) { l->herdFarmers = int16_t(c.herders); };
        Watch(JOB_FARMERS, SERIES_HARVEST, INT_MAX);
        eco_FillFarmers(mL);
        EXPECT_EQ(mL->jobs[JOB_FARMERS], c.farmers);
        EXPECT_EQ(gStrat.workerPool, c.pool - c.farmers);
        EXPECT_EQ(gStrat.shortOfFarmers, c.short_);
        EXPECT_EQ(mCalls, "cfcf");
    }
}

TEST_F(Workforce, WorkersTheLandCannotPlaceGoBackToThePool) {
    // Land for 20 farmers and 4 miners: the rest the caps put among the
    // idle, which the allocation's end overwrites with the pool.
    mOnCaps = [](loc_eco* l) {
        for (auto [job, room] : {std::pair{JOB_FARMERS, 20}, std::pair{JOB_MINERS, 4}}) {
            if (l->jobs[job] <= room) continue;
            l->jobs[JOB_IDLE] = int16_t(l->jobs[JOB_IDLE] + l->jobs[job] - room);
            l->jobs[job] = int16_t(room);
        }
    };
    for (int16_t& cap : gEcoJobCaps) cap = 40;
    mL->herdFarmers = 30;
    eco_FillFarmers(mL);
    Watch(JOB_MINERS, SERIES_ORE, INT_MAX);
    eco_SearchMiners(mL);
    mL->jobs[JOB_IDLE] = gStrat.workerPool;
    EXPECT_EQ(mL->jobs[JOB_FARMERS], 20);
    EXPECT_EQ(mL->jobs[JOB_MINERS], 4);
    EXPECT_EQ(JobSum(mL), kPeople);
}

TEST_F(Workforce, ArmourersAndBuildersByThePolicy) {
    mL->population = 130.0f;
    mL->taxRate = 0.5f;
    mL->clanValueC = 0.3f;
    mL->clanValueB = 0.2f;
    struct Case {
        const char* name;
        int job;
        int pool;
        int16_t item, unfinished, parts;
        uint8_t stronghold, locked;
        int expected;
    } cases[] = {
        {"armourers: 130 x 0.08 x 0.5", JOB_ARMOURERS, 10, 1, 0, 0, 0, 0, 5},
        {"armourers: the whole pool", JOB_ARMOURERS, 3, 1, 0, 0, 0, 0, 3},
        {"armourers: no product", JOB_ARMOURERS, 10, 0, 0, 0, 0, 0, 0},
        {"armourers: locked", JOB_ARMOURERS, 10, 1, 0, 0, 0, 1, 0},
        {"builders: (0.3 + 0.2) x 130 x 0.05", JOB_BUILDERS, 10, 0, 1, 0, 0, 0, 3},
        {"builders: parts unfinished", JOB_BUILDERS, 10, 0, 0, 2, 0, 0, 3},
        {"builders: a stronghold, 130 x 0.05 x 0.5", JOB_BUILDERS, 10, 0, 1, 0, 1, 0, 3},
        {"builders: nothing to build", JOB_BUILDERS, 10, 0, 0, 0, 0, 0, 0},
        {"builders: at most the pool", JOB_BUILDERS, 2, 0, 1, 0, 0, 0, 2},
        {"builders: locked", JOB_BUILDERS, 10, 0, 1, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mL->jobs[c.job] = 0;
        mL->jobLocks[c.job] = c.locked;
        mL->armourerItem = c.item;
        mL->buildingsUnfinished = c.unfinished;
        mL->partsUnfinished = c.parts;
        mL->strongholdUnderway = c.stronghold;
        gStrat.workerPool = int16_t(c.pool);
        Watch(c.job, SERIES_ORE, INT_MAX);
        if (c.job == JOB_ARMOURERS)
            eco_AssignArmourers(mL);
        else
            eco_AssignBuilders(mL);
        EXPECT_EQ(mL->jobs[c.job], c.expected);
        EXPECT_EQ(gStrat.workerPool, c.pool - c.expected);
    }
    // A stronghold follows the tax rate, not the other two values.
    mL->taxRate = 0.9f;
    mL->jobLocks[JOB_BUILDERS] = 0;
    mL->jobs[JOB_BUILDERS] = 0;
    mL->strongholdUnderway = 1;
    gStrat.workerPool = 10;
    eco_AssignBuilders(mL);
    EXPECT_EQ(mL->jobs[JOB_BUILDERS], 5);  // 5.85
}

TEST_F(Workforce, TheFoodJobsForecastOnceForTheirLastState) {
    // Each try of the fill and the search is a caps update and a forecast
    // ("cf"); the allocation's own forecast is a lone "f".  A last step that
    // forecast the location as it stands leaves nothing to run again.
    struct Case {
        const char* name;
        bool farmersLocked;
        float bakersShort;  // the food's shortfall over the year
        int pool;
        const char* calls;
    } cases[] = {
        // Fill to 8 and back to the 0 herders, then tries of 4, 6, 7 and 8.
        {"the farmers' search ends on a forecast", false, -50.0f, 8, "cfcfcfcfcfcf"},
        {"the bakers ended on one", true, 80.0f, 50, "f"},
        {"no step forecast: the recipe may have changed", true, -50.0f, 50, "f"},
        {"an empty pool: no step ran", false, 80.0f, 0, "f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int16_t& j : mL->jobs) j = 0;
        mL->jobLocks[JOB_FARMERS] = c.farmersLocked ? 1 : 0;
        mL->herdFarmers = 0;
        gEcoJobCaps[JOBCAP_FARMERS] = 8;
        gStrat.workerPool = int16_t(c.pool);
        for (int s = 0; s < FORECAST_SERIES_COUNT; ++s) gEcoForecast.lowest[s] = 10000.0f;
        gEcoForecast.lowest[SERIES_FOOD] = eco_SeriesNeed(mL, SERIES_FOOD) - c.bakersShort;
        Watch(JOB_FARMERS, SERIES_HARVEST, INT_MAX);  // the forecast leaves the food alone
        eco_AllocateFood(mL);
        EXPECT_EQ(mCalls, c.calls);
    }
    mL->jobLocks[JOB_FARMERS] = 0;
}

TEST_F(Workforce, ArmourersAndBuildersThatMoveNoOneKeepAFreshForecast) {
    mL->population = 130.0f;
    mL->clanValueC = 0.3f;
    mL->clanValueB = 0.2f;
    struct Case {
        const char* name;
        int job;
        float taxRate;
        int16_t item, unfinished;
        bool freshIn;
        const char* calls;
        bool freshOut;
    } cases[] = {
        {"armourers: none to take, fresh", JOB_ARMOURERS, 0.05f, 1, 0, true, "", true},
        {"armourers: none to take, not fresh", JOB_ARMOURERS, 0.05f, 1, 0, false, "f", true},
        {"armourers: five taken", JOB_ARMOURERS, 0.5f, 1, 0, true, "f", true},
        {"armourers: no product, fresh", JOB_ARMOURERS, 0.5f, 0, 0, true, "", true},
        {"armourers: no product, not fresh", JOB_ARMOURERS, 0.5f, 0, 0, false, "", false},
        {"builders: nothing to build, fresh", JOB_BUILDERS, 0.5f, 0, 0, true, "", true},
        {"builders: nothing to build, not fresh", JOB_BUILDERS, 0.5f, 0, 0, false, "f", true},
        {"builders: three taken", JOB_BUILDERS, 0.5f, 0, 1, true, "f", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mL->jobs[c.job] = 0;
        mL->taxRate = c.taxRate;
        mL->armourerItem = c.item;
        mL->buildingsUnfinished = c.unfinished;
        gStrat.workerPool = 10;
        Watch(c.job, SERIES_ORE, INT_MAX);
        const bool freshOut = c.job == JOB_ARMOURERS ? eco_AssignArmourers(mL, c.freshIn)
                                                     : eco_AssignBuilders(mL, c.freshIn);
        EXPECT_EQ(mCalls, c.calls);
        EXPECT_EQ(freshOut, c.freshOut);
        EXPECT_EQ(gStrat.workerPool, 10 - mL->jobs[c.job]);
    }
}

TEST_F(Workforce, EquipmentSumsTruncateAsTheyGo) {
    for (int i = 0; i < GOODS_EQUIPMENT_COUNT; ++i) mL->equipment[i] = 1.5f;
    EXPECT_EQ(eco_SumEquipmentStockA(mL), 15);  // 15 goods, each addition truncated
    EXPECT_EQ(eco_SumEquipmentStockB(mL), 6);
    mL->equipment[GOODS_SHIELD_TARGE - GOODS_EQUIPMENT_FIRST] = 100.0f;
    mL->equipment[GOODS_RAM - GOODS_EQUIPMENT_FIRST] = 100.0f;  // in neither sum
    EXPECT_EQ(eco_SumEquipmentStockB(mL), 105);
}

// The clan policy and the armourers' product, with a clan table.
class ClanPolicy : public Workforce {
protected:
    void SetUp() override {
        Workforce::SetUp();
        territory_AllocTables();
        // Clan 2, a computer clan: the location is made its own.
        mL->clan = 2;
        gStrat.currentClan = 1;
        mClan = clan_Get(2);
        mClan->taxRate = 0.6f;
        mClan->valueB = 0.1f;
        mClan->valueC = 0.3f;
    }

    // The numbers a seed gives, in order.
    static std::vector<int> Draws(uint32_t seed, int n) {
        crand_Seed(seed);
        std::vector<int> d;
        for (int i = 0; i < n; ++i) d.push_back(crand_Next());
        crand_Seed(seed);
        return d;
    }
    // The choice from a seed; how many numbers it drew.
    int Choose(uint32_t seed, const std::vector<int>& draws) {
        crand_Seed(seed);
        eco_ChooseArmourerProduct(mL);
        const int next = crand_Next();
        for (size_t i = 0; i < draws.size(); ++i)
            if (draws[i] == next) return int(i);
        return -1;
    }
    void SetLists(std::initializer_list<uint8_t> codes) {
        std::copy(codes.begin(), codes.end(), mClan->weapons);
    }

    clan_record* mClan = nullptr;
};

TEST_F(ClanPolicy, AComputerClansLocationTakesItsClansValuesAndCrafts) {
    struct Case {
        const char* name;
        int currentClan;
        uint8_t constructionDone;
        float taxRate, builderShare;
    } cases[] = {
        {"the player's own: only efficiency and share", 2, 0, 0.2f, 0.2f},
        {"share kept while construction is done", 2, 1, 0.2f, 0.7f},
        {"a computer clan's: the clan's values", 1, 0, 0.6f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gStrat.currentClan = uint8_t(c.currentClan);
        mL->taxRate = 0.2f;
        mL->clanValueC = 0.5f;
        mL->clanValueB = 0.3f;
        mL->builderShare = 0.7f;
        mL->constructionDone = c.constructionDone;
        mL->farmingOn = mL->quarryProduct = mL->forestryOn = mL->mineProduct = mL->tailorsOn = 0;
        crand_Seed(7);
        eco_TakeClanPolicy(mL);
        // From the value held before the clan's is copied.
        EXPECT_FLOAT_EQ(mL->landEfficiency, 0.3f * 0.5f + 0.7f);
        EXPECT_FLOAT_EQ(mL->builderShare, c.builderShare);
        EXPECT_FLOAT_EQ(mL->taxRate, c.taxRate);
        const bool computer = c.currentClan != 2;
        EXPECT_FLOAT_EQ(mL->clanValueC, computer ? 0.3f : 0.5f);
        EXPECT_FLOAT_EQ(mL->clanValueB, computer ? 0.1f : 0.3f);
        for (int16_t on : {mL->farmingOn, mL->quarryProduct, mL->forestryOn, mL->mineProduct,
                           mL->tailorsOn})
            EXPECT_EQ(on, computer ? 1 : 0);
        // Only the computer clan's location draws for its armourers.
        const int next = crand_Next();
        EXPECT_EQ(next == Draws(7, 1)[0], !computer);
    }
}

TEST_F(ClanPolicy, ArmourersProductByPolicyListsAndLevel) {
    mL->armourerExp = 0.0f;  // level 0

    // Not below taxRate x 30000: no product, after one draw.
    mL->taxRate = 0.0f;
    mL->armourerItem = 5;
    const std::vector<int> d = Draws(11, 8);
    EXPECT_EQ(Choose(11, d), 1);
    EXPECT_EQ(mL->armourerItem, 0);

    // Every listed product asks level 5: refused, the old one stays, and
    // no random product is drawn for it.
    mL->taxRate = 1.1f;
    SetLists({3, 3, 3, 3, 3, 3, 3, 3});
    mL->armourerItem = 7;
    EXPECT_EQ(Choose(11, d), 5);
    EXPECT_EQ(mL->armourerItem, 7);

    // With no old product the refusal leaves none, and the random draw
    // gives one that this level can make or none.
    mL->armourerItem = 0;
    EXPECT_EQ(Choose(11, d), 6);
    const int drawn = d[5] * 24 / 32768 + 1;
    const bool canMake = gStartTables.troopTypes[drawn - 1].valueB == 0;
    EXPECT_EQ(mL->armourerItem, canMake ? drawn : 0);

    // A list entry that is no troop type counts as none.
    mL->armourerExp = 1.0f;  // level 6: everything
    SetLists({30, 30, 30, 30, 30, 30, 30, 30});
    EXPECT_EQ(Choose(11, d), 6);
    EXPECT_EQ(mL->armourerItem, drawn);
}

TEST_F(ClanPolicy, TheSecondListsDrawAbove24CountsAsNoProduct) {
    mL->taxRate = 1.1f;
    mL->armourerExp = 1.0f;
    // First list 9, 9, 9, 2, 2; second list 2 throughout: product 3, which
    // stands for a draw of 15 to 26.
    SetLists({9, 9, 9, 2, 2, 2, 2, 2});
    mL->equipment[0] = 10.0f;  // weapons and no armour: the second list
    struct Case {
        int drawnProduct, expected;
    } cases[] = {{25, 10}, {26, 10}, {20, 20}, {15, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawnProduct);
        // A seed whose draws lead there, with the first list on a 9.
        uint32_t seed = 0;
        std::vector<int> d;
        for (uint32_t s = 1; s < 200000 && seed == 0; ++s) {
            d = Draws(s, 8);
            const int r = std::abs(16384 - (d[1] + d[2] + d[3]) / 3);
            if (d[4] > 0 && r / 3277 <= 2 && d[5] / 2731 + 15 == c.drawnProduct) seed = s;
        }
        ASSERT_NE(seed, 0u);
        mL->armourerItem = 7;
        EXPECT_EQ(Choose(seed, d), 6);
        EXPECT_EQ(mL->armourerItem, c.expected);
    }
}

// The allocation on real worked land and the real forecast: the people are
// all somewhere when it ends, however the heap moves under it.
class WorkforceOnLand : public LandWorld {
protected:
    void SetUp() override {
        LandWorld::SetUp();
        mCalendar = gCalendar;
        gCalendar.dayOfYear = 100.0f;
        gCalendar.newDay = 0;
        gStrat.graphHorizon = 365;
        eco_SetForecastHorizon(365);
        loc_InitTroopTypes();
        eco_InitNeedTable();
    }
    void TearDown() override { gCalendar = mCalendar; }
    calendar_State mCalendar;
};

TEST_F(WorkforceOnLand, AWholeAllocationPlacesEveryone) {
    UseMap(60, 60, 4);  // the best arable land
    for (int x = 0; x < 60; ++x) {
        Land(x, 20) = 8;  // a mine seam
        Land(x, 40) = 6;  // forest
        Land(x, 45) = 10; // a quarry
    }
    loc_eco* l = AddWorkers(30, 30, 400.0f);
    const CKernelPin pin(l);  // the test holds it across every allocation
    for (int16_t& j : l->jobs) j = 0;
    l->stock17 = l->foodTotal = 50.0f;
    l->stock5 = 40.0f;
    l->bakerRecipe = 1;
    l->armourerItem = 1;
    l->taxRate = 0.4f;
    l->buildingsUnfinished = 1;
    l->clanValueC = l->clanValueB = 0.3f;
    l->jobLocks[JOB_JEWELLERS] = 1;
    l->jobs[JOB_FARMERS] = 300;
    l->jobs[JOB_JEWELLERS] = 20;
    l->jobs[JOB_IDLE] = 80;
    eco_UpdateJobCaps(l);

    eco_TakeClanPolicy(l);
    eco_ReleaseWorkers(l);
    eco_RefreshForecast(l);
    eco_AllocateFood(l);
    eco_AssignArmourers(l);
    eco_SearchMiners(l);
    eco_AssignBuilders(l);
    eco_SearchForesters(l);
    eco_SearchQuarrymen(l);
    l->jobs[JOB_IDLE] = gStrat.workerPool;

    EXPECT_EQ(JobSum(l), 400);
    for (int j = 0; j < JOB_COUNT; ++j) EXPECT_GE(l->jobs[j], 0) << j;
    EXPECT_EQ(l->jobs[JOB_JEWELLERS], 20);
    // The farmers' search ends above the herders, the harvest holding.
    EXPECT_GT(l->jobs[JOB_FARMERS], l->herdFarmers);
    EXPECT_GT(l->jobs[JOB_ARMOURERS], 0);
}

// A forecast kept rather than run again is the one a run would give, to the
// bit, and the steps that keep one run fewer forecasts.
TEST_F(WorkforceOnLand, AKeptForecastIsWhatARunWouldGive) {
    UseMap(60, 60, 4);
    for (int x = 0; x < 60; ++x) Land(x, 20) = 8;
    loc_eco* l = AddWorkers(30, 30, 400.0f);
    const CKernelPin pin(l);
    for (int16_t& j : l->jobs) j = 0;
    l->stock17 = l->foodTotal = 50.0f;
    l->stock5 = 40.0f;
    l->bakerRecipe = 1;
    l->armourerItem = 1;
    l->taxRate = 0.01f;  // 400 x 0.08 x 0.01: no armourers
    l->buildingsUnfinished = 0;  // no builders
    l->jobs[JOB_FARMERS] = 300;
    l->jobs[JOB_IDLE] = 100;
    eco_UpdateJobCaps(l);
    static int sForecasts;
    sForecasts = 0;
    const eco_WorkforceSeams seams = {eco_UpdateJobCaps, [](loc_eco* at) {
                                          ++sForecasts;
                                          eco_RefreshForecast(at);
                                      }};
    eco_SetWorkforceSeams(&seams);

    // Whether the forecast held is the one a run now gives.
    auto fresh = [&] {
        const eco_Forecast held = gEcoForecast;
        loc_Shortage shortages[FORECAST_SERIES_COUNT];
        std::copy(std::begin(l->shortages), std::end(l->shortages), shortages);
        eco_RefreshForecast(l);
        const eco_Forecast& f = gEcoForecast;
        auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        bool equal = same(held.curves, f.curves) && same(held.running, f.running) &&
                     same(held.start, f.start) && same(held.consumed, f.consumed) &&
                     same(held.produced, f.produced) && same(held.lowest, f.lowest) &&
                     same(held.lowestDay, f.lowestDay) &&
                     held.buildingsCompleted == f.buildingsCompleted &&
                     held.strongholdsCompleted == f.strongholdsCompleted;
        for (int s = 0; s < FORECAST_SERIES_COUNT; ++s)
            equal = equal && same(shortages[s].amount, l->shortages[s].amount) &&
                    shortages[s].firstDay == l->shortages[s].firstDay &&
                    shortages[s].cause == l->shortages[s].cause;
        return equal;
    };

    eco_TakeClanPolicy(l);
    eco_ReleaseWorkers(l);
    eco_RefreshForecast(l);
    eco_AllocateFood(l);
    const int food = sForecasts;
    EXPECT_TRUE(fresh());
    EXPECT_TRUE(eco_AssignArmourers(l, true));
    EXPECT_TRUE(eco_SearchMiners(l));
    const int miners = sForecasts;
    EXPECT_TRUE(fresh());
    EXPECT_TRUE(eco_AssignBuilders(l, true));
    EXPECT_TRUE(fresh());
    EXPECT_EQ(sForecasts, miners);  // neither the armourers nor the builders ran one
    EXPECT_GT(miners, food);
    eco_SetWorkforceSeams(nullptr);
}

}  // namespace
