// New locations: start-up tables, start and founded locations, their stores,
// buildings, leaders and the land types scattered round them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kernel/crand.h"
#include "strategy/sim/eco_horizon.h"
#include "strategy/sim/loc_buildings.h"
#include "strategy/sim/army.h"
#include "strategy/sim/loc_create.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/start_tables.h"
#include "strategy/sim/tests/clan_fixture.h"
#include "testsupport/fatal_catch.h"

namespace {

// Categories of the fixture's building types: each category has types at
// Tech 0 and at Tech 2; type 9 counts in 16 and 32 at once.
struct TypeRow {
    int type, categories, capacity, tech;
};
constexpr TypeRow kTypes[] = {
    {1, BCAT_1, 4, 0},  {2, BCAT_1, 6, 2},  {3, BCAT_4, 10, 0},           {4, BCAT_4, 12, 2},
    {5, BCAT_16, 10, 0}, {6, BCAT_16, 14, 2}, {7, BCAT_32, 6, 0},          {8, BCAT_32, 8, 2},
    {9, BCAT_16 | BCAT_32, 20, 0}, {10, BCAT_64, 0, 0}, {11, BCAT_64, 0, 2},
};

class LocCreate : public ClanWorld {
protected:
    void SetUp() override {
        ClanWorld::SetUp();
        // The current location follows the heap when an allocation compacts.
        loc_RegisterPointers();
        std::map<int, std::string> texts;
        for (int c = 1; c <= CLAN_LAST; ++c) texts[179 + c] = "Clan" + std::to_string(c);
        for (int t = 1; t <= CLAN_LAST; ++t) texts[247 + t] = "Town" + std::to_string(t);
        for (int n = 0; n < 42; ++n) texts[316 + n] = "F" + std::to_string(n);
        for (int n = 0; n < 11; ++n) texts[359 + n] = "m" + std::to_string(n);
        for (int n = 0; n < 15; ++n) texts[371 + n] = "z" + std::to_string(n);
        for (int n = 0; n < 50; ++n) texts[482 + n] = "Fore" + std::to_string(n);
        for (int n = 0; n < 60; ++n) texts[534 + n] = "Sur" + std::to_string(n);
        LoadTextDb(MakeTextDb(texts));
        for (const TypeRow& r : kTypes) {
            strat_BuildingType& bt = gStrat.buildingTypes[r.type];
            bt.categories = uint8_t(r.categories);
            bt.capacity = r.capacity;
            bt.tech = r.tech;
        }
        rm_InitTypeTables();
        leader_InitStaticTable();
        for (int i = 0; i < LEADER_COUNT; ++i) gLeaderStats[i].worth = int16_t(100 + i);
        leader_CreateAll();
        screenLink_FirstStartSetup();
    }

