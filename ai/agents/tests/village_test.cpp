// The village's and the covert party's errands: the tour of the buildings,
// the guards' posts, the villagers' houses and the ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ai/agents/agent_mechanics.h"
#include "ai/agents/ai_village.h"
#include "ai/agents/tests/retreat_world.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_stat.h"

namespace {

using Village = RetreatField;

// The tour starts at the first building of the table and goes each time to
// the nearest of those left; models that are not buildings are left out.
TEST_F(Village, SodOffToursTheBuildingsNearestFirst) {
    const float xs[] = {100.0f, 130.0f, 104.0f, 120.0f, 111.0f};
    CAIBuilding* built[5];
    for (int i = 0; i < 5; ++i) built[i] = Building(xs[i], 100.0f, 1);
    built[3]->SetKind(ARTEFACT_VEHICLE);
    auto* sod = Agent<CAISodOff>(2);
    Join(sod, {Person(0, 90.0f, 90.0f)});
    sod->Start();
    ASSERT_EQ(sod->buildingCount, 4);
    const CAIBuilding* order[] = {built[0], built[2], built[4], built[1]};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sod->buildings[i], order[i]) << i;
    EXPECT_EQ(sod->current, 0);
    EXPECT_FLOAT_EQ(sod->walkingSpeed, aiStat_HumanMoveRun.value);
}

// With one building the group keeps gathering at the same entrance: the
// members scatter within sqrt(n) x 0.256 of door 0's gathering point and
// are called gathered within the same radius, which then slows the group
// to a walk.
TEST_F(Village, SodOffWithOneBuildingKeepsGatheringAtItsDoor) {
    CAIBuilding* hut = Building(100.0f, 100.0f, 2);
    auto* sod = Agent<CAISodOff>(4);
    CAIHuman* people[4];
    for (int i = 0; i < 4; ++i) people[i] = Person(0, 90.0f + float(i), 90.0f);
    Join(sod, {people[0], people[1], people[2], people[3]});
    sod->Start();
    const float r = 2.0f * 0.256f;
    EXPECT_FLOAT_EQ(sod->GatheringRadius(), r);
    float gather[2];
    sod->GatheringPoint(r, gather);
    EXPECT_FLOAT_EQ(gather[0], hut->doorPoints[0][0] + r * hut->doorDirections[0][0]);
    EXPECT_FLOAT_EQ(gather[1], hut->doorPoints[0][1] + r * hut->doorDirections[0][1]);
    for (int round = 0; round < 5; ++round)
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(sod->StepMember(i, 0), STEP_WAIT);
            const std::vector<float> goal = Goal(people[i]);
            ASSERT_EQ(goal.size(), 2u);
            EXPECT_LE(std::hypot(goal[0] - gather[0], goal[1] - gather[1]), r + 1e-4f);
        }

    sod->Think();
    EXPECT_EQ(sod->current, 0);
    EXPECT_FLOAT_EQ(sod->walkingSpeed, aiStat_HumanMoveRun.value) << "not gathered yet";
    for (int i = 0; i < 4; ++i) {
        people[i]->x = gather[0] + 0.1f * float(i - 2), people[i]->y = gather[1];
        people[i]->actorFlags &= ~ACTOR_FIRST_STEP;
    }
    sod->Think();
    EXPECT_EQ(sod->current, 0);
    EXPECT_FLOAT_EQ(sod->walkingSpeed, aiStat_HumanMoveWalk.value);
    for (CAIHuman* h : people) EXPECT_TRUE(h->actorFlags & ACTOR_FIRST_STEP) << "told to plan again";
}

// A building without doors is gathered at off its first outline vertex.
TEST_F(Village, SodOffGathersOffTheOutlineWithoutADoor) {
    CAIBuilding* shed = Building(100.0f, 100.0f, 0, 6);
    auto* sod = Agent<CAISodOff>(1);
    Join(sod, {Person(0, 90.0f, 90.0f)});
    sod->Start();
    float gather[2];
    sod->GatheringPoint(0.256f, gather);
    EXPECT_FLOAT_EQ(gather[0], shed->outline[0].x + 0.256f * shed->outline[0].outwardX);
    EXPECT_FLOAT_EQ(gather[1], shed->outline[0].y + 0.256f * shed->outline[0].outwardY);
}

