// Construction: the builders' cap, planning and sweeps, strongholds, and the
// building queries of the screens.
#include <cmath>
#include <vector>

#include "strategy/sim/calendar.h"
#include "strategy/sim/eco_construction.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/loc_buildings.h"
#include "strategy/sim/tests/world_fixture.h"

namespace {

constexpr int kHouse = 5;     // category 1, capacity 10
constexpr int kWall = 6;      // no category: a stronghold member
constexpr int kTower = 7;     // no category, duration 0 in the data
constexpr int kStore = 8;     // category 16
constexpr int kKeep = 1002;   // stronghold kind 2: wall, wall, tower

class Construction : public StratWorld {
protected:
    void SetUp() override {
        StratWorld::SetUp();
        mCalendar = gCalendar;
        gCalendar.newDay = 0;
        gStrat.buildingTypes[kHouse] = {BCAT_1, 10, 20, 10, 0, 10, 0, 0};
        gStrat.buildingTypes[kWall] = {0, 30, 0, 60, 0, 0, 0, 0};
        gStrat.buildingTypes[kTower] = {0, 0, 15, 0, 0, 0, 0, 0};
        gStrat.buildingTypes[kStore] = {BCAT_16, 4, 8, 0, 0, 5, 0, 0};
        strat_BuildingGroup& keep = gStrat.buildingGroups[kKeep - BUILDING_GROUP_FIRST];
        keep.memberCount = 3;
        keep.members[0] = kWall;
        keep.members[1] = kWall;
        keep.members[2] = kTower;
        mL = AddLocation("Works", 1, 4, 5, 100);
        mL->builderExp = 0.5f;  // one builder-day per Duration day
        mL->stock0 = 1000.0f;
        mL->stock1 = 1000.0f;
    }
    void TearDown() override { gCalendar = mCalendar; }

    // A plain building linked last in the ring.
    loc_building* Add(int type) { return new loc_building(type, mL->buildingRing, 0); }
    void Builders(int n) {
        mL->jobs[JOB_BUILDERS] = int16_t(n);
        mL->jobs[JOB_IDLE] = int16_t(100 - n);
    }
    std::vector<int> RingTypes() const {
        std::vector<int> types;
        const loc_building* b = mL->buildingRing;
        if (!b) return types;
        do {
            types.push_back(b->type);
            b = b->next;
        } while (b != mL->buildingRing);
        return types;
    }

