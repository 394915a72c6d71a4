// What the land and the herds make: the seasons, the yields of each kind of
// unit, the day's production into the stores, herd steps and slaughter.
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "strategy/sim/calendar.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/eco_horizon.h"
#include "strategy/sim/eco_production.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/tests/world_fixture.h"

namespace {

double Wave(double t, double half) { return (std::sin(t * M_PI / half) + 1.0) / 2.0; }

class Production : public StratWorld {
protected:
    void SetUp() override {
        StratWorld::SetUp();
        mCalendar = gCalendar;
        eco_SetForecastHorizon(365);
    }
    void TearDown() override {
        gCalendar = mCalendar;
        eco_SetForecastHorizon(365);
    }
    // A unit of the current location, heading its ring.
    unit_of_worked_land* AddUnit(loc_eco* l, int kind, int value, int workers, int herd5 = 0,
                                 int herd6 = 0, int yield = 0) {
        l->landRing = new unit_of_worked_land(l, 0, 0, kind, value, int16_t(workers), 0,
                                              int16_t(herd5), int16_t(herd6), int16_t(yield),
                                              l->landRing);
        return l->landRing;
    }
    // A location whose herds are all on pasture and want for no herders.
    loc_eco* Herds() {
        loc_eco* l = AddLocation("H", 1, 0, 0, 300);
        l->landInUse = 0.0f;
        l->pastureNeed = 0.0f;
        l->herdFarmers = 0;
        l->cull5 = 0;
        l->cull6 = 0;
        l->cull7 = 0;
        return l;
    }
    calendar_State mCalendar{};
};

}  // namespace