    // A map of w x h cells all of territory 1 but the columns from split on,
    // which are territory 2; land type 0 everywhere.
    void SplitMap(int w, int h, int split) {
        std::vector<uint8_t> t(size_t(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) t[size_t(y * w + x)] = x < split ? 1 : 2;
        UseMap(w, h, t);
    }
    uint8_t Land(int x, int y) const { return mLayers[MAP_LAYER_RESOURCE][size_t(y * gScreenLink.mapWidth + x)]; }

    static std::vector<int> BuildingTypes(const loc_eco* l) {
        std::vector<int> types;
        const loc_building* b = l->buildingRing;
        if (!b) return types;
        do {
            types.push_back(b->type);
            b = b->next;
        } while (b != l->buildingRing);
        return types;
    }
};

TEST_F(LocCreate, StartPopulationFollowsTheTerritorySizeAndIsCapped) {
    struct Case {
        int32_t pixels;
        int population;  // before the cap
        int created;     // after it
    } cases[] = {
        {500000, 3535, 699},  // sqrt 707.1 x 5
        {19516, 698, 698},    // trunc(139.7 x 5): just below the cap
        {19545, 699, 699},
        {19600, 700, 699},
        {100, 50, 50},
        {1, 5, 5},
        {0, 1, 1},            // no pixels still makes somebody live there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        EXPECT_EQ(loc_StartPopulation(c.pixels), c.population);
        loc_eco* l = loc_CreateStart(1, c.population, 5, 5, 7);
        EXPECT_EQ(l->population, float(c.created));
        EXPECT_EQ(l->jobs[JOB_IDLE], c.created);
        EXPECT_EQ(l->money, float(3 * c.created));
    }
}

TEST_F(LocCreate, StoresWithoutRandomFollowThePeople) {
    loc_eco* l = AddLocation("Store");
    eco_InitStores(l, 600, 0);
    eco_InitLivestock(l, 600, 0);
    const std::map<int, int> expected = {{10, 320}, {1, 320}, {12, 120}, {11, 120}, {13, 170}, {8, 170},
                                         {9, 220},  {0, 220}, {2, 140},  {4, 50},   {3, 40},   {14, 77},
                                         {15, 22},  {16, 14}, {17, 32},  {18, 32},  {19, 32},  {20, 32},
                                         {5, 300},  {6, 600}, {7, 15}};
    for (const auto& [goods, amount] : expected) EXPECT_EQ(loc_GetStock(l, goods), amount) << "goods " << goods;
    EXPECT_EQ(l->foodTotal, 128.0f);
    EXPECT_EQ(l->cull5, 8);
    EXPECT_EQ(l->cull6, 10);
    EXPECT_EQ(loc_TotalEquipmentStock(l), 0);
}

TEST_F(LocCreate, RandomStoresDrawOneFactorPerValue) {
    loc_eco* l = AddLocation("Store");
    crand_Seed(5);
    eco_InitStores(l, 600, 1);
    eco_InitLivestock(l, 600, 1);
    // Each store lies between base and twice the share plus base, and the
    // draws differ from value to value.
    EXPECT_GE(l->stock10, 20.0f);
    EXPECT_LE(l->stock10, 620.0f);
    EXPECT_NE(l->stock10, l->stock1);
    EXPECT_GE(l->stock6, 300.0f);
    EXPECT_LE(l->stock6, 900.0f);
    EXPECT_EQ(l->foodTotal, l->stock17 + l->stock19 + l->stock18 + l->stock20);
    // The 22nd draw is the first one the stores did not take.
    crand_Seed(5);
    for (int i = 0; i < 18 + 3; ++i) crand_Next();
    const int next = crand_Next();
    crand_Seed(5);
    eco_InitStores(l, 600, 1);
    eco_InitLivestock(l, 600, 1);
    EXPECT_EQ(crand_Next(), next);
}

TEST_F(LocCreate, TypeListsSortByLevelAndCategoryAndNameTheTypes) {
    const loc_BuildingList* l16 = loc_BuildingListOf(0, BCAT_16);
    ASSERT_NE(l16, nullptr);
    EXPECT_EQ(std::vector<int16_t>(l16->types, l16->types + l16->count), (std::vector<int16_t>{5, 9}));
    const loc_BuildingList* l32 = loc_BuildingListOf(0, BCAT_32);
    EXPECT_EQ(std::vector<int16_t>(l32->types, l32->types + l32->count), (std::vector<int16_t>{7, 9}));
    EXPECT_EQ(loc_BuildingListOf(2, BCAT_64)->count, 1);
    EXPECT_EQ(loc_BuildingListOf(1, BCAT_1)->count, 0);
    EXPECT_EQ(loc_BuildingListOf(5, BCAT_1), nullptr);
    EXPECT_EQ(loc_BuildingListOf(0, 8), nullptr);
    EXPECT_EQ(gStrat.buildingTypes[9].nameText, 98 + 9);
    EXPECT_EQ(gStartTables.troopTypes[19].nameText, 54 + 19);
    EXPECT_EQ(gStartTables.troopTypes[19].work, 100);
    loc_eco* l = AddLocation("Need", 1, 0, 0, 200);
    EXPECT_FLOAT_EQ(eco_SeriesNeed(l, 0), 30.0f);
    EXPECT_FLOAT_EQ(eco_SeriesNeed(l, 9), 0.0f);
    EXPECT_FLOAT_EQ(eco_SeriesNeed(l, 20), 0.0f);
}

TEST_F(LocCreate, ACategoryWithoutCapacityOrWithoutTechZeroCannotLoopForever) {
    // A housing type without capacity would never meet a demand: left out.
    gStrat.buildingTypes[12] = {BCAT_1 | BCAT_64, 0, 0, 0, 0, 0, 0, 0};
    loc_BuildBuildingTypeLists();
    const loc_BuildingList* housing = loc_BuildingListOf(0, BCAT_1);
    EXPECT_EQ(std::count(housing->types, housing->types + housing->count, 12), 0);
    const loc_BuildingList* single = loc_BuildingListOf(0, BCAT_64);
    EXPECT_EQ(std::count(single->types, single->types + single->count, 12), 1);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("Building type 12"), std::string::npos);

