// A location's day: agent training, housing, skills, income, land weights,
// worth, the building plans and the founding of new locations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/crand.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/eco_workforce.h"
#include "strategy/sim/eco_workforce_seams.h"
#include "strategy/sim/loc_buildings.h"
#include "strategy/sim/loc_create.h"
#include "strategy/sim/loc_daily.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/route.h"
#include "strategy/sim/start_tables.h"
#include "strategy/sim/tests/clan_fixture.h"

namespace {

// One building type per category at Tech 0, with capacities that make the
// plans' arithmetic easy to follow.
struct DailyTypeRow {
    int type, categories, capacity, timber, stone, duration;
};
constexpr DailyTypeRow kDailyTypes[] = {
    {1, BCAT_1, 5, 10, 2, 3},   // 10 people housed
    {3, BCAT_4, 1, 4, 6, 5},    // 10 people
    {5, BCAT_16, 25, 7, 0, 1},  // 100 goods
    {7, BCAT_32, 5, 0, 9, 2},   // 20 items
    {10, BCAT_64, 0, 1, 1, 1},
};

class LocDay : public ClanWorld {
protected:
    LocDay() {
        loc_RegisterPointers();
        route_Register();
        std::map<int, std::string> texts;
        for (int c = 1; c <= CLAN_LAST; ++c) texts[179 + c] = "Clan" + std::to_string(c);
        for (int n = 0; n < 42; ++n) texts[316 + n] = "F" + std::to_string(n);
        for (int n = 0; n < 11; ++n) texts[359 + n] = "m" + std::to_string(n);
        for (int n = 0; n < 15; ++n) texts[371 + n] = "z" + std::to_string(n);
        LoadTextDb(MakeTextDb(texts));
    }
    void SetUp() override {
        ClanWorld::SetUp();
        for (const DailyTypeRow& r : kDailyTypes) {
            strat_BuildingType& bt = gStrat.buildingTypes[r.type];
            bt.categories = uint8_t(r.categories);
            bt.capacity = r.capacity;
            bt.timber = r.timber;
            bt.stone = r.stone;
            bt.duration = r.duration;
        }
        rm_InitTypeTables();
    }
    ~LocDay() override { route_FreeTables(); }

    // A flat w x h map of territory 1 and land type 0, its route grid made.
    void Map(int w, int h) {
        UseMap(w, h, std::vector<uint8_t>(size_t(w * h), 1));
        for (uint8_t& height : mLayers[MAP_LAYER_HEIGHT]) height = 10;
        route_Init();
    }
    uint8_t& Layer(int layer, int x, int y) {
        return mLayers[size_t(layer)][size_t(y * gScreenLink.mapWidth + x)];
    }