TEST_F(Production, SeasonalCurvesRiseAndFallInsideTheirWindowsOnly) {
    struct Case {
        float (*curve)(int);
        int day;
        double value;
    };
    const Case cases[] = {
        {eco_BirthWindow, 89, 0.0},
        {eco_BirthWindow, 90, 0.0},
        {eco_BirthWindow, 97, 0.5},
        {eco_BirthWindow, 104, 1.0},
        {eco_BirthWindow, 119, Wave(22, 14)},
        {eco_BirthWindow, 120, 0.0},
        {eco_BirthWindow, 365 + 104, 1.0},  // next year's spring
        {eco_HarvestWindow, 243, 0.0},
        {eco_HarvestWindow, 244, 0.5},
        {eco_HarvestWindow, 259, 1.0},
        {eco_HarvestWindow, 260, Wave(16, 30)},
        {eco_HarvestWindow, 274, 0.5},
        {eco_HarvestWindow, 275, 0.0},
        {eco_PastureWindow, 119, 0.0},
        {eco_PastureWindow, 135, 1.0},
        {eco_PastureWindow, 150, 0.5},
        {eco_PastureWindow, 151, 0.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve(c.day), c.value, 1e-5) << c.day;
    EXPECT_NEAR(eco_HarvestWindow(260), 0.9973, 1e-4);
}

// Winter's share is looked up for the days a forecast reaches and worked out
// beyond them: the curve runs on unbroken on every side of the table.
TEST_F(Production, WinterIsFullAtTheTurnOfTheYearNoneInMidsummerAndUnbrokenOnEveryDay) {
    const int days[] = {-40, -1, 0, 1, 91, 182, 273, 364, 365, 400, 729, 730, 793, 794, 795, 1500};
    for (int day : days) EXPECT_NEAR(eco_WinterShare(day), Wave(day + 91, 182), 1e-5) << day;
    EXPECT_NEAR(eco_WinterShare(0), 1.0, 1e-6);
    EXPECT_NEAR(eco_WinterShare(182), 0.0, 1e-6);
    // Neighbouring days differ by at most the curve's steepest slope.
    for (int day = -10; day < 1200; ++day)
        EXPECT_LE(std::fabs(eco_WinterShare(day + 1) - eco_WinterShare(day)), M_PI / 364 + 1e-5) << day;
}

TEST_F(Production, EachKindOfUnitYieldsItsGoodsForTheDays) {
    loc_eco* l = AddLocation("L");
    AddUnit(l, LAND_ARABLE, 1, 20, 0, 0, 360);
    AddUnit(l, LAND_PASTURE, 1, 30, 80, 160);
    AddUnit(l, LAND_MINE, 2, 30);
    AddUnit(l, LAND_QUARRY, 1, 30);
    AddUnit(l, LAND_FOREST, 4, 30);
    AddUnit(l, LAND_PLAIN, 1, 30, 0, 0, 2);
    gCalendar.dayOfYear = 135.6f;  // the height of the pasture season

    struct Expect {
        int goods;
        double perDay;
    };
    const Expect expected[] = {
        {GOODS_HARVEST, 360.0 * 20 / 30 * 0.05},  // at the height of the harvest
        {GOODS_MILK, 80.0 * 30 * 0.05 / 900},
        {GOODS_FLEECE, 160.0 * 30 * 0.5 / 900},
        {GOODS_ORE, 2.0 * 30 * 20 / 900},
        {GOODS_MINE_SECOND, 30.0 / 900},
        {GOODS_STONE, 1.0 * 30 * 20 / 900},
        {GOODS_QUARRY_SECOND, 30.0 / 900},
        {GOODS_TIMBER, 4.0 * 30 * 20 / 900},
        {GOODS_PLAIN_CROP, 30 * 0.05 / 30},
    };
    for (int days : {1, 3}) {
        eco_SumLandOutput(l, 259, 0, days);
        for (const Expect& e : expected)
            EXPECT_NEAR(gEcoLandOutput.goods[e.goods], e.perDay * days, 1e-5)
                << "goods " << e.goods << ", days " << days;
    }
    // Out of both seasons the harvest and the fleece are nothing.
    eco_SumLandOutput(l, 100, 100, 1);
    EXPECT_EQ(gEcoLandOutput.goods[GOODS_HARVEST], 0.0f);
    EXPECT_EQ(gEcoLandOutput.goods[GOODS_FLEECE], 0.0f);
    EXPECT_GT(gEcoLandOutput.goods[GOODS_MILK], 0.0f);
}

TEST_F(Production, ADayOfLandFillsTheStoresAndBurnsFirewood) {
    loc_eco* l = AddLocation("L", 1, 0, 0, 300.9f);
    for (int g = 0; g <= 20; ++g) loc_SetStock(l, g, 0);
    AddUnit(l, LAND_MINE, 1, 30);
    AddUnit(l, LAND_QUARRY, 1, 45);
    AddUnit(l, LAND_FOREST, 1, 3);
    gCalendar.dayOfYear = 0.5f;  // the turn of the year: the most firewood
    EXPECT_NEAR(eco_FirewoodNeed(l, 0, 1), 0.06 * 300 / 30, 1e-5);
    EXPECT_NEAR(eco_FirewoodNeed(l, 182, 2), 0.005 * 300 / 30 * 2, 1e-5);  // midsummer

    eco_DailyLandProduction(l);
    EXPECT_NEAR(l->stock2, 30.0 * 20 / 900, 1e-5);
    EXPECT_NEAR(l->stock3, 30.0 / 900, 1e-6);  // the second yields reach the stores
    EXPECT_NEAR(l->stock1, 45.0 * 20 / 900, 1e-5);
    EXPECT_NEAR(l->stock4, 45.0 / 900, 1e-6);
    // Three foresters cut less than the winter burns: timber goes below 0.
    EXPECT_NEAR(l->stock0, 3.0 * 20 / 900 - 0.6, 1e-5);
}

TEST_F(Production, AHerdStepKillsBreedsAndCulls) {
    loc_eco* l = Herds();
    l->cull5 = 8;
    l->stock12 = 0.0f;
    l->stock8 = 0.0f;
    const double winter = Wave(104 + 91, 182);
    const double deaths = (winter * 0.0002 + 0.00015) * 1000;
    const double cull = 8.0 / 365;
    const double births = 1000 * 0.012;  // the height of the birth season
    EXPECT_NEAR(eco_HerdStep5(l, 104, 1, 1000.0f, 0), births - deaths - cull, 1e-3);
    EXPECT_NEAR(l->stock12, 4 * (deaths + cull), 1e-3);
    EXPECT_NEAR(l->stock8, deaths + cull, 1e-4);

    // A forecast step leaves the stores alone.
    EXPECT_NEAR(eco_HerdStep5(l, 104, 1, 1000.0f, 3), births - deaths - cull, 1e-3);
    EXPECT_NEAR(l->stock12, 4 * (deaths + cull), 1e-3);

    // The cull allowance is spread over the forecast horizon.
    eco_SetForecastHorizon(5);
    EXPECT_NEAR(eco_HerdStep5(l, 104, 1, 1000.0f, 3), births - deaths - 8.0 / 5, 1e-3);
    eco_SetForecastHorizon(0);
    EXPECT_EQ(eco_ForecastHorizon(), 5);
    eco_SetForecastHorizon(1000);
    EXPECT_EQ(eco_ForecastHorizon(), 365);
}

TEST_F(Production, AHerdBelowItsCullOfTheDayIsSlaughteredWhole) {
    loc_eco* l = Herds();
    l->cull7 = 365;  // one a day
    l->stock12 = 0.0f;
    EXPECT_FLOAT_EQ(eco_HerdStep7(l, 200, 1, 0.5f, 0), -0.5f);
    EXPECT_NEAR(l->stock12, 3 * 0.5, 1e-6);
    EXPECT_EQ(l->stock8, 0.0f);  // only goods 5 gives hides
}

TEST_F(Production, HerdsWithoutPastureDieFasterAndBreedMoreSlowly) {
    loc_eco* l = Herds();
    EXPECT_FLOAT_EQ(eco_HerdCrowding(l), 1.0f);
    const float onPasture = eco_HerdStep6(l, 104, 1, 1000.0f, 3);
    l->pastureNeed = 2.0f;  // no pasture used, no herders
    EXPECT_FLOAT_EQ(eco_HerdCrowding(l), 3.0f);
    const double winter = Wave(104 + 91, 182);
    const double deaths = (winter * (2 * 0.0026 + 0.00044) + 0.00015) * 1000;
    const double births = 1000 * 0.014 / 3;
    const float crowded = eco_HerdStep6(l, 104, 1, 1000.0f, 3);
    EXPECT_NEAR(crowded, births - deaths, 1e-3);
    EXPECT_LT(crowded, onPasture);

    l->herdFarmers = 30;  // herders spread the crowd
    l->landEfficiency = 1.0f;
    EXPECT_FLOAT_EQ(eco_HerdCrowding(l), 3.0f / 2.75f);
}

TEST_F(Production, TheDaysHerdsStepEachKindInTurn) {
    loc_eco* l = Herds();
    loc_eco* twin = AddLocation("T", 1, 0, 0, 300);
    for (loc_eco* x : {l, twin}) {
        x->cull5 = 8;
        x->cull6 = 10;
        x->cull7 = 2;
        x->stock5 = 100.0f;
        x->stock6 = 200.0f;
        x->stock7 = 10.0f;
        x->stock12 = 0.0f;
        x->stock8 = 0.0f;
        x->landInUse = 0.0f;
        x->pastureNeed = 0.5f;
    }
    gCalendar.dayOfYear = 100.7f;
    eco_DailyHerds(l);
    twin->stock5 += eco_HerdStep5(twin, 100, 1, 100.0f, 0);
    twin->stock6 += eco_HerdStep6(twin, 100, 1, 200.0f, 0);
    twin->stock7 += eco_HerdStep7(twin, 100, 1, 10.0f, 0);
    EXPECT_FLOAT_EQ(l->stock5, twin->stock5);
    EXPECT_FLOAT_EQ(l->stock6, twin->stock6);
    EXPECT_FLOAT_EQ(l->stock7, twin->stock7);
    EXPECT_FLOAT_EQ(l->stock12, twin->stock12);
    EXPECT_FLOAT_EQ(l->stock8, twin->stock8);
    EXPECT_GT(l->stock5, 100.0f);  // spring births
}

TEST_F(Production, SlaughterTakesAtMostTheTruncatedStock) {
    struct Case {
        int (*convert)(loc_eco*, int);
        float loc_eco::*stock;
        float before;
        int count;
        int returned;
        float after;
        float meat;
        float hides;
    };
    const Case cases[] = {
        {eco_ConvertGoods5, &loc_eco::stock5, 10.7f, 20, 10, 0.0f, 40, 10},
        {eco_ConvertGoods5, &loc_eco::stock5, 10.7f, 4, 4, 6.7f, 16, 4},
        {eco_ConvertGoods6, &loc_eco::stock6, 3.0f, 3, 3, 0.0f, 3, 0},
        {eco_ConvertGoods7, &loc_eco::stock7, 5.5f, 9, 15, 0.0f, 15, 0},
    };
    loc_eco* l = AddLocation("L");
    for (const Case& c : cases) {
        l->*c.stock = c.before;
        l->stock12 = 0.0f;
        l->stock8 = 0.0f;
        EXPECT_EQ(c.convert(l, c.count), c.returned);
        EXPECT_NEAR(l->*c.stock, c.after, 1e-5);
        EXPECT_FLOAT_EQ(l->stock12, c.meat);
        EXPECT_FLOAT_EQ(l->stock8, c.hides);
    }
}

// Within a forecast the land's output and the herds' rates are worked out
// once and taken from there at every step, and a herd's steps are recalled
// from the last forecast of the same values: each step must come out to
// the bit as the same step worked out afresh, in and out of the seasons,
// for both lengths of step, and when a herd or a cull changes.
TEST_F(Production, AForecastsLandAndHerdsComeOutAsEveryStepWorkedOutAfreshForecastAfterForecast) {
    loc_eco* l = Herds();
    AddUnit(l, LAND_ARABLE, 1, 20, 0, 0, 360);
    AddUnit(l, LAND_PASTURE, 1, 30, 80, 160);
    AddUnit(l, LAND_ARABLE, 2, 7, 0, 0, 113);
    AddUnit(l, LAND_MINE, 2, 30);
    AddUnit(l, LAND_QUARRY, 1, 29);
    AddUnit(l, LAND_PASTURE, 1, 11, 17, 33);
    AddUnit(l, LAND_FOREST, 4, 30);
    AddUnit(l, LAND_PLAIN, 1, 30, 0, 0, 2);
    AddUnit(l, LAND_FOREST, 3, 13);
    l->cull5 = 40;
    l->cull6 = 9;
    l->cull7 = 300;
    l->pastureNeed = 1.3f;
    l->landInUse = 0.7f;
    l->herdFarmers = 12;
    l->landEfficiency = 0.85f;
    gCalendar.dayOfYear = 61.4f;  // a year on from here crosses every season
    gStrat.graphHorizon = 365;

    struct Step {
        float land[GOODS_PRODUCED_COUNT];
        float herd[3];
        float meat, hides;
    };
    // A caravan bringing animals on one step (joltAt) changes the herd that
    // every later step starts from.
    auto replay = [&](int period, bool asAForecast, int joltAt = 0) {
        std::vector<Step> steps;
        eco_StartForecast(l);
        if (asAForecast) eco_BeginProductionForecast(l, period);
        float herds[3] = {900.0f, 400.0f, 60.0f};
        for (int b = 1; b <= 365; b += period) {
            gEcoForecast.step = b;
            const int day = 61 + b - 1;
            if (b == joltAt) herds[0] += 25.0f;
            Step s{};
            eco_ForecastLandOutput(l, day, b - 1, period);
            std::copy(std::begin(gEcoLandOutput.goods), std::end(gEcoLandOutput.goods), s.land);
            herds[0] += s.herd[0] = eco_HerdStep5(l, day, period, herds[0], ECO_MODE_FORECAST);
            herds[1] += s.herd[1] = eco_HerdStep6(l, day, period, herds[1], ECO_MODE_FORECAST);
            herds[2] += s.herd[2] = eco_HerdStep7(l, day, period, herds[2], ECO_MODE_FORECAST);
            s.meat = gEcoForecast.running[SERIES_MEAT];
            s.hides = gEcoForecast.running[SERIES_HIDES];
            steps.push_back(s);
        }
        if (asAForecast) eco_EndProductionForecast();
        gEcoForecast.step = 0;
        return steps;
    };
    auto same = [](const std::vector<Step>& a, const std::vector<Step>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(Step)), 0) << "step " << i;
    };
    for (int period : {1, 30}) {
        SCOPED_TRACE(period);
        const std::vector<Step> afresh = replay(period, false);
        // The first forecast works its herd steps out, the second of the
        // same values recalls them; one whose herd changes on the way, and
        // one whose culls changed, work out what they must anew.
        SCOPED_TRACE("first");
        same(replay(period, true), afresh);
        SCOPED_TRACE("recalled");
        same(replay(period, true), afresh);
        SCOPED_TRACE("jolted");
        same(replay(period, true, 61), replay(period, false, 61));
        SCOPED_TRACE("recalled after the jolt");
        same(replay(period, true), afresh);
        l->cull6 = 10;
        SCOPED_TRACE("another cull");
        const std::vector<Step> culled = replay(period, false);
        same(replay(period, true), culled);
        l->cull6 = 9;
        int harvests = 0, fleeces = 0;
        for (const Step& s : afresh) {
            harvests += s.land[GOODS_HARVEST] > 0.0f;
            fleeces += s.land[GOODS_FLEECE] > 0.0f;
        }
        // Both seasons came round, and went again; the jolt and the cull
        // changed the herds.
        EXPECT_GT(harvests, 0);
        EXPECT_GT(fleeces, 0);
        EXPECT_LT(harvests, int(afresh.size()));
        EXPECT_NE(std::memcmp(replay(period, false, 61).back().herd, afresh.back().herd, sizeof afresh.back().herd), 0);
        EXPECT_NE(std::memcmp(culled.back().herd, afresh.back().herd, sizeof afresh.back().herd), 0);
    }
}
