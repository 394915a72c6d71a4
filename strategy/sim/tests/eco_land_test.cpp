// The land a location works: the spiral, herd packing, arable, plain,
// mine, quarry and forest units, and what goes back to idle.
#include "strategy/sim/tests/land_fixture.h"

#include <set>
#include <utility>

using WorkedLand = LandWorld;

namespace {
using Cell = std::pair<int, int>;
}  // namespace

TEST_F(WorkedLand, OnePersonWorksOnlyTheFourCellsBesideTheLocation) {
    UseMap(5, 5, 4);
    loc_eco* l = AddWorkers(2, 2, 1.0f);
    l->stock7 = 1000.0f;  // herds enough for every cell the walk reaches
    Allocate(l);

    std::vector<const unit_of_worked_land*> units = UnitsOldestFirst(l);
    ASSERT_EQ(units.size(), 4u);
    // Walked from the cell above, clockwise.
    const Cell order[4] = {{2, 1}, {3, 2}, {2, 3}, {1, 2}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Cell(units[i]->mapX, units[i]->mapY), order[i]) << i;
        EXPECT_EQ(units[i]->kind, LAND_PASTURE);
        EXPECT_EQ(units[i]->herd7, 40);
    }
    EXPECT_EQ(units[0]->workers, 1);  // the one farmer herds the first unit
    EXPECT_EQ(units[1]->workers, 0);
    EXPECT_EQ(l->herdFarmers, 1);
    EXPECT_FLOAT_EQ(l->landInUse, 4.0f);
    EXPECT_EQ(l->farmLand, 4 * 3);
    EXPECT_EQ(gEcoLand.need7, 1000 - 4 * 40);
    EXPECT_FLOAT_EQ(l->pastureNeed, 840 * 0.025f);
    EXPECT_EQ(gEcoJobCaps[JOBCAP_FARMERS], 1);  // 4 x 30, lowered to the population
    EXPECT_EQ(l->landUnitsByKind[LAND_PASTURE], 4);
}

TEST_F(WorkedLand, AHerdOfExactlyOneUnitFillsItAndAsksForThirtyHerders) {
    struct Case {
        float efficiency;
        int head;
    };
    for (const Case c : {Case{1.0f, 40}, Case{0.7f, 52}}) {
        SCOPED_TRACE(c.efficiency);
        UseMap(5, 5, 4);
        loc_eco* l = AddWorkers(2, 2, 50.0f, c.efficiency);
        l->stock7 = float(c.head);
        Allocate(l);
        std::vector<const unit_of_worked_land*> units = UnitsOldestFirst(l);
        ASSERT_EQ(units.size(), 2u);
        EXPECT_EQ(units[0]->kind, LAND_PASTURE);
        EXPECT_EQ(units[0]->herd7, c.head);
        EXPECT_EQ(units[0]->workers, 30);
        EXPECT_EQ(gEcoLand.need7, 0);
        EXPECT_FLOAT_EQ(l->landInUse, 1.0f);
        EXPECT_FLOAT_EQ(l->pastureNeed, 0.0f);
        EXPECT_EQ(units[1]->kind, LAND_ARABLE);  // the herds placed, farmland is tilled
        EXPECT_EQ(units[1]->workers, 20);
        EXPECT_EQ(l->jobs[JOB_FARMERS], 50);
        EXPECT_EQ(l->jobs[JOB_IDLE], 0);
        loc_DeleteAll();
    }
}

TEST_F(WorkedLand, OneUnitCanHoldAllThreeHerds) {
    UseMap(9, 9, 4);
    loc_eco* l = AddWorkers(4, 4, 100.0f);
    l->stock7 = 20.0f;   // half a unit (40)
    l->stock5 = 20.0f;   // a quarter (80)
    l->stock6 = 100.0f;  // 40 fill the last quarter (160); 60 go on
    Allocate(l);
    std::vector<const unit_of_worked_land*> units = UnitsOldestFirst(l);
    ASSERT_GE(units.size(), 3u);
    EXPECT_EQ(units[0]->herd7, 20);
    EXPECT_EQ(units[0]->herd5, 20);
    EXPECT_EQ(units[0]->herd6, 40);
    EXPECT_EQ(units[0]->workers, 30);
    // The rest of the goods-6 herd takes 60 / 160 of the next unit, and
    // herders for that share: 11.25 of them, 11 on the unit.
    EXPECT_EQ(units[1]->herd6, 60);
    EXPECT_EQ(units[1]->herd7 + units[1]->herd5, 0);
    EXPECT_EQ(units[1]->workers, 11);
    EXPECT_FLOAT_EQ(l->landInUse, 1.375f);
    EXPECT_EQ(l->herdFarmers, 41);
    EXPECT_EQ(units[2]->kind, LAND_ARABLE);
    EXPECT_EQ(gEcoLand.farmers, 0);
    EXPECT_EQ(JobSum(l), 100);
}