    // The number the C library generator gives after n more draws from now,
    // compared with what a fresh seed gives: whether the code drew.
    static void ExpectDraws(uint32_t seed, int drawn) {
        const int next = crand_Next();
        crand_Seed(seed);
        for (int i = 0; i < drawn; ++i) crand_Next();
        EXPECT_EQ(crand_Next(), next) << "draws made: not " << drawn;
    }
};

// ---- training -------------------------------------------------------------

TEST_F(LocDay, EachKindTrainsInItsOwnDaysAndTakesOneIdlePerson) {
    struct Case {
        int kind;
        int days;
    } cases[] = {{AGENT_MESSENGER, 30}, {AGENT_SCOUT, 10}, {AGENT_SPY, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        loc_eco* l = AddLocation("Trainer", 1, 0, 0, 50);  // nothing is freed: it stays put
        l->jobs[JOB_IDLE] = 20;
        l->jobs[JOB_FARMERS] = 30;
        // Only the kind under test is below level 2.
        for (int k = 0; k < LOC_AGENT_KINDS; ++k) l->agentLevel[k] = k == c.kind ? 0 : 2;
        for (int day = 1; day < c.days; ++day) loc_TrainAgents(l);
        EXPECT_EQ(l->agentLevel[c.kind], 0);
        EXPECT_EQ(l->jobs[JOB_IDLE], 20);
        EXPECT_LT(l->agentProgress[c.kind], 1.0f);

        loc_TrainAgents(l);
        EXPECT_EQ(l->agentLevel[c.kind], 1);
        EXPECT_EQ(l->agentsReady[c.kind], 1);
        EXPECT_EQ(l->agentProgress[c.kind], 0.0f);
        EXPECT_EQ(l->jobs[JOB_IDLE], 19);
        EXPECT_EQ(l->jobs[JOB_FARMERS], 30);
        EXPECT_EQ(l->population, 49.0f);
    }
}

// Recruits and escorts leave in the clans' turns, after the day's people
// step: one whole person stays, or a location all idle would send away its
// last person and stay below one (the ten-year run broke there).
TEST_F(LocDay, ThePeopleFreeToLeaveKeepTheLastPerson) {
    struct Case {
        float population;
        int idle;
        int free;
    };
    const Case cases[] = {
        {50.0f, 10, 10}, {50.0f, 50, 49}, {30.5f, 30, 29}, {1.9f, 1, 0}, {1.0f, 1, 0}, {2.0f, 2, 1}, {40.0f, -3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.population << " people, " << c.idle << " idle");
        loc_eco* l = AddLocation("Few", 1, 0, 0, 50);
        for (int16_t& job : l->jobs) job = 0;
        l->jobs[JOB_IDLE] = int16_t(c.idle);
        l->population = c.population;
        EXPECT_EQ(loc_PeopleFree(l), c.free);
    }
    EXPECT_EQ(loc_PeopleFree(nullptr), 0);
}

TEST_F(LocDay, TrainingStopsAtLevelTwoAndNeedsSomeoneIdle) {
    loc_eco* l = AddLocation("Trainer", 1, 0, 0, 50);
    l->jobs[JOB_FARMERS] = 50;
    l->agentProgress[AGENT_SCOUT] = 0.5f;
    loc_TrainAgents(l);  // nobody idle: nothing moves
    for (int k = 0; k < LOC_AGENT_KINDS; ++k) EXPECT_EQ(l->agentLevel[k], 0);
    EXPECT_EQ(l->agentProgress[AGENT_MESSENGER], 0.0f);
    EXPECT_EQ(l->agentProgress[AGENT_SCOUT], 0.5f);

    l->jobs[JOB_FARMERS] = 40;
    l->jobs[JOB_IDLE] = 10;
    l->agentLevel[AGENT_SPY] = 2;
    l->agentsReady[AGENT_SPY] = 0;  // both trained and sent away since
    l->agentProgress[AGENT_SPY] = 0.3f;
    for (int day = 0; day < 40; ++day) loc_TrainAgents(l);
    EXPECT_EQ(l->agentLevel[AGENT_SPY], 2);
    EXPECT_EQ(l->agentsReady[AGENT_SPY], 0);
    EXPECT_EQ(l->agentProgress[AGENT_SPY], 0.3f);
    EXPECT_EQ(l->agentLevel[AGENT_MESSENGER], 1);
    EXPECT_EQ(l->agentLevel[AGENT_SCOUT], 2);  // from halfway: 5 days and 10 more
}

TEST_F(LocDay, AStartLocationsTrainingCompletesOnItsFirstDay) {
    loc_eco* l = AddLocation("Start", 1, 0, 0, 50);
    l->jobs[JOB_IDLE] = 50;
    loc_InitAgentTraining(l);
    for (int k = 0; k < LOC_AGENT_KINDS; ++k) {
        EXPECT_EQ(l->agentLevel[k], 1);
        EXPECT_EQ(l->agentsReady[k], 1);
        EXPECT_EQ(l->agentProgress[k], 1.0f);
    }
    loc_ResetTally();
    loc_TrainAgents(l);
    for (int k = 0; k < LOC_AGENT_KINDS; ++k) {
        EXPECT_EQ(l->agentLevel[k], 2);
        EXPECT_EQ(l->agentsReady[k], 2);
    }
    EXPECT_EQ(l->population, 47.0f);
    EXPECT_EQ(loc_Tally().agentsTrained, 3);
}

TEST_F(LocDay, AgentCountsMoveByOneAndStayInRange) {
    loc_eco* l = AddLocation("Agents");
    loc_AddAgent(l, AGENT_SCOUT);
    loc_AddAgent(l, AGENT_SCOUT);
    loc_TakeAgent(l, AGENT_SCOUT);
    EXPECT_EQ(l->agentsReady[AGENT_SCOUT], 1);
    loc_TakeAgent(l, AGENT_SPY);  // none to take
    EXPECT_EQ(l->agentsReady[AGENT_SPY], 0);
    l->agentLevel[AGENT_MESSENGER] = 2;
    loc_LowerAgentLevel(l, AGENT_MESSENGER);
    EXPECT_EQ(l->agentLevel[AGENT_MESSENGER], 1);
    for (int kind : {-1, 3}) {  // no such kind: nothing written
        loc_AddAgent(l, kind);
        loc_TakeAgent(l, kind);
        loc_LowerAgentLevel(l, kind);
    }
    EXPECT_EQ(l->agentsReady[AGENT_MESSENGER] + l->agentsReady[AGENT_SPY], 0);
}

TEST_F(LocDay, AOnePersonLocationThatTrainsAnAgentLivesOn) {
    Map(30, 30);
    territory_CountLandTypes();
    loc_eco* l = AddLocation("Lonely", 1, 10, 10, 1);
    l->jobs[JOB_IDLE] = 1;
    loc_InitAgentTraining(l);  // progress full: the messenger leaves today
    loc_ResetTally();
    loc_DailyWork();
    l = gStrat.currentLocation;
    EXPECT_EQ(loc_Tally().agentsTrained, 1);
    EXPECT_EQ(l->agentLevel[AGENT_MESSENGER], 2);
    EXPECT_EQ(l->agentLevel[AGENT_SCOUT], 1);  // nobody idle was left to train
    // Nobody was left for a moment; the day's people step brings one back.
    EXPECT_EQ(l->population, 1.0f);
    int jobs = 0;
    for (int16_t j : l->jobs) jobs += j;
    EXPECT_EQ(jobs, 1);
    EXPECT_TRUE(std::isfinite(l->cover1));
    EXPECT_TRUE(std::isfinite(l->morale));
    EXPECT_TRUE(std::isfinite(l->money));
    float weights = 0.0f;
    for (float w : l->landWeights) weights += w;
    EXPECT_NEAR(weights, 1.0f, 1e-6f);
    for (float e : {l->farmerExp, l->builderExp, l->jewellerExp}) EXPECT_TRUE(std::isfinite(e));
}

// ---- housing, skills, income ----------------------------------------------

TEST_F(LocDay, HousingCoverIsCapacityPerHeadBelowOne) {
    struct Case {
        int16_t built1;
        float shown;
        float cover;
    } cases[] = {
        {0, 100.0f, 0.0f},
        {50, 100.0f, 0.5f},
        {100, 100.0f, 0.999f},   // never quite 1
        {400, 100.0f, 0.999f},
        {10, 0.0f, 0.999f},      // nobody counted yet: housed
        {0, 0.0f, 0.0f},         // nobody and no housing: a number all the same
    };
    loc_eco* l = AddLocation("Houses");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.built1);
        l->built1 = c.built1;
        l->populationShown = c.shown;
        loc_UpdateHousingRatio(l);
        EXPECT_FLOAT_EQ(l->cover1, c.cover);
    }
}