    calendar_State mCalendar;
    loc_eco* mL = nullptr;
};

TEST_F(Construction, AnOvershootGoesBackToThePoolForTheNextSweep) {
    loc_building* big = Add(kStore);     // served first
    loc_building* quick = Add(kHouse);   // needs half of its share
    gStrat.buildingTypes[kHouse].duration = 1;
    Builders(4);
    eco_ConstructionStep(mL, ECO_MODE_DAY, 1);
    // Sweep 1: 2 builders each; the house needs 1 and gives 1 back, which
    // sweep 2 hands to the store: 3 builder-days of its 4.
    EXPECT_EQ(quick->complete, 1);
    EXPECT_FLOAT_EQ(quick->progress, 1.0f);
    EXPECT_EQ(big->complete, 0);
    EXPECT_FLOAT_EQ(big->progress, 0.75f);
    // The house used its whole timber and stone once; the store 3/4 of its timber.
    EXPECT_FLOAT_EQ(mL->stock0, 1000.0f - 20.0f - 6.0f);
    EXPECT_FLOAT_EQ(mL->stock1, 1000.0f - 10.0f);
    // The house's capacity moved from planned to built.
    EXPECT_EQ(mL->built1, 20);
    EXPECT_EQ(mL->planned1, 0);
    EXPECT_EQ(mL->buildingsUnfinished, 2);
    EXPECT_FLOAT_EQ(mL->buildingBuilders, 4.0f);
}

TEST_F(Construction, ADurationOfZeroCountsAsOneDay) {
    gStrat.buildingGroups[kKeep - BUILDING_GROUP_FIRST].memberCount = 0;
    loc_building* tower = Add(kTower);
    Builders(1);
    eco_ConstructionStep(mL, ECO_MODE_DAY, 1);
    EXPECT_EQ(tower->complete, 1);
    EXPECT_FLOAT_EQ(tower->progress, 1.0f);
    EXPECT_TRUE(std::isfinite(mL->stock0));
    EXPECT_FLOAT_EQ(mL->stock0, 1000.0f - 15.0f);
    EXPECT_EQ(mL->strongholdsCompleted, 1);  // a type without a category
}

TEST_F(Construction, PlacingAStrongholdPutsItsRecordFirstAndItsMembersAfter) {
    Add(kHouse);
    gStrat.locationChanged = 0;
    loc_building* keep = loc_PlaceBuilding(kKeep, mL);
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(mL->buildingRing, keep);
    EXPECT_EQ(keep->flag, 1);
    EXPECT_EQ(RingTypes(), (std::vector<int>{kKeep, kWall, kWall, kTower, kHouse}));
    EXPECT_EQ(mL->buildingCount, 5);
    EXPECT_EQ(gStrat.locationChanged, 1);
    EXPECT_EQ(keep->location, mL);

    // Numbers without a stronghold group are refused.
    gStrat.buildingGroups[3].memberCount = 0;
    for (int type : {kHouse, 1000, 1003, 1007, -5})
        EXPECT_EQ(loc_PlaceBuilding(type, mL), nullptr) << type;
    EXPECT_EQ(mL->buildingCount, 5);
}

TEST_F(Construction, PlacingAStrongholdHoldsItsLocationStillWhileTheHeapCompacts) {
    // A hole below the location: a heap that compacts before an allocation
    // would slide the location down into it, under the placement's feet.
    void* hole = gKernel->AllocUp(8);
    loc_eco* other = AddLocation("Other", 1, 9, 9, 50);
    gKernel->Free(hole);
    loc_building* keep = loc_PlaceBuilding(kKeep, other);
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(other->buildingRing, keep);
    EXPECT_EQ(other->buildingCount, 4);
    EXPECT_EQ(keep->next->type, kWall);
    EXPECT_EQ(keep->prev->type, kTower);
    EXPECT_EQ(gStrat.currentLocation, mL);
}

TEST_F(Construction, StrongholdMembersShareTheirPoolAndTheGroupCompletesOnANewDay) {
    Add(kHouse);
    loc_building* keep = loc_PlaceBuilding(kKeep, mL);
    Builders(10);
    mL->builderShare = 0.5f;
    eco_ConstructionPlan plan;
    eco_PlanConstruction(mL, ECO_MODE_DAY, &plan);
    EXPECT_EQ(plan.buildings, 1);
    EXPECT_EQ(plan.parts, 3);
    EXPECT_FLOAT_EQ(plan.partPool, 5.0f);
    EXPECT_FLOAT_EQ(plan.buildingPool, 5.0f);
    EXPECT_EQ(mL->strongholdUnderway, 1);
    // 30 + 30 + 1 builder-days left over 10 builders.
    EXPECT_EQ(keep->daysLeft, 6);

    // Finish the members; the group waits for a new day.
    for (loc_building* m = keep->next; m->type != kHouse; m = m->next) {
        m->progress = 1.0f;
        m->complete = 1;
    }
    eco_PlanConstruction(mL, ECO_MODE_DAY, &plan);
    EXPECT_EQ(keep->complete, 0);
    EXPECT_EQ(plan.parts, 0);
    EXPECT_FLOAT_EQ(plan.buildingPool, 10.0f);
    EXPECT_FLOAT_EQ(mL->builderShare, 0.0f);
    gCalendar.newDay = 1;
    eco_PlanConstruction(mL, ECO_MODE_DAY, &plan);
    EXPECT_EQ(keep->complete, 1);
    EXPECT_FLOAT_EQ(keep->progress, 1.0f);
    EXPECT_EQ(mL->strongholdsCompleted, 1);
    // Complete already: not again.
    eco_PlanConstruction(mL, ECO_MODE_DAY, &plan);
    EXPECT_EQ(mL->strongholdsCompleted, 1);
}

TEST_F(Construction, AGroupWhoseMembersAreMissingIsNotReadPast) {
    loc_building* keep = loc_PlaceBuilding(kKeep, mL);
    delete keep->prev;  // the tower, last in the ring
    Builders(10);
    eco_ConstructionPlan plan;
    eco_PlanConstruction(mL, ECO_MODE_DAY, &plan);
    EXPECT_EQ(plan.parts, 2);
    EXPECT_EQ(plan.buildings, 0);
    eco_ConstructionStep(mL, ECO_MODE_DAY, 1);
    EXPECT_FLOAT_EQ(keep->next->progress, 5.0f / 30.0f);
    EXPECT_FLOAT_EQ(keep->progress, 0.0f);  // a record is never served
}

TEST_F(Construction, ForecastModeWorksOnForecastProgressAndRunningMaterials) {
    loc_building* house = Add(kHouse);
    Builders(20);
    gStrat.graphHorizon = 365;
    eco_StartForecast(mL);
    eco_PrepareBuildingForecast(mL);
    gEcoForecast.step = 1;
    eco_ConstructionStep(mL, ECO_MODE_FORECAST, 1);
    EXPECT_EQ(house->forecastDone, 1);
    EXPECT_EQ(house->complete, 0);
    EXPECT_FLOAT_EQ(house->progress, 0.0f);
    EXPECT_FLOAT_EQ(mL->stock0, 1000.0f);
    EXPECT_FLOAT_EQ(gEcoForecast.running[SERIES_TIMBER], 980.0f);
    EXPECT_FLOAT_EQ(gEcoForecast.running[SERIES_STONE], 990.0f);
    EXPECT_FLOAT_EQ(gEcoForecast.consumed[SERIES_TIMBER], 20.0f);
    EXPECT_EQ(gEcoForecast.buildingsCompleted, 1);
    EXPECT_EQ(mL->planned1, 20);
    gEcoForecast.step = 0;
}

// Within a forecast the planning keeps its counts of what is unfinished
// instead of walking the ring at each step: as buildings and stronghold
// members finish one by one, every step must come out as a walk of the
// ring at every step makes it, to the bit.
TEST_F(Construction, AForecastPlansEveryStepAsAWalkOfTheRingWouldWhileBuildingsFinish) {
    gStrat.buildingTypes[kHouse].duration = 3;
    gStrat.buildingTypes[kStore].duration = 7;
    Add(kHouse);
    Add(kStore);
    Add(kHouse);
    loc_PlaceBuilding(kKeep, mL);
    Add(kStore);
    Builders(9);
    mL->builderShare = 0.4f;  // both pools in use while both kinds are unfinished
    gStrat.graphHorizon = 365;
    constexpr int kSteps = 60;

    struct Step {
        std::vector<float> progress;
        std::vector<int> done;
        float timber, stone;
        int completed;
    };
    auto replay = [&](bool asAForecast) {
        std::vector<Step> steps;
        eco_StartForecast(mL);
        eco_PrepareBuildingForecast(mL);
        if (asAForecast) eco_BeginConstructionForecast(mL);
        for (int b = 1; b <= kSteps; ++b) {
            gEcoForecast.step = b;
            eco_ConstructionStep(mL, ECO_MODE_FORECAST, 1);
            Step s{{}, {}, gEcoForecast.running[SERIES_TIMBER], gEcoForecast.running[SERIES_STONE],
                   gEcoForecast.buildingsCompleted};
            const loc_building* x = mL->buildingRing;
            do {
                s.progress.push_back(x->progressForecast);
                s.done.push_back(x->forecastDone);
                x = x->next;
            } while (x != mL->buildingRing);
            steps.push_back(s);
        }
        if (asAForecast) eco_EndConstructionForecast();
        gEcoForecast.step = 0;
        return steps;
    };
    const std::vector<Step> walked = replay(false);
    const std::vector<Step> kept = replay(true);
    // The case is worth its name: buildings finished on several steps, the
    // first not before the second step, and the stronghold's members too.
    ASSERT_EQ(walked.size(), size_t(kSteps));
    EXPECT_GT(walked[0].completed, 0);
    EXPECT_GT(walked.back().completed, walked[1].completed);
    EXPECT_EQ(walked.back().completed, 7);  // 4 buildings and 3 members
    for (int b = 0; b < kSteps; ++b) {
        SCOPED_TRACE(b + 1);
        EXPECT_EQ(kept[b].progress, walked[b].progress);
        EXPECT_EQ(kept[b].done, walked[b].done);
        EXPECT_EQ(kept[b].timber, walked[b].timber);
        EXPECT_EQ(kept[b].stone, walked[b].stone);
        EXPECT_EQ(kept[b].completed, walked[b].completed);
    }
}

TEST_F(Construction, BuildersSupportedIsLimitedByTimberAndStone) {
    Add(kHouse);  // 10 builder-days, 20 timber, 10 stone
    Add(kStore);  // 4 builder-days, 8 timber
    EXPECT_EQ(eco_BuildersSupported(mL, 1000.0f, 1000.0f, ECO_MODE_DAY, 1), 14);
    EXPECT_EQ(eco_BuildersSupported(mL, 1000.0f, 1000.0f, ECO_MODE_DAY, 2), 7);
    EXPECT_EQ(eco_BuildersSupported(mL, 14.0f, 1000.0f, ECO_MODE_DAY, 1), 7);  // half the timber
    EXPECT_EQ(eco_BuildersSupported(mL, 28.0f, 2.5f, ECO_MODE_DAY, 1), 3);     // a quarter of the stone
    EXPECT_EQ(eco_BuildersSupported(mL, -5.0f, 1000.0f, ECO_MODE_DAY, 1), 0);
}

TEST_F(Construction, TypeCostsArePer30DaysOfBuilding) {
    struct Case {
        int type;
        bool known;
        int32_t timber, stone, duration;
    } cases[] = {
        {kHouse, true, 60, 30, 10},
        {kTower, true, 450, 0, 1},  // duration 0 counts as 1
        {kKeep, true, 15 * 30 / 60, 120 * 30 / 60, 60},
        {0, false, 0, 0, 1},
        {1005, false, 0, 0, 1},
    };
    for (const Case& c : cases) {
        int32_t t = -1, s = -1, d = -1;
        EXPECT_EQ(loc_BuildingTypeCosts(c.type, &t, &s, &d), c.known) << c.type;
        EXPECT_EQ(t, c.timber) << c.type;
        EXPECT_EQ(s, c.stone) << c.type;
        EXPECT_EQ(d, c.duration) << c.type;
    }
}

TEST_F(Construction, CapacityRatiosGiveZeroForAnEmptyBase) {
    mL->built1 = 50;
    mL->planned1 = 30;
    mL->built4 = 20;
    mL->built16 = 40;
    mL->planned32 = 40;
    mL->stock0 = 150.0f;
    mL->stock1 = 50.0f;
    mL->population = 200.0f;
    float built = -1, with = -1;
    loc_CapacityRatios(mL, 0, &built, &with);
    EXPECT_FLOAT_EQ(built, 0.25f);
    EXPECT_FLOAT_EQ(with, 0.4f);
    loc_CapacityRatios(mL, 1, &built, &with);
    EXPECT_FLOAT_EQ(built, 0.2f);
    EXPECT_FLOAT_EQ(with, 0.4f);
    loc_CapacityRatios(mL, 2, &built, &with);
    EXPECT_FLOAT_EQ(built, 0.1f);
    mL->population = 0.0f;
    mL->stock0 = mL->stock1 = 0.0f;
    for (int category : {0, 1, 2}) {
        loc_CapacityRatios(mL, category, &built, &with);
        EXPECT_EQ(built, 0.0f) << category;
        EXPECT_EQ(with, 0.0f) << category;
    }
}

TEST_F(Construction, FinishBuildingsCompletesEverythingButFinishedStrongholds) {
    loc_building* house = Add(kHouse);
    loc_building* keep = loc_PlaceBuilding(kKeep, mL);
    loc_building* done = loc_PlaceBuilding(kKeep, mL);
    done->complete = 1;
    done->progress = 1.0f;
    mL->strongholdNotice = 1;
    loc_FinishBuildings(mL);
    EXPECT_EQ(house->complete, 1);
    EXPECT_EQ(mL->built1, 20);
    EXPECT_EQ(keep->complete, 1);
    EXPECT_FLOAT_EQ(keep->progress, 1.0f);
    for (loc_building* m = keep->next; m != house; m = m->next) EXPECT_EQ(m->complete, 1);
    for (loc_building* m = done->next; m != keep; m = m->next) EXPECT_EQ(m->complete, 0);
    EXPECT_EQ(mL->strongholdsCompleted, 3);
    EXPECT_EQ(mL->strongholdNotice, 0);
}

}  // namespace
