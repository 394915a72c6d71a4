// The crafts: recipes, caps, a day's work of each craft, eating and dressing.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "strategy/sim/calendar.h"
#include "strategy/sim/eco_crafts.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/eco_land.h"
#include "strategy/sim/start_tables.h"
#include "strategy/sim/tests/world_fixture.h"

namespace {

// Checks, with numbers worked by hand, how many workers the stores can support, what a day of
// craft work makes and uses up, and how the people then eat and wear what is stored. The fixture
// gives tests one location of 365 people, all idle, on a fixed day of the year. Tests set stocks,
// jobs and experience directly on that location, call the economy functions and read back the same
// fields. Most calls work on the real stocks, while the forecast test works on the running values
// in the global forecast. The calendar is global too, so it is saved before a test and put back
// after it.
class Crafts : public StratWorld {
protected:
    void SetUp() override {
        StratWorld::SetUp();
        mCalendar = gCalendar;
        gCalendar.dayOfYear = 100.0f;
        gCalendar.newDay = 0;
        loc_InitTroopTypes();
        mL = AddLocation("Crafts", 1, 0, 0, 365);
        // The job counts must add up to the 365 people, so the starting distribution is wiped
        // before everyone is made idle. Tests that call a work function directly just set the
        // count they need.
        for (int16_t& j : mL->jobs) j = 0;
        mL->jobs[JOB_IDLE] = 365;
    }
    void TearDown() override { gCalendar = mCalendar; }

    // Keeps foodTotal equal to the sum of the four food stores, which the eating code updates
    // together. Setting a single store by hand would leave the total out of step.
    void SetFood(float f17, float f18, float f19, float f20) {
        mL->stock17 = f17;
        mL->stock18 = f18;
        mL->stock19 = f19;
        mL->stock20 = f20;
        mL->foodTotal = f17 + f18 + f19 + f20;
    }