TEST_F(LocDay, EachTradeLearnsFromItsOwnWorkers) {
    loc_eco* l = AddLocation("Skills", 1, 0, 0, 100);
    struct Trade {
        int job;
        float loc_eco::*experience;
        int16_t workers;
    } trades[] = {
        {JOB_FARMERS, &loc_eco::farmerExp, 40},     {JOB_MINERS, &loc_eco::minerExp, 20},
        {JOB_QUARRYMEN, &loc_eco::quarrymanExp, 10}, {JOB_FORESTERS, &loc_eco::foresterExp, 8},
        {JOB_BUILDERS, &loc_eco::builderExp, 6},     {JOB_TAILORS, &loc_eco::tailorExp, 5},
        {JOB_BAKERS, &loc_eco::bakerExp, 4},         {JOB_ARMOURERS, &loc_eco::armourerExp, 2},
        {JOB_JEWELLERS, &loc_eco::jewellerExp, 1},
    };
    for (const Trade& t : trades) {
        l->jobs[t.job] = t.workers;
        l->*t.experience = 0.5f;
    }
    l->jobs[JOB_IDLE] = 4;
    loc_RaiseSkills(l);
    for (const Trade& t : trades) {
        SCOPED_TRACE(t.job);
        EXPECT_FLOAT_EQ(l->*t.experience, 0.5f + 0.5f * (float(t.workers) / 100.0f) * 0.005f);
    }
}