TEST_F(WorkedLand, FarmlandBecomesArableUnitsOfTwentyTheLastTakingTheRest) {
    struct Case {
        uint8_t landType;
        int value;
        int yield;
        int weight;
    };
    const Case cases[] = {{4, 1, 360, 3}, {3, 2, 240, 2}, {2, 4, 120, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.landType));
        UseMap(7, 7, c.landType);
        loc_eco* l = AddWorkers(3, 3, 50.0f);  // work radius 2: 12 cells
        Allocate(l);
        std::vector<const unit_of_worked_land*> units = UnitsOldestFirst(l);
        ASSERT_EQ(units.size(), 3u);
        const int workers[3] = {20, 20, 10};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(units[i]->kind, LAND_ARABLE);
            EXPECT_EQ(units[i]->value, c.value);
            EXPECT_EQ(units[i]->yield, c.yield);
            EXPECT_EQ(units[i]->workers, workers[i]);
        }
        EXPECT_EQ(l->farmLand, 12 * c.weight);
        EXPECT_EQ(l->herdFarmers, 0);
        EXPECT_EQ(gEcoJobCaps[JOBCAP_FARMERS], 50);  // 12 x 20 lowered to the population
        loc_DeleteAll();
    }
}

TEST_F(WorkedLand, PlainLandIsWorkedOnOneCellPerThreeHundredPeople) {
    struct Case {
        float population;
        int cells;
    };
    for (const Case c : {Case{1, 1}, Case{300, 1}, Case{301, 2}, Case{699, 3}}) {
        SCOPED_TRACE(c.population);
        UseMap(21, 21, 0);
        loc_eco* l = AddWorkers(10, 10, c.population);
        Allocate(l);
        EXPECT_EQ(l->plainLand, c.cells);
        EXPECT_EQ(l->landUnitsByKind[LAND_PLAIN], c.cells);
        int placed = 0;
        for (const unit_of_worked_land* u : UnitsOldestFirst(l)) {
            EXPECT_EQ(u->yield, 2);
            EXPECT_EQ(u->value, 1);
            placed += u->workers;
        }
        const int people = int(c.population);
        EXPECT_EQ(placed, std::min(people, 30 * c.cells));
        // The farmers on the plain stay farmers; the rest go idle.
        EXPECT_EQ(l->jobs[JOB_FARMERS], placed);
        EXPECT_EQ(l->jobs[JOB_IDLE], people - placed);
        EXPECT_EQ(JobSum(l), people);
        loc_DeleteAll();
    }
}

TEST_F(WorkedLand, TheBestLandIsTakenFirstWhereverItLiesInTheRadius) {
    struct Case {
        uint8_t near, far;  // land value 2 beside the location, 1 beyond
        int kind;
        int job;
        int cap;
        int16_t loc_eco::*weight;
    };
    const Case cases[] = {
        {7, 8, LAND_MINE, JOB_MINERS, JOBCAP_MINERS, &loc_eco::mineLand},
        {9, 10, LAND_QUARRY, JOB_QUARRYMEN, JOBCAP_QUARRYMEN, &loc_eco::quarryLand},
        {5, 6, LAND_FOREST, JOB_FORESTERS, JOBCAP_FORESTERS, &loc_eco::forestLand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        UseMap(9, 9, c.far);
        for (int y = 3; y <= 5; ++y)
            for (int x = 3; x <= 5; ++x) Land(x, y) = c.near;
        loc_eco* l = AddWorkers(4, 4, 100.0f);  // work radius 3: 28 cells
        l->jobs[JOB_FARMERS] = 0;
        l->jobs[c.job] = 40;
        l->jobs[JOB_IDLE] = 60;
        Allocate(l);
        std::vector<const unit_of_worked_land*> units = UnitsOldestFirst(l);
        ASSERT_EQ(units.size(), 2u);
        EXPECT_EQ(Cell(units[0]->mapX, units[0]->mapY), Cell(3, 2));  // ring 2 starts here
        EXPECT_EQ(Cell(units[1]->mapX, units[1]->mapY), Cell(4, 2));
        for (const unit_of_worked_land* u : units) {
            EXPECT_EQ(u->kind, c.kind);
            EXPECT_EQ(u->value, 1);
        }
        EXPECT_EQ(units[0]->workers, 30);
        EXPECT_EQ(units[1]->workers, 10);
        EXPECT_EQ(l->*c.weight, 8 * 1 + 20 * 2);
        EXPECT_EQ(gEcoJobCaps[c.cap], 100);  // 28 x 30, lowered to the population
        EXPECT_EQ(l->jobs[c.job], 40);
        loc_DeleteAll();
    }
}

TEST_F(WorkedLand, OtherTerritoriesTheMapEdgeAndUnknownLandAreNeverWorked) {
    UseMap(9, 9, 4);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 4; ++x) Owner(x, y) = 2;
    Land(5, 4) = 200;  // no such land type
    Land(4, 3) = 1;    // land no one works
    loc_eco* l = AddWorkers(4, 4, 1000.0f);
    l->stock5 = 5000.0f;
    Allocate(l);
    std::set<Cell> worked;
    for (const unit_of_worked_land* u : UnitsOldestFirst(l)) {
        EXPECT_GE(u->mapX, 4);
        worked.insert(Cell(u->mapX, u->mapY));
    }
    EXPECT_EQ(worked.count(Cell(5, 4)), 0u);
    EXPECT_EQ(worked.count(Cell(4, 3)), 0u);
    // Radius 7: of the on-map cells with x >= 4, the two above stay unworked.
    int reachable = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 4; x < 9; ++x)
            if ((x != 4 || y != 4) && (x - 4) * (x - 4) + (y - 4) * (y - 4) <= 49) ++reachable;
    EXPECT_EQ(int(worked.size()), reachable - 2);
    EXPECT_EQ(l->farmLand, 3 * (reachable - 2));

    // A location in the corner walks rings half off the map.
    loc_DeleteAll();
    UseMap(3, 3, 6);
    loc_eco* corner = AddWorkers(0, 0, 100.0f);
    corner->jobs[JOB_FARMERS] = 0;
    corner->jobs[JOB_FORESTERS] = 100;
    Allocate(corner);
    EXPECT_EQ(corner->landUnitCount, 4);  // 30, 30, 30 and 10 foresters
    EXPECT_EQ(corner->forestLand, 8 * 2);  // every cell on the map weighs
    EXPECT_EQ(corner->jobs[JOB_FORESTERS], 100);
}