    calendar_State mCalendar;
    loc_eco* mL = nullptr;
};

// The order of the cases matters: recipes 0 and 9 write nothing, so they are checked against the
// factors recipe 4 has just left on the same location.
TEST_F(Crafts, RecipesSetTheirFactorsAndOtherValuesLeaveThem) {
    struct Case {
        int recipe;
        float factors[4];
    } cases[] = {
        {1, {0.3f, 0.0f, 0.0f, 0.0f}},
        {2, {0.1f, 0.2f, 0.0f, 0.0f}},
        {3, {0.0f, 0.0f, 1.0f, 0.0f}},
        {4, {0.1f, 0.0f, 0.0f, 0.2f}},
        {0, {0.1f, 0.0f, 0.0f, 0.2f}},  // left as recipe 4 set them
        {9, {0.1f, 0.0f, 0.0f, 0.2f}},
    };
    for (const Case& c : cases) {
        mL->bakerRecipe = int16_t(c.recipe);
        eco_SetRationFactors(mL);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(mL->recipeFactors[i], c.factors[i]) << c.recipe;
    }
}

// The stocks are passed in the order of the recipe factors: goods 10, 12, 13, 11. An input with
// factor 0 must be skipped, so the missing meat does not limit recipe 4, yet brings recipe 2 down
// to 0.
TEST_F(Crafts, BakersCapCountsOnlyTheInputsTheRecipeUses) {
    mL->stock10 = 30.0f;
    mL->stock12 = 0.0f;
    mL->stock11 = 60.0f;
    mL->bakerRecipe = 4;  // goods 10 and 11, no meat
    eco_SetRationFactors(mL);
    // 30 / 0.1 and 60 / 0.2 both last 300 days of one baker-unit: 300 x 30.
    EXPECT_EQ(eco_BakersSupported(mL, mL->stock10, mL->stock12, mL->stock13, mL->stock11, 1), 9000);
    mL->bakerRecipe = 2;  // needs meat, which is 0
    eco_SetRationFactors(mL);
    EXPECT_EQ(eco_BakersSupported(mL, mL->stock10, mL->stock12, mL->stock13, mL->stock11, 1), 0);
    // The factors are deliberately not set again: those of recipe 2 are still in place, so the 0
    // comes from the recipe number itself and not from empty factors.
    mL->bakerRecipe = 0;
    EXPECT_EQ(eco_BakersSupported(mL, 1e6f, 1e6f, 1e6f, 1e6f, 1), 0);
}

// Job counts are int16_t, so 32767 is the largest cap they can hold. With 1e9 of each good, recipe
// 1 would support 1e9 / 0.3 x 30, about 1e11 bakers, which does not even fit an int; the limit
// therefore has to apply before the conversion from float.
TEST_F(Crafts, EveryCapStopsAt32767AndNegativeStocksCountAsNothing) {
    const float lots = 1e9f;
    mL->bakerRecipe = 1;
    eco_SetRationFactors(mL);
    mL->armourerItem = 1;
    mL->jewellerProduct = 1;
    EXPECT_EQ(eco_BakersSupported(mL, lots, lots, lots, lots, 1), 32767);
    EXPECT_EQ(eco_ArmourersSupported(mL, lots, lots, lots, 1), 32767);
    EXPECT_EQ(eco_TailorsSupported(mL, lots, lots, 1), 32767);
    EXPECT_EQ(eco_JewellersSupported(mL, 1, lots, lots, 1), 32767);
    EXPECT_EQ(eco_JewellersSupported(mL, 2, lots, lots, 1), 32767);
    EXPECT_EQ(eco_BakersSupported(mL, -50.0f, 0, 0, 0, 1), 0);
    EXPECT_EQ(eco_ArmourersSupported(mL, -5.0f, lots, lots, 1), 0);
    EXPECT_EQ(eco_TailorsSupported(mL, lots, -1.0f, 1), 0);
}

TEST_F(Crafts, CapsFollowTheirFormulas) {
    // The item number is the troop type plus one. This type needs no ore, so the ore stock of 0
    // passed below must not lower the cap.
    mL->armourerItem = 9;  // troop type 8: 1 timber, 1 hide, work 40
    mL->armourerExp = 0.5f;
    mL->tailorExp = 1.0f;
    mL->jewellerExp = 0.5f;
    mL->bakerExp = 2.0f;
    mL->jewellerProduct = 1;
    // min(20 / 1, 10 / 1) = 10 items: 40 x 10 / 0.5.
    EXPECT_EQ(eco_ArmourersSupported(mL, 0.0f, 20.0f, 10.0f, 1), 800);
    // 2 days: min(1 / 0.2, 8 / 0.8) = 5, x 30 / 2.
    EXPECT_EQ(eco_TailorsSupported(mL, 1.0f, 8.0f, 2), 75);
    // 3 / 0.25 = 12, x 30 / 6.
    EXPECT_EQ(eco_JewellersSupported(mL, 1, 0.0f, 3.0f, 1), 60);
    // min(50 / 5, 4) = 4, x 30 / (bakerExp + 1).
    EXPECT_EQ(eco_JewellersSupported(mL, 2, 50.0f, 4.0f, 1), 40);
    mL->tailorsOn = 0;
    EXPECT_EQ(eco_TailorsSupported(mL, 1e6f, 1e6f, 1), 0);
    // The location's own setting switches the craft off, even though the call still asks about
    // product 1 with plenty in store.
    mL->jewellerProduct = 0;
    EXPECT_EQ(eco_JewellersSupported(mL, 1, 1e6f, 1e6f, 1), 0);
}

// Surplus workers are moved, not lost: 50 - 30 = 20 bakers join the 265 idle, giving 285, and the
// jobs still add up to 365.
TEST_F(Crafts, CapCraftJobsSendsTheSurplusIdle) {
    mL->jobs[JOB_IDLE] = 265;
    mL->jobs[JOB_BAKERS] = 50;
    mL->jobs[JOB_TAILORS] = 50;
    mL->bakerRecipe = 1;
    eco_SetRationFactors(mL);
    mL->stock10 = 0.3f;  // one day of one baker-unit: 30 bakers
    mL->stock8 = 1e6f;
    mL->stock9 = 1e6f;
    eco_CapCraftJobs(mL, 1);
    EXPECT_EQ(gEcoJobCaps[JOBCAP_BAKERS], 30);
    EXPECT_EQ(mL->jobs[JOB_BAKERS], 30);
    EXPECT_EQ(mL->jobs[JOB_TAILORS], 50);  // under its cap
    EXPECT_EQ(mL->jobs[JOB_IDLE], 285);
    EXPECT_EQ(gEcoBuilderCap, 0);  // nothing to build
}

// Mode 0 works on the real stocks. The crafts run one after another on the same location, so later
// expectations build on what earlier steps left.
TEST_F(Crafts, EachCraftMakesAndUsesItsDaysWork) {
    mL->jobs[JOB_BAKERS] = 30;
    mL->bakerRecipe = 2;
    eco_SetRationFactors(mL);
    mL->stock10 = mL->stock12 = 10.0f;
    // 30 bakers without experience make one food a day, taking the recipe's factors, 0.1 and 0.2,
    // from goods 10 and 12. Recipe 2 puts its food in stock18, and the total has to follow.
    EXPECT_FLOAT_EQ(eco_BakersWork(mL, 0, 1), 1.0f);
    EXPECT_FLOAT_EQ(mL->stock10, 9.9f);
    EXPECT_FLOAT_EQ(mL->stock12, 9.8f);
    EXPECT_FLOAT_EQ(mL->stock18, 1.0f);
    EXPECT_FLOAT_EQ(mL->foodTotal, 1.0f);

    mL->jobs[JOB_TAILORS] = 15;
    mL->tailorExp = 1.0f;
    mL->stock8 = mL->stock9 = 5.0f;
    // With experience 1, 15 tailors do (1 + 1) x 15 / 30 = 1 cloth, for 0.1 of good 8 and 0.4 of
    // good 9.
    EXPECT_FLOAT_EQ(eco_TailorsWork(mL, 0, 1), 1.0f);
    EXPECT_FLOAT_EQ(mL->stock8, 4.9f);
    EXPECT_FLOAT_EQ(mL->stock9, 4.6f);
    EXPECT_FLOAT_EQ(mL->stock14, 0.0f);  // the caller puts the cloth away

    mL->jobs[JOB_ARMOURERS] = 16;
    mL->armourerItem = 6;  // troop type 5: 1 ore, 2 timber, work 8
    mL->stock2 = mL->stock0 = 10.0f;
    // Half an item takes half its materials: 0.5 ore and 1 timber. Item 6 is counted under troop
    // type 5.
    EXPECT_FLOAT_EQ(eco_ArmourersWork(mL, 0, 1), 0.5f);
    EXPECT_FLOAT_EQ(mL->stock2, 9.5f);
    EXPECT_FLOAT_EQ(mL->stock0, 9.0f);
    EXPECT_FLOAT_EQ(mL->equipment[5], 0.5f);

    mL->jobs[JOB_JEWELLERS] = 15;
    mL->jewellerProduct = 1;
    mL->stock3 = 5.0f;
    EXPECT_FLOAT_EQ(eco_JewellersWork(mL, 0, 1), 2.0f);
    EXPECT_FLOAT_EQ(mL->stock3, 4.5f);
    EXPECT_FLOAT_EQ(mL->stock15, 2.0f);
    mL->jewellerProduct = 2;
    mL->stock4 = 20.0f;
    // Product 2 takes 5 of good 4 and 1 of good 3 apiece, so half a piece uses 2.5 and 0.5. stock3
    // starts from the 4.5 that product 1 left.
    EXPECT_FLOAT_EQ(eco_JewellersWork(mL, 0, 1), 0.5f);
    EXPECT_FLOAT_EQ(mL->stock4, 17.5f);
    EXPECT_FLOAT_EQ(mL->stock3, 4.0f);
    EXPECT_FLOAT_EQ(mL->stock16, 0.5f);
}

// An even share of 100 would be 25 from each store; one that holds only 10 gives it all, and the
// remaining 90 is split as 30 from each of the others. The expected imbalance equals the largest
// share less the smallest: 0.3 - 0.1 = 0.2. Eating nothing must give 0 rather than a NaN from
// dividing by the amount.
TEST_F(Crafts, EatingTakesAsEvenlyAsTheStoresAllow) {
    struct Case {
        float f17, f18, f19, f20, amount;
        float imbalance;
        float after17, after18, after19, after20;
    } cases[] = {
        // 17 gives its 10, then 30 each from 19, 20 and 18.
        {10, 100, 100, 100, 100, 0.2f, 0, 70, 70, 70},
        {25, 25, 25, 25, 100, 0.0f, 0, 0, 0, 0},
        {0, 100, 0, 0, 100, 1.0f, 0, 0, 0, 0},  // one store gave everything
        {5, 5, 5, 5, 0, 0.0f, 5, 5, 5, 5},
    };
    for (const Case& c : cases) {
        SetFood(c.f17, c.f18, c.f19, c.f20);
        EXPECT_NEAR(eco_EatFood(mL, c.amount), c.imbalance, 1e-6f) << c.f17 << " " << c.amount;
        EXPECT_FLOAT_EQ(mL->stock17, c.after17);
        EXPECT_FLOAT_EQ(mL->stock18, c.after18);
        EXPECT_FLOAT_EQ(mL->stock19, c.after19);
        EXPECT_FLOAT_EQ(mL->stock20, c.after20);
        EXPECT_FLOAT_EQ(mL->foodTotal, c.after17 + c.after18 + c.after19 + c.after20);
    }
}

// 365 people at ration size 1 need 1 food a day, and with no one at a craft nothing is added to
// the stores. Falling short sets starvation and meeting the need exactly clears it, but a plague
// is not overwritten by starvation.
TEST_F(Crafts, ADaysFoodDecidesStarvationAndTheRation) {
    struct Case {
        float population, food;
        int conditionBefore, conditionAfter;
        float ration, foodAfter;
    } cases[] = {
        {365, 1.0f, COND_STARVING, COND_NORMAL, 1.0f, 0.0f},  // exactly the need
        {365, 3.0f, COND_NORMAL, COND_NORMAL, 1.0f, 2.0f},
        {365, 0.5f, COND_NORMAL, COND_STARVING, 0.5f, 0.0f},
        {365, 0.5f, COND_PLAGUE, COND_PLAGUE, 0.5f, 0.0f},
        // Nobody left: the ration is 0, not a division by 0.
        {0.5f, -1.0f, COND_NORMAL, COND_STARVING, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        mL->population = c.population;
        mL->rationSize = 1.0f;
        mL->condition = uint8_t(c.conditionBefore);
        SetFood(c.food / 4, c.food / 4, c.food / 4, c.food / 4);
        eco_DailyCraftsAndFood(mL);
        EXPECT_EQ(mL->condition, c.conditionAfter) << c.population << " " << c.food;
        EXPECT_FLOAT_EQ(mL->rationReceived, c.ration) << c.food;
        EXPECT_NEAR(mL->foodTotal, c.foodAfter, 1e-6f) << c.food;
        EXPECT_TRUE(std::isfinite(mL->dietImbalance));
    }
}

TEST_F(Crafts, ClothingWearsMostAtTheTurnOfTheYear) {
    mL->population = 300.5f;  // 300 heads
    // Both fractions are dropped: 0.7 counts as day 0 and 300.5 people as 300, so a day's wear is
    // 0.08 x 300 / 30 = 0.8. The second argument of the wear function is an offset in days from
    // this date.
    gCalendar.dayOfYear = 0.7f;
    const float winter = eco_ClothingWear(mL, 0, 1);
    EXPECT_NEAR(winter, 0.08f * 300 / 30, 1e-5f);  // day 0: the peak
    EXPECT_NEAR(eco_ClothingWear(mL, 182, 30), 0.04f * 300 / 30 * 30, 1e-3f);  // day 182: the trough
    EXPECT_GT(winter, eco_ClothingWear(mL, 182, 1));

    // Not enough cloth: the people are clothed in proportion.
    mL->stock14 = winter / 2;
    // The wear worked out above is reused here, so the date and the number of heads must stay the
    // same. A stock of 0.4 against 0.8 worn clothes half the people and is used up; with 10 in
    // store, 9.2 remains.
    eco_DailyCraftsAndFood(mL);
    EXPECT_NEAR(mL->clothing, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(mL->stock14, 0.0f);
    mL->stock14 = 10.0f;
    eco_DailyCraftsAndFood(mL);
    EXPECT_FLOAT_EQ(mL->clothing, 1.0f);
    EXPECT_NEAR(mL->stock14, 10.0f - winter, 1e-5f);
}

// A forecast step's bakers and tailors work as many as the running stores
// support, step after step: on either side of the least store that keeps
// them all at work, at nothing, below it, NaN and infinity, for each input.
TEST_F(Crafts, AForecastStepWorksWhatTheRunningStoresSupportAtTheEdge) {
    gStrat.graphHorizon = 365;
    gEcoForecast.step = 1;
    mL->tailorsOn = 1;
    mL->tailorExp = 0.3f;
    mL->jobs[JOB_TAILORS] = 7;
    mL->bakerRecipe = 2;  // goods 10 and 12
    eco_SetRationFactors(mL);
    mL->bakerExp = 0.2f;
    mL->jobs[JOB_BAKERS] = 9;
    constexpr float kPlenty = 1.0e6f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Craft {
        const char* name;
        int job;
        std::vector<int> inputs;  // the series of its inputs
        std::function<int(int days)> supported;  // from the running stores
        std::function<float(int days)> work;
        // Copied when the table is built, so the experience of both crafts has to be set before
        // it.
        float experience;
    } crafts[] = {
        {"tailors", JOB_TAILORS, {SERIES_HIDES, SERIES_FLEECE},
         [&](int days) {
             return eco_TailorsSupported(mL, gEcoForecast.running[SERIES_HIDES],
                                         gEcoForecast.running[SERIES_FLEECE], days);
         },
         [&](int days) { return eco_TailorsWork(mL, ECO_MODE_FORECAST, days); }, mL->tailorExp},
        {"bakers", JOB_BAKERS, {SERIES_HARVEST, SERIES_MEAT},
         [&](int days) {
             const float* r = gEcoForecast.running;
             return eco_BakersSupported(mL, r[SERIES_HARVEST], r[SERIES_MEAT], r[SERIES_MILK],
                                        r[SERIES_PLAIN_CROP], days);
         },
         [&](int days) { return eco_BakersWork(mL, ECO_MODE_FORECAST, days); }, mL->bakerExp},
    };
    for (const Craft& c : crafts) {
        for (int days : {1, 30}) {
            for (int input : c.inputs) {
                SCOPED_TRACE(std::string(c.name) + " days " + std::to_string(days) + " series " +
                             std::to_string(input));
                // The order of the writes matters: every series is made negative, the craft's
                // inputs are then filled, and the one under test is overwritten last. A negative
                // value in a series the recipe does not use would show up as a cap of 0 if it were
                // counted.
                auto setStores = [&](float value) {
                    for (float& r : gEcoForecast.running) r = -1.0f;  // unused inputs count for nothing
                    for (int other : c.inputs) gEcoForecast.running[other] = kPlenty;
                    gEcoForecast.running[input] = value;
                };
                // The least store that supports every worker, by halving.
                uint32_t lo = 0, hi = std::bit_cast<uint32_t>(kPlenty);
                // Bit patterns of non-negative floats sort in the same order as their values, so
                // halving over the integers finds the exact least float in about 31 probes. This
                // relies on the cap never falling as the store grows.
                while (lo < hi) {
                    const uint32_t mid = lo + (hi - lo) / 2;
                    setStores(std::bit_cast<float>(mid));
                    if (c.supported(days) >= mL->jobs[c.job]) hi = mid; else lo = mid + 1;
                }
                const float edge = std::bit_cast<float>(hi);
                ASSERT_GT(edge, 0.0f);
                // Many steps alike first, as a search's forecasts make them.
                for (int i = 0; i < 200; ++i) {
                    setStores(kPlenty);
                    c.work(days);
                }
                for (float value : {std::nextafter(edge, 0.0f), edge, std::nextafter(edge, kPlenty),
                                    0.0f, -0.0f, -5.0f, nan, INFINITY, kPlenty}) {
                    SCOPED_TRACE(value);
                    setStores(value);
                    const int workers = std::min<int>(mL->jobs[c.job], c.supported(days));
                    // Kept in this order of operations because the comparison is bit for bit;
                    // regrouping the factors could change the last bit through rounding.
                    const float expected = (c.experience + 1.0f) * float(workers) / 30.0f * float(days);
                    // The stores are set again so that the work starts from exactly the values the
                    // cap was asked about.
                    setStores(value);
                    const float made = c.work(days);
                    // Comparing bits also tells 0.0 from -0.0, so an empty, negative or NaN store
                    // has to yield a plain positive zero.
                    EXPECT_EQ(std::bit_cast<uint32_t>(made), std::bit_cast<uint32_t>(expected))
                        << made << " " << expected;
                }
            }
        }
    }
}

// Only whole heads eat: 730 x 2 / 365 = 4 a day. Counting the fraction of 730.9 would give about
// 4.005 and fail.
TEST_F(Crafts, FoodNeedIsTheRationOfTheWholePeople) {
    mL->population = 730.9f;
    mL->rationSize = 2.0f;
    EXPECT_FLOAT_EQ(eco_FoodNeed(mL, 1), 4.0f);
    EXPECT_FLOAT_EQ(eco_FoodNeed(mL, 30), 120.0f);
}

}  // namespace