TEST_F(LocDay, IncomeIsAThenthOfTheLevyPerHead) {
    loc_eco* l = AddLocation("Money", 1, 0, 0, 200);
    l->money = 10.0f;
    l->incomeRate = 0.15f;
    loc_CollectIncome(l);
    EXPECT_FLOAT_EQ(l->money, 13.0f);
}

// ---- land weights ---------------------------------------------------------

TEST_F(LocDay, LandWeightsFavourWhatTheMapHasAndTheLocationLacks) {
    // 90 x 90 = 8100 cells: one unit of land count per 8000, whole.
    Map(90, 90);
    for (int x = 0; x < 90; ++x) {
        Layer(MAP_LAYER_RESOURCE, x, 0) = 4;  // farmland 3 each: 270
        Layer(MAP_LAYER_RESOURCE, x, 1) = 8;  // mine 2 each: 180
        Layer(MAP_LAYER_RESOURCE, x, 2) = 9;  // quarry 1 each: 90
        Layer(MAP_LAYER_RESOURCE, x, 3) = 6;  // forest 2 each: 180
    }
    territory_CountLandTypes();
    loc_eco* l = AddLocation("Weights");
    l->farmLand = 26;   // 270 / 27 = 10
    l->mineLand = 8;    // 180 / 9 = 20
    l->quarryLand = 9;  // 90 / 10 = 9
    l->forestLand = 17; // 180 / 18 = 10
    l->plainLand = 3;   // 4 / 4 = 1
    loc_UpdateLandWeights(l);
    EXPECT_FLOAT_EQ(l->landWeightSum, 50.0f);
    const float expected[LOC_LAND_WEIGHTS] = {0.2f, 0.4f, 0.18f, 0.2f, 0.02f};
    float sum = 0.0f;
    for (int k = 0; k < LOC_LAND_WEIGHTS; ++k) {
        EXPECT_FLOAT_EQ(l->landWeights[k], expected[k]) << "kind " << k;
        sum += l->landWeights[k];
    }
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
}

TEST_F(LocDay, LandWeightsOnAMapOfFewerThan8000CellsStayNumbers) {
    Map(40, 40);
    for (int x = 0; x < 40; ++x) Layer(MAP_LAYER_RESOURCE, x, 0) = 4;  // farmland 120
    territory_CountLandTypes();
    loc_eco* l = AddLocation("Small");
    loc_UpdateLandWeights(l);
    EXPECT_FLOAT_EQ(l->landWeightSum, 124.0f);  // 120 / 1 / 1 + 4 / 1
    EXPECT_FLOAT_EQ(l->landWeights[0], 120.0f / 124.0f);
    EXPECT_FLOAT_EQ(l->landWeights[4], 4.0f / 124.0f);
    EXPECT_EQ(l->landWeights[1], 0.0f);
}