    // No workshop at Tech 0: builders without experience could draw none.
    gStrat.buildingTypes[7].tech = 1;
    gStrat.buildingTypes[9].categories = BCAT_16;
    ScopedFatalCatch fatal;
    try {
        loc_BuildBuildingTypeLists();
        ADD_FAILURE() << "no fatal error";
    } catch (const FatalErrorCaught& e) {
        EXPECT_NE(e.text.find("category 32"), std::string::npos) << e.text;
    }
}

TEST_F(LocCreate, BuilderExperienceZeroDrawsTechZeroOnlyAndDemandsAreMet) {
    for (float exp : {0.0f, 1.0f}) {
        SCOPED_TRACE(exp);
        loc_eco* l = AddLocation("Builders");
        loc_MakeCurrent(l);
        l->builderExp = exp;
        crand_Seed(3);
        loc_AddRandomBuildings1(l, 200, 1);
        loc_AddRandomBuildings10(l, 300, 0);
        std::set<int> techs;
        for (int type : BuildingTypes(l)) techs.insert(gStrat.buildingTypes[type].tech);
        if (exp == 0.0f) EXPECT_EQ(techs, std::set<int>{0});
        else EXPECT_EQ(techs, (std::set<int>{0, 2}));
        EXPECT_GE(l->built1, 200);
        EXPECT_LT(l->built1, 200 + 2 * 6);  // the last building overshoots by less than one
        EXPECT_GE(l->planned16, 300);
        EXPECT_EQ(l->built16, 0);
        loc_DeleteAll();
    }
}

TEST_F(LocCreate, TheSameSerialAndStoresGiveTheSameBuildings) {
    std::vector<int> first;
    for (uint32_t seed : {1u, 777u}) {
        crand_Seed(seed);  // what was drawn before the location does not matter
        loc_eco* l = loc_CreateFounded(1, 3, 4, 5, 120);
        EXPECT_EQ(l->serial, 1);
        if (first.empty()) first = BuildingTypes(l);
        else EXPECT_EQ(BuildingTypes(l), first);
        loc_DeleteAll();
    }
    EXPECT_FALSE(first.empty());
}

TEST_F(LocCreate, AStartLocationHasItsCreationValuesLeadersAndBuildings) {
    clan_InitTable();
    clan_Get(6)->taxRate = 0.25f;
    AddLocation("Before");
    // Clan 6 is major clan 1: its pair is (3, 4).
    loc_eco* l = loc_CreateStart(6, 400, 12, 34, 6);
    EXPECT_EQ(gStrat.currentLocation, l);
    EXPECT_STREQ(l->next->name, "Before");  // linked before the old current location
    EXPECT_EQ(gStrat.currentClan, 1);        // only the pointer moved
    EXPECT_EQ(l->next->updatePeriod, 1);
    EXPECT_STREQ(l->name, "Town6");
    EXPECT_EQ(l->builderShare, 0.25f);
    EXPECT_EQ(l->updatePeriod, 30);
    EXPECT_EQ(l->tradeWord, 20);
    EXPECT_EQ(l->agentsReady[2], 1);
    EXPECT_EQ(loc_GetStock(l, 0) >= 20, true);
    EXPECT_EQ(l->equipment[0], 4.0f);
    EXPECT_EQ(l->equipment[23], 5.0f);
    EXPECT_GE(l->built1, 320);
    EXPECT_GE(l->built4, 320);
    EXPECT_EQ(l->built64, 1);
    EXPECT_EQ(l->planned1 + l->planned4 + l->planned16 + l->planned32 + l->planned64, 0);
    ASSERT_EQ(l->leaderCount, 2);
    EXPECT_EQ(l->leaders[0], 3);
    EXPECT_EQ(l->leaders[1], 4);
    EXPECT_EQ(leader_Get(4)->home, l);
    EXPECT_EQ(leader_Get(4)->worth, 104);
    EXPECT_EQ(clan_Get(6)->leaderCount, 2);
    // Its garrison: one army guarding it with the five start slots.
    ASSERT_EQ(l->armyCount, 1);
    const army* garrison = l->armyRing;
    EXPECT_EQ(garrison->order, ARMY_AT_HOME);
    EXPECT_EQ(garrison->leader, 0);  // the leaders came after it
    const int men[ARMY_SLOTS] = {8, 0, 19, 10, 0, 4, 0, 14, 0, 0};
    const int types[ARMY_SLOTS] = {17, 0, 6, 8, 0, 17, 0, 6, 0, 0};
    for (int s = 0; s < ARMY_SLOTS; ++s) {
        EXPECT_EQ(garrison->slots[s].men, men[s]) << s;
        EXPECT_EQ(garrison->slots[s].troopType, types[s]) << s;
    }
    EXPECT_EQ(garrison->slots[2].defenceCode, 2);
    EXPECT_EQ(garrison->slots[2].armourCode, 2);
    EXPECT_EQ(garrison->slots[3].rank, 4.0f / 7.0f);
    EXPECT_EQ(garrison->slots[7].loyalty, 0.8f);
    // A second location of the clan, or a minor clan's, gets no leaders.
    EXPECT_EQ(loc_CreateStart(7, 400, 13, 34, 6)->leaderCount, 0);
    EXPECT_EQ(loc_CreateStart(8, 400, 14, 34, 8)->leaderCount, 0);
    // The player's clan has a second army of 25 in slot 2.
    gStrat.currentClan = 6;
    const loc_eco* players = loc_CreateStart(9, 400, 15, 34, 6);
    ASSERT_EQ(players->armyCount, 2);
    const army* second = players->armyRing->next;
    EXPECT_EQ(second->slots[2].men, 25);
    EXPECT_EQ(second->slots[2].troopType, 19);
    EXPECT_EQ(army_CountTroops(second), 25);
}

TEST_F(LocCreate, StartLocationsStaggerTheirUpdatesButThePlayersUpdatesDaily) {
    SplitMap(8, 8, 8);
    clan_InitTable();
    for (int t = 1; t <= CAMPAIGN1_LAST; ++t) territory_Get(t)->pixelCount = 400;
    gStrat.currentClan = 3;
    loc_CreateAllStart();
    EXPECT_EQ(gStrat.locationCount, 61);
    EXPECT_EQ(eco_ForecastHorizon(), 365);
    EXPECT_EQ(gStrat.graphHorizon, 365);
    std::map<int, const loc_eco*> byTerritory;
    loc_eco* l = gStrat.currentLocation;
    std::vector<int> ring;
    do {
        byTerritory[l->territory] = l;
        ring.push_back(l->territory);
        l = l->next;
    } while (l != gStrat.currentLocation);
    EXPECT_EQ(ring.front(), 61);  // the last one made is current, the ring runs back
    EXPECT_EQ(ring.back(), 1);
    struct Case {
        int territory, period, countdown;
    } cases[] = {{1, 30, 1}, {2, 30, 2}, {3, 1, 2}, {4, 30, 3}, {31, 30, 30}, {32, 30, 1}, {61, 30, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.territory);
        EXPECT_EQ(byTerritory[c.territory]->updatePeriod, c.period);
        EXPECT_EQ(byTerritory[c.territory]->updateCountdown, c.countdown);
        EXPECT_EQ(byTerritory[c.territory]->canFound, 1);
        EXPECT_EQ(byTerritory[c.territory]->population, 100.0f);
    }
}

TEST_F(LocCreate, ScatteredLandStaysInsideTheRadiusAndTheTerritory) {
    SplitMap(40, 30, 24);
    clan_InitTable();
    // 699 people work a radius of trunc(4.4 + 1.8) = 6; the location stands
    // four cells from territory 2 and three from the map's top edge.
    for (int clan : {7, 6}) {  // a minor clan, then a major one
        SCOPED_TRACE(clan);
        std::fill(mLayers[MAP_LAYER_RESOURCE].begin(), mLayers[MAP_LAYER_RESOURCE].end(), uint8_t(0));
        loc_eco* l = loc_CreateStart(1, 699, 20, 3, clan);
        crand_Seed(11);
        loc_ScatterLandTypes(l);
        int changed = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                if (!Land(x, y)) continue;
                ++changed;
                EXPECT_LE((x - 20) * (x - 20) + (y - 3) * (y - 3), 36) << x << "," << y;
                EXPECT_LT(x, 24) << "another territory's cell";
                EXPECT_LE(Land(x, y), 10);
            }
        EXPECT_EQ(Land(20, 3), 0);  // the location's own cell
        // About 15% of the cells for a minor clan, about 70% for a major.
        if (clan == 7) EXPECT_LT(changed, 30);
        else EXPECT_GT(changed, 40);
    }
}