// A battle without buildings gives the tour nowhere to go: the members
// stand, and the agent's thinking steps no index.
TEST_F(Village, SodOffWithoutBuildingsLetsItsMembersStand) {
    auto* sod = Agent<CAISodOff>(2);
    CAIHuman* h = Person(0, 90.0f, 90.0f);
    Join(sod, {h});
    sod->Start();
    EXPECT_EQ(sod->buildingCount, 0);
    EXPECT_EQ(sod->StepMember(0, 0), STEP_DONE);
    EXPECT_EQ(sod->StepMember(0, 1), STEP_DONE);
    sod->Think();
    EXPECT_EQ(sod->current, 0);
    EXPECT_EQ(sod->dueTick, ai_kernel.tick + 4 * ai_kernel.ticksPerSecond);
    battle->Run(10 * 20);
    EXPECT_FLOAT_EQ(h->x, 90.0f);
    EXPECT_FLOAT_EQ(h->y, 90.0f);
}

// Guards take the doors first, then the outline vertices, each 1.5 radii
// out; there is no post beyond them.
TEST_F(Village, GuardPostsAtDoorsThenOutlineVertices) {
    CAIBuilding* hall = Building(100.0f, 100.0f, 2, 10);
    auto* guard = Agent<CAIGuardBE>(13, 1);
    guard->AddTarget(hall);
    CAIHuman* people[13];
    for (int i = 0; i < 13; ++i) {
        people[i] = Person(0, 90.0f + 0.5f * float(i), 90.0f);
        Join(guard, {people[i]});
    }
    const float reach = 1.5f * people[0]->radius;
    for (int32_t i = 0; i < 12; ++i) {
        float post[2];
        ASSERT_TRUE(CAIGuardBE::Post(hall, i, people[i]->radius, post)) << i;
        const float* p = i < 2 ? hall->doorPoints[i] : &hall->outline[i - 2].x;
        const float* d = i < 2 ? hall->doorDirections[i] : &hall->outline[i - 2].outwardX;
        EXPECT_FLOAT_EQ(post[0], p[0] + reach * d[0]) << i;
        EXPECT_FLOAT_EQ(post[1], p[1] + reach * d[1]) << i;
        EXPECT_EQ(guard->StepMember(i, 0), STEP_WAIT) << i;
        const std::vector<float> goal = Goal(people[i]);
        ASSERT_EQ(goal.size(), 2u);
        EXPECT_LT(std::hypot(goal[0] - post[0], goal[1] - post[1]), 0.2f) << i;
    }
    EXPECT_EQ(guard->StepMember(12, 0), STEP_DONE);
    EXPECT_TRUE(Goal(people[12]).empty());
}

// Nothing to guard: no target, or a building that no longer stands.
TEST_F(Village, GuardsOfNothingAreDone) {
    auto* none = Agent<CAIGuardBE>(1, 1);
    Join(none, {Person(0, 90.0f, 90.0f)});
    EXPECT_EQ(none->StepMember(0, 0), STEP_DONE);

    CAIBuilding* ruin = Building(100.0f, 100.0f, 2);
    auto* guard = Agent<CAIGuardBE>(1, 1);
    guard->AddTarget(ruin);
    Join(guard, {Person(0, 91.0f, 90.0f)});
    ruin->SetCondition(ARTEFACT_DEAD);
    EXPECT_EQ(guard->StepMember(0, 0), STEP_DONE);
    EXPECT_EQ(guard->StepMember(0, 1), STEP_DONE);
}

// Villagers choose only buildings with doors, none when there are none.
TEST_F(Village, VillagerChoosesOnlyBuildingsWithDoors) {
    Building(100.0f, 100.0f, 0);
    auto* lonely = Agent<CAIVillager1>(1, 1);
    CAIHuman* h = Person(0, 90.0f, 90.0f);
    Join(lonely, {h});
    lonely->Start();
    EXPECT_EQ(lonely->chosenCount, 0);
    EXPECT_EQ(lonely->StepMember(0, 0), STEP_DONE) << "it rests where it is";

    CAIBuilding* house = Building(110.0f, 100.0f, 1);
    Building(120.0f, 100.0f, 0);
    int most = 0;
    for (int k = 0; k < 16; ++k) {
        battle->Tick();  // another draw of the generator
        auto* v = Agent<CAIVillager1>(1, 1);
        v->Start();
        EXPECT_GE(v->chosenCount, 0);
        EXPECT_LE(v->chosenCount, 7);
        most = std::max(most, v->chosenCount);
        for (int i = 0; i < v->chosenCount; ++i) EXPECT_EQ(v->chosen[i], house);
    }
    EXPECT_GT(most, 0);
}