// ---- worth ----------------------------------------------------------------

TEST_F(LocDay, WorthValuesGoodsPeopleBuildingsAndLandAtTheOtherLocationsPrices) {
    Map(30, 30);
    loc_eco* l = AddLocation("Worth", 1, 5, 5, 20);
    loc_eco* market = AddLocation("Market", 2, 20, 20, 50);
    for (int g = 0; g < GOODS_COUNT; ++g) {
        *loc_StockField(l, g) = 0.0f;
        market->prices[g].current = 1000.0f;  // not these: the posted prices count
        market->prices[g].pending = 0.0f;
        l->prices[g].current = 1000.0f;
    }
    market->prices[0].current = 2.0f;
    market->prices[1].current = 3.0f;
    market->prices[21].current = 7.0f;
    *loc_StockField(l, 0) = 4.0f;   // 4 x 2
    *loc_StockField(l, 21) = 2.0f;  // 2 x 7
    // One house (timber 10, stone 2, duration 3) and a stronghold record,
    // which counts through its members only.
    gStrat.currentLocation = l;
    l->buildingRing = new loc_building(1, nullptr, 0);
    new loc_building(1000, l->buildingRing, 1);
    l->farmLand = 3;
    l->plainLand = 2;
    l->landWeightSum = 4.0f;
    market->landWeights[0] = 0.5f;
    market->landWeights[4] = 0.25f;
    l->landWeights[0] = 100.0f;  // the location's own weights do not count
    const float goods = 4.0f * 2.0f + 2.0f * 7.0f;
    const float people = 20.0f * 10.0f;
    const float houses = 10.0f * 2.0f + 2.0f * 3.0f + 20.0f * 3.0f;
    const float land = 3.0f * 0.5f * 4.0f + 2.0f * 0.25f * 4.0f;
    EXPECT_FLOAT_EQ(loc_Worth(l, market), goods + people + houses + land);
}

// ---- periodic update ------------------------------------------------------