TEST_F(WorkedLand, ANewAllocationReplacesTheUnitsAndHerdsWithoutPastureAreCounted) {
    UseMap(5, 5, 4);
    loc_eco* l = AddWorkers(2, 2, 1.0f);
    l->stock5 = 500.0f;
    l->stock6 = 100.0f;
    Allocate(l);
    EXPECT_EQ(l->landUnitCount, 4);
    // 4 units of 80 head of goods 5; 180 and all of goods 6 left over.
    EXPECT_FLOAT_EQ(l->pastureNeed, 180 * 0.0125f + 100 * 0.00625f);

    l->stock5 = 0.0f;
    l->stock6 = 0.0f;
    Allocate(l);
    std::vector<const unit_of_worked_land*> units = UnitsOldestFirst(l);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0]->kind, LAND_ARABLE);
    EXPECT_EQ(l->landUnitCount, 1);
    EXPECT_EQ(l->landUnitsByKind[LAND_PASTURE], 0);
    EXPECT_FLOAT_EQ(l->landInUse, 0.0f);
    EXPECT_EQ(l->herdFarmers, 0);
    EXPECT_FLOAT_EQ(l->pastureNeed, 0.0f);
}

TEST_F(WorkedLand, CapsAreLoweredToThePopulationAndWorkerSumsFollowTheJobs) {
    const int16_t before[JOBCAP_COUNT] = {10, 500, 0, 99, 100, 101, -3, 32000};
    std::copy(before, before + JOBCAP_COUNT, gEcoJobCaps);
    eco_CapJobCaps(100);
    const int16_t after[JOBCAP_COUNT] = {10, 100, 0, 99, 100, 100, -3, 100};
    for (int i = 0; i < JOBCAP_COUNT; ++i) EXPECT_EQ(gEcoJobCaps[i], after[i]) << i;
    eco_ZeroLandJobCaps();
    for (int i = 0; i < JOBCAP_COUNT; ++i)
        EXPECT_EQ(gEcoJobCaps[i], i < JOBCAP_BAKERS ? 0 : after[i]) << i;

    loc_eco* l = AddLocation("A");
    for (int j = 0; j < JOB_COUNT; ++j) l->jobs[j] = int16_t(1 << j);
    eco_SumLandWorkers();
    eco_SumCraftWorkers();
    EXPECT_EQ(l->landWorkers, 1 + 2 + 4 + 8);
    EXPECT_EQ(l->craftWorkers, 16 + 32 + 64 + 128 + 512);
}

TEST_F(WorkedLand, ALocationAboveFreedLandKeepsItsUnitsWhenTheHeapCompacts) {
    loc_RegisterPointers();
    mKernel.SetState(STATE_STRATEGIC);
    UseMap(12, 5, 4);
    loc_eco* first = AddWorkers(2, 2, 50.0f);
    Allocate(first);                              // its units lie below the second
    loc_eco* second = AddWorkers(8, 2, 50.0f);
    gStrat.currentLocation = second;              // registered: follows the heap
    eco_ClearWorkedLand(first);                   // holes below the second
    eco_ZeroLandJobCaps();
    eco_TakeWorkersToPlace(second);
    eco_TakeHerdNeeds(second);
    // Any unit's allocation may compact (the stress build's always do): the
    // location must not slide down under the walk that is filling it.
    eco_AllocateWorkedLand(second);
    mKernel.Compact();
    second = gStrat.currentLocation;
    EXPECT_EQ(second->landUnitCount, 3);
    EXPECT_EQ(second->landUnitsByKind[LAND_ARABLE], 3);
    mKernel.CheckHeap();
    std::vector<const unit_of_worked_land*> units = UnitsOldestFirst(second);
    ASSERT_EQ(units.size(), 3u);
    for (const unit_of_worked_land* u : units) {
        EXPECT_EQ(u->location, second);
        EXPECT_GE(u->mapX, 6);
    }
}