TEST_F(LocCreate, LandCountsWeighEachTerritorysCellsAndTheWholeMap) {
    SplitMap(11, 2, 6);
    // Row 0 holds land types 0..10 across both territories, row 1 is plain.
    for (int x = 0; x < 11; ++x) {
        mLayers[MAP_LAYER_RESOURCE][size_t(x)] = uint8_t(x);
        mLayers[MAP_LAYER_RESOURCE][size_t(11 + x)] = 1;
    }
    mLayers[MAP_LAYER_TERRITORY][size_t(11 + 10)] = 0;  // a sea cell counts nowhere
    territory_CountLandTypes();
    struct Case {
        int territory;
        territory_LandCounts counts;
    } cases[] = {
        // Territory 1: types 0..5 and six plain cells.
        {1, {1 + 2 + 3, 1, 0, 0, 1 + 6, 6 + 1 + 7}},
        // Territory 2: types 6..10 and four plain cells.
        {2, {0, 2, 1 + 2, 1 + 2, 4, 2 + 3 + 3 + 4}},
        {0, {6, 3, 3, 3, 11, 6 + 3 + 3 + 3 + 11}},
        {3, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.territory);
        const territory_LandCounts* r = territory_LandCountsOf(c.territory);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->farmland, c.counts.farmland);
        EXPECT_EQ(r->forest, c.counts.forest);
        EXPECT_EQ(r->quarry, c.counts.quarry);
        EXPECT_EQ(r->mine, c.counts.mine);
        EXPECT_EQ(r->plain, c.counts.plain);
        EXPECT_EQ(r->total, c.counts.total);
    }
    EXPECT_EQ(territory_LandCountsOf(69), nullptr);
    // A land type beyond the last and a territory beyond the last clan
    // count nowhere: two of territory 1's plain cells drop out.
    mLayers[MAP_LAYER_RESOURCE][11] = 200;
    mLayers[MAP_LAYER_TERRITORY][12] = 69;
    territory_CountLandTypes();
    EXPECT_EQ(territory_LandCountsOf(1)->plain, 7 - 2);
    EXPECT_EQ(territory_LandCountsOf(1)->total, 14 - 2);
    EXPECT_EQ(territory_LandCountsOf(0)->plain, 11 - 2);
    EXPECT_EQ(territory_LandCountsOf(0)->total, 26 - 2);
}