TEST_F(LocDay, OnlyACrowdedStartLocationOfAComputerClanRollsToFound) {
    Map(30, 30);
    struct Case {
        const char* name;
        int canFound;
        bool playersClan;
        float population;
        float landWeightSum;
        uint8_t before, after;
    } cases[] = {
        {"founded locations never found", 0, false, 2000, 1000, 1, 0},
        {"the player's clan never founds", 1, true, 2000, 1000, 1, 0},
        {"100 people make no roll", 1, false, 100, 1000, 1, 1},
        {"100 people make no roll, unset", 1, false, 100, 1000, 0, 0},
        {"both rolls sure", 1, false, 2000, 1000, 0, 1},
        {"no want of land", 1, false, 2000, 0, 0, 0},
        // The draws from seed 2 are 908 and 22817: 60 x 380 falls short of
        // the second, 60 x 381 does not.
        {"just short of land", 1, false, 2000, 380, 0, 0},
        {"just enough want of land", 1, false, 2000, 381, 0, 1},
        {"101 people roll", 1, false, 101, 1000, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loc_eco* l = AddLocation("Roll", 2, 5, 5, c.population);
        gStrat.currentLocation = l;
        gStrat.currentClan = c.playersClan ? 2 : 1;
        l->jobs[JOB_IDLE] = int16_t(c.population);
        l->canFound = c.canFound;
        l->landWeights[0] = 1.0f;
        l->landWeightSum = c.landWeightSum;
        l->foundFlag = c.before;
        crand_Seed(2);  // a first draw that 100 people would pass, were they to roll
        loc_PeriodicUpdate(l);
        l = gStrat.currentLocation;
        EXPECT_EQ(l->foundFlag, c.after);
        int jobs = 0;
        for (int16_t j : l->jobs) jobs += j;
        EXPECT_EQ(jobs, int(c.population));  // the people are all still at work or idle
    }
}

// ---- building plans -------------------------------------------------------

TEST_F(LocDay, PlansCoverThePeopleAndTheStoresNotYetCovered) {
    Map(30, 30);
    loc_eco* l = AddLocation("Plans", 1, 5, 5, 45);
    for (int g = 0; g < GOODS_COUNT; ++g) *loc_StockField(l, g) = 0.0f;
    l->built1 = 10;
    l->planned1 = 10;       // 25 people left: three houses of 10
    l->built4 = 40;         // 5 left: one of 10
    *loc_StockField(l, 0) = 150.0f;  // bulk 150: two stores of 100
    l->equipment[0] = 15.0f;
    l->built32 = 20;        // equipment 15 already covered
    crand_Seed(1);
    EXPECT_TRUE(loc_PlanBuildings(l));
    EXPECT_EQ(l->planned1, 10 + 30);
    EXPECT_EQ(l->planned4, 10);
    EXPECT_EQ(l->planned16, 200);
    EXPECT_EQ(l->planned32, 0);
    EXPECT_EQ(l->planned64, 1);
    EXPECT_EQ(l->built1, 10);  // nothing is finished by planning
    EXPECT_EQ(l->buildingCount, 3 + 1 + 2 + 1);

    EXPECT_FALSE(loc_PlanBuildings(l));  // all covered now: the same plans
    EXPECT_EQ(l->buildingCount, 7);
}

// The builders' step after the plans moves no one here; the buildings just
// planned are still seen by a forecast before the allocation ends.
TEST_F(LocDay, TheLastForecastOfAnUpdateSeesTheBuildingsItPlanned) {
    Map(30, 30);
    loc_eco* l = AddLocation("Plans", 1, 5, 5, 45);
    gStrat.currentLocation = l;
    gStrat.currentClan = 1;  // the player's: no policy of a computer clan
    for (int16_t& j : l->jobs) j = 0;
    l->jobs[JOB_IDLE] = 45;
    // Only the crafts and the builders are assigned: the builders' step is
    // the allocation's last that can forecast.
    for (int job : {JOB_FARMERS, JOB_MINERS, JOB_FORESTERS, JOB_QUARRYMEN}) l->jobLocks[job] = 1;
    l->armourerItem = 0;
    l->buildingsUnfinished = 0;
    l->partsUnfinished = 0;
    static int sSeen;
    sSeen = -1;
    const eco_WorkforceSeams seams = {eco_UpdateJobCaps, [](loc_eco* at) {
                                          sSeen = at->buildingCount;
                                          eco_RefreshForecast(at);
                                      }};
    eco_SetWorkforceSeams(&seams);
    const int before = l->buildingCount;
    crand_Seed(1);
    loc_PeriodicUpdate(l);
    eco_SetWorkforceSeams(nullptr);
    l = gStrat.currentLocation;
    EXPECT_GT(l->buildingCount, before);
    EXPECT_EQ(sSeen, l->buildingCount);
}

// ---- founding -------------------------------------------------------------

class LocFounding : public LocDay {
protected:
    void SetUp() override {
        LocDay::SetUp();
        Map(60, 20);
        // The territory's box is the one cell (40, 10): the spot is not drawn
        // at random, only the draws are made.
        territory_record* t = territory_Get(1);
        t->minX = t->maxX = 40;
        t->minY = t->maxY = 10;
        mFounder = AddLocation("Founder", 3, 5, 10, 200);
        mFounder->canFound = 1;
        mFounder->jobs[JOB_IDLE] = 200;
        mFounder->foundFlag = 1;
        // Farmland all round the spot and a location that wants it badly.
        for (int y = 7; y <= 13; ++y)
            for (int x = 37; x <= 43; ++x) Layer(MAP_LAYER_RESOURCE, x, y) = 4;
        mFounder->landWeights[0] = 10.0f;
        loc_ResetTally();
        crand_Seed(9);
    }
    void Found() { loc_FoundNewLocation(mFounder); }

    loc_eco* mFounder = nullptr;
};

TEST_F(LocFounding, AGoodFreeReachableSpotGetsANewLocation) {
    Found();
    loc_eco* l = gStrat.currentLocation;
    ASSERT_EQ(l, mFounder);  // the founder is current again
    EXPECT_EQ(gStrat.locationCount, 2);
    EXPECT_EQ(l->foundFlag, 0);
    EXPECT_EQ(l->population, 170.0f);  // 15% of 200 went
    const loc_eco* founded = l->prev;
    EXPECT_EQ(founded->mapX, 40);
    EXPECT_EQ(founded->mapY, 10);
    EXPECT_EQ(founded->clan, 3);
    EXPECT_EQ(founded->territory, 1);
    EXPECT_EQ(founded->population, 30.0f);
    EXPECT_EQ(founded->canFound, 0);
    EXPECT_EQ(territory_Get(1)->locationCount, 2);
    EXPECT_EQ(loc_Tally().locationsFounded, 1);
    EXPECT_EQ(loc_Tally().foundersSent, 30);
}

// Founders are 15% of the people, truncated, whatever their number: a
// party of one or two founds a place, and forest the founder wants is land
// enough with no field in reach.  Only a location too small to send one
// whole person founds nothing, since the place would stand empty, and its
// request waits.
TEST_F(LocFounding, APartyOfAnySizeFoundsAndOnlyAnEmptyOneWaits) {
    struct Case {
        const char* what;
        float people;
        bool forest;
        int founders;  // 0: nothing founded
    } cases[] = {
        {"6 send no whole person", 6.0f, false, 0},
        {"7 send one", 7.0f, false, 1},
        {"14 send two", 14.0f, false, 2},
        {"34 send five", 34.0f, false, 5},
        {"forest all round, no field", 200.0f, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        crand_Seed(9);
        for (int y = 7; y <= 13; ++y)
            for (int x = 37; x <= 43; ++x) Layer(MAP_LAYER_RESOURCE, x, y) = c.forest ? 6 : 4;
        mFounder->landWeights[0] = c.forest ? 0.0f : 10.0f;
        mFounder->landWeights[3] = c.forest ? 10.0f : 0.0f;
        mFounder->population = c.people;
        for (int16_t& j : mFounder->jobs) j = 0;
        mFounder->jobs[JOB_IDLE] = int16_t(c.people);
        mFounder->foundFlag = 1;
        Found();
        ASSERT_EQ(gStrat.currentLocation, mFounder);
        EXPECT_EQ(gStrat.locationCount, c.founders ? 2 : 1);
        EXPECT_EQ(mFounder->foundFlag, c.founders ? 0 : 1);
        EXPECT_EQ(mFounder->population, c.people - float(c.founders));
        if (!c.founders) continue;
        loc_eco* founded = mFounder->prev;
        EXPECT_EQ(founded->population, float(c.founders));
        delete founded;
        loc_MakeCurrent(mFounder);
    }
    EXPECT_EQ(loc_Tally().locationsFounded, 4);
}

// Each way a try can fail, one test each: the request stays for tomorrow.
enum class Spoil { FullTerritory, OtherTerritory, UselessLand, LocationNear, WaterBetween };
struct FoundingFailure {
    const char* name;
    Spoil spoil;
};
class LocFoundingFails : public LocFounding, public ::testing::WithParamInterface<FoundingFailure> {
protected:
    void Ruin(Spoil what) {
        switch (what) {
        case Spoil::FullTerritory: territory_Get(1)->locationCount = 4; break;
        case Spoil::OtherTerritory: Layer(MAP_LAYER_TERRITORY, 40, 10) = 2; break;
        case Spoil::UselessLand: mFounder->landWeights[0] = 0.0f; break;
        case Spoil::LocationNear: AddLocation("Near", 3, 40 - 24, 10 + 6); break;  // 612, inside 25
        case Spoil::WaterBetween:
            for (int y = 0; y < 20; ++y) Layer(MAP_LAYER_HEIGHT, 30, y) = 0;
            route_Init();  // gives the old grid back: the founder may move
            mFounder = gStrat.currentLocation;
            break;
        }
    }
};

TEST_P(LocFoundingFails, AFailedTryLeavesTheRequestForTomorrow) {
    Ruin(GetParam().spoil);
    const int before = gStrat.locationCount;
    Found();
    EXPECT_EQ(gStrat.locationCount, before);
    EXPECT_EQ(gStrat.currentLocation, mFounder);
    EXPECT_EQ(mFounder->foundFlag, 1);
    EXPECT_EQ(mFounder->population, 200.0f);
    EXPECT_EQ(loc_Tally().locationsFounded, 0);
}

const FoundingFailure kFoundingFailures[] = {
    {"FullTerritory", Spoil::FullTerritory},   {"SpotInAnotherTerritory", Spoil::OtherTerritory},
    {"LandOfNoUse", Spoil::UselessLand},       {"ALocationTooNear", Spoil::LocationNear},
    {"WaterBetween", Spoil::WaterBetween},
};
INSTANTIATE_TEST_SUITE_P(Each, LocFoundingFails, ::testing::ValuesIn(kFoundingFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocFounding, AFullTerritoryMakesNoDraw) {
    territory_Get(1)->locationCount = 4;
    Found();
    ExpectDraws(9, 0);
}

TEST_F(LocDay, SpotsAreFreeFrom25CellsOn) {
    AddLocation("Here", 1, 30, 30);
    AddLocation("There", 2, 100, 100);
    struct Case {
        int x, y, free;
    } cases[] = {
        {55, 30, 1}, {5, 30, 1}, {30, 55, 1}, {30, 5, 1},  // 25 along a row or column
        {54, 37, 1}, {6, 23, 1},                          // 24 and 7: 625
        {54, 36, 0}, {6, 24, 0},                          // 24 and 6: 612
        {31, 30, 0}, {30, 30, 0},
        {100, 110, 0},                                    // the other location counts too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(loc_SpotIsFree(c.x, c.y), c.free);
    }
}

TEST_F(LocFounding, ScoreCountsTheSevenBySevenCellsOnTheMapOnly) {
    loc_eco* l = mFounder;
    const float w[LOC_LAND_WEIGHTS] = {1.0f, 10.0f, 100.0f, 1000.0f, 10000.0f};
    for (int k = 0; k < LOC_LAND_WEIGHTS; ++k) l->landWeights[k] = w[k];
    // Land types 0 to 11 along row 2 from x = 10; x = 22 onward type 1.
    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < 20; ++y) Layer(MAP_LAYER_RESOURCE, x, y) = 1;
    const float value[12] = {w[4], 0.0f, w[0], 2 * w[0], 3 * w[0], w[3], 2 * w[3], w[1], 2 * w[1], w[2],
                             2 * w[2], 0.0f};
    for (int type = 0; type <= 11; ++type) {
        SCOPED_TRACE(type);
        Layer(MAP_LAYER_RESOURCE, 30, 10) = uint8_t(type);
        EXPECT_FLOAT_EQ(loc_FoundingScore(l, 30, 10), value[type] / 36.0f);
        // The window reaches 3 cells each way, and no further.
        EXPECT_FLOAT_EQ(loc_FoundingScore(l, 33, 13), value[type] / 36.0f);
        EXPECT_EQ(loc_FoundingScore(l, 34, 10), 0.0f);
    }
    // A corner spot: of its 49 cells 16 lie on the map.
    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < 20; ++y) Layer(MAP_LAYER_RESOURCE, x, y) = 2;
    EXPECT_FLOAT_EQ(loc_FoundingScore(l, 0, 0), 16.0f / 36.0f);
    EXPECT_FLOAT_EQ(loc_FoundingScore(l, 59, 19), 16.0f / 36.0f);
    EXPECT_FLOAT_EQ(loc_FoundingScore(l, 30, 10), 49.0f / 36.0f);
}

}  // namespace