// On the map a villager heads into the next chosen house, on its highest
// floor tile; inside, it heads out to a point 1.5 radii off the house.
TEST_F(Village, VillagerGoesInAndOut) {
    CAIBuilding* low = Building(110.0f, 100.0f, 1, 4, 1.0f, 0.0f);
    CAIBuilding* high = Building(120.0f, 100.0f, 1, 4, 1.0f, 0.5f);
    auto* v = Agent<CAIVillager1>(1, 1);
    CAIHuman* h = Person(0, 100.0f, 100.0f);
    Join(v, {h});
    v->Start();
    v->chosenCount = 2;
    v->chosen[0] = low, v->chosen[1] = high;
    v->current = 0;
    EXPECT_EQ(v->StepMember(0, 0), STEP_WAIT);
    EXPECT_EQ(v->state, CAIVillager1::ENTERING);
    EXPECT_EQ(v->current, 1);
    ASSERT_EQ(v->targetCount, 1u);
    EXPECT_EQ(v->Target(0), high);
    EXPECT_EQ(v->chosenFloor, &high->floorTiles[0]);
    EXPECT_FLOAT_EQ(h->arrivalTolerance, h->radius);

    // Standing on the house's floor.
    h->floor = &high->floorTiles[0];
    h->state = (h->state & ~kArtefactInsideMask) | (1u << kArtefactInsideShift);
    EXPECT_EQ(v->StepMember(0, 0), STEP_NEXT_TICK);
    EXPECT_EQ(v->state, CAIVillager1::LEAVING);
    EXPECT_NEAR(std::hypot(v->outdoorX - high->x, v->outdoorY - high->y), 1.5f * high->radius, 1e-3f);
}

// Of a house's floor the tile whose highest corner stands highest is the
// one gone into; of equals the first.
TEST_F(Village, HighestFloorTileIsTheOneWithTheHighestCornerFirstOfEquals) {
    CAIBuilding* house = Building(110.0f, 100.0f, 1);
    const float tops[4][4] = {
        {0.1f, 0.6f, 0.2f, 0.0f}, {0.0f, 0.0f, 0.9f, 0.0f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.9f, 0.0f, 0.0f, 0.0f}};
    house->floorTiles = aiModel_TakeTiles(4);
    house->floorTileCount = 4;
    for (int i = 0; i < 4; ++i) {
        house->floorTiles[i] = FloorTile{};
        house->floorTiles[i].owner = house;
        for (int k = 0; k < 4; ++k) house->floorTiles[i].corners[k][2] = tops[i][k];
        // A centre that would mislead a choice by centres.
        house->floorTiles[i].centre[2] = i == 2 ? 1.0f : 0.0f;
    }
    EXPECT_EQ(village_HighestFloorTile(house), &house->floorTiles[1]);
    house->floorTileCount = 0;
    EXPECT_EQ(village_HighestFloorTile(house), nullptr);
}

// A ring about the members' centre, 0.128 x n out, every member facing in.
TEST_F(Village, RingAboutTheMembersCentreFacingIn) {
    auto* ring = Agent<CAIVillager2>(3);
    CAIHuman* people[3] = {Person(0, 100.0f, 100.0f), Person(0, 103.0f, 100.0f), Person(0, 100.0f, 103.0f)};
    Join(ring, {people[0], people[1], people[2]});
    ring->Start();
    EXPECT_FLOAT_EQ(ring->centreX, 101.0f);
    EXPECT_FLOAT_EQ(ring->centreY, 101.0f);
    const int32_t a = (ring->baseAngle + 4096 / 3) & 0xFFF;
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ring->StepMember(i, 0), STEP_WAIT);
        const std::vector<float> goal = Goal(people[i]);
        ASSERT_EQ(goal.size(), 2u);
        EXPECT_NEAR(goal[0], 101.0f + 0.384f * aiMath_Cos(a), 0.3f) << i;
        EXPECT_NEAR(goal[1], 101.0f + 0.384f * aiMath_Sin(a), 0.3f) << i;
        EXPECT_EQ(people[i]->finalFacing, (a + 2048) & 0xFFF) << i;
    }
    auto* empty = Agent<CAIVillager2>(1);
    empty->Start();
    EXPECT_EQ(empty->State(), AGENT_PARKED);
}

}  // namespace