TEST_F(LocCreate, AFoundedLocationIsNamedFromTwoOrThreeParts) {
    loc_eco* l = loc_CreateFounded(2, 7, 8, 9, 80);
    EXPECT_EQ(l->updatePeriod, 30);
    EXPECT_EQ(l->autoTrade, 1);
    EXPECT_EQ(l->taxRate, 0.0f);
    EXPECT_EQ(l->leaderCount, 0);
    EXPECT_GE(l->money, 240.0f);
    EXPECT_LE(l->money, 240.0f + 32767 / 15);
    EXPECT_EQ(loc_GetStock(l, 10), 60);  // stores without random
    // Its founders brought their homes: housing for 0.8 of them, as a start
    // location has, so the crowding does not bring a plague at once.
    EXPECT_GE(l->built1, 64);
    EXPECT_LT(l->built1, 64 + 2 * 6);
    EXPECT_STREQ(l->name, "Town9");     // the clan's name until it has its own
    int withMiddle = 0;
    for (int i = 0; i < 400; ++i) {
        loc_RandomName(l);
        const std::string name = l->name;
        ASSERT_EQ(name[0], 'F') << name;
        const bool middle = name.find('m') != std::string::npos;
        withMiddle += middle;
        ASSERT_NE(name.find('z'), std::string::npos) << name;
    }
    EXPECT_GT(withMiddle, 150);
    EXPECT_LT(withMiddle, 250);
}

TEST_F(LocCreate, FoundingTakesItsPeopleFromTheJobsAndTheWalkGoesOnFromTheFounder) {
    clan_InitTable();
    AddLocation("Other", 5);
    loc_eco* l = loc_CreateStart(6, 300, 10, 10, 6);
    l->jobs[JOB_IDLE] = 150;
    l->jobs[JOB_FARMERS] = 100;
    l->jobs[JOB_MINERS] = 50;
    l->foundFlag = 1;
    clan_Get(6)->taxRate = 0.4f;
    crand_Seed(4);
    loc_FoundFrom(l, 12, 11, 40);
    l = gStrat.currentLocation;
    EXPECT_EQ(l->territory, 6);  // the founder is current again
    EXPECT_EQ(l->foundFlag, 0);
    EXPECT_EQ(l->population, 260.0f);
    EXPECT_EQ(l->populationShown, 260.0f);
    int jobs = 0;
    for (int16_t people : l->jobs) jobs += people;
    EXPECT_EQ(jobs, 260);
    EXPECT_LT(l->jobs[JOB_FARMERS], 100);  // taken round the jobs, not from idle alone
    const loc_eco* founded = l->prev;
    EXPECT_EQ(founded->population, 40.0f);
    int foundedJobs = 0;
    for (int16_t people : founded->jobs) foundedJobs += people;
    EXPECT_EQ(foundedJobs, 40);
    // Its periodic update has run: a computer clan's location takes its
    // clan's policy there.
    EXPECT_EQ(founded->taxRate, 0.4f);
    EXPECT_EQ(founded->clan, 6);
    EXPECT_EQ(founded->territory, 6);
    EXPECT_EQ(founded->mapX, 12);
    EXPECT_EQ(founded->mapY, 11);
    EXPECT_EQ(founded->name[0], 'F');
    EXPECT_EQ(gStrat.locationCount, 3);
    EXPECT_EQ(clan_Get(6)->locationCount, 2);
}

}  // namespace
