// Tests of the three siege engines: their values, the catapult's range,
// aim and throw, the ram's blow and the tower's docking; and the shipped
// tuning that lets each of them turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <utility>

#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_missile.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/tests/vehicle_world.h"

namespace {

using AiSiege = VehicleWorld;

TEST_F(AiSiege, EachEngineHasItsCrewStandOffHealthAndMotions) {
    const struct Case {
        const char* name;
        float standOff;
        uint32_t forward, reverse, work1, work2;
    } cases[] = {
        {"CAICatapult", 13.12f, 0x6000003C, 0x6000003D, 0x10000038, 0x10000039},
        {"CAIRam", 0.64f, 0x6000003F, 0x60000040, 0x1000003E, 0},
        {"CAISiegeTower", 0.288f, 0x60000043, 0x60000044, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* v = static_cast<CAIVehicle*>(aiClass_CreateByName(c.name));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->Kind(), ARTEFACT_VEHICLE);
        EXPECT_EQ(v->crewNeeded, 4);
        EXPECT_NEAR(v->standOff, c.standOff, 0.005f);
        EXPECT_EQ(v->health, 50.0f);
        EXPECT_EQ(v->strength, 125.0f);
        EXPECT_EQ(v->maxSpeed, 0.4f);
        EXPECT_EQ(v->sightRadius, 4.096f);
        EXPECT_EQ(v->GetForwardAction(), c.forward);
        EXPECT_EQ(v->GetReverseAction(), c.reverse);
        EXPECT_EQ(v->GetFirstWorkAction(), c.work1);
        EXPECT_EQ(v->GetSecondWorkAction(), c.work2);
    }
    // A plain vehicle has no speed of its own and cannot move.
    auto* plain = new CAIVehicle();
    EXPECT_EQ(plain->GetMaxSpeed(), 0.0f);
    EXPECT_EQ(plain->crewNeeded, 0);
}

TEST_F(AiSiege, RangeCountsTheStepsOfTheFlightEndsAndWithoutGravityIsZero) {
    // 45 degrees at 10.0: 58 steps of 10 cos(45) x 0.032.
    const float range = CAICatapult::Range(512, 10.0f, 0.0f);
    EXPECT_NEAR(range, 58.0f * 10.0f * aiMath_Cos(512) * 0.032f, 1e-4f);
    EXPECT_NEAR(range, 13.12f, 0.01f);
    // A target above shortens the flight, one below lengthens it.
    EXPECT_LT(CAICatapult::Range(512, 10.0f, 1.0f), range);
    EXPECT_GT(CAICatapult::Range(512, 10.0f, -1.0f), range);
    // One bottomlessly far below still ends.
    EXPECT_LT(CAICatapult::Range(512, 10.0f, -1e30f), 1e5f);
    const float tick = ai_kernel.secondsPerTick;
    ai_kernel.secondsPerTick = 0.0f;
    EXPECT_EQ(CAICatapult::Range(512, 10.0f, 0.0f), 0.0f);
    ai_kernel.secondsPerTick = tick;
}

TEST_F(AiSiege, ComputeAimTakesTheFlattestWholeDegreeThatReachesWithASpeedFromFiveToTen) {
    auto* c = new CNotingCatapult();
    catapults.push_back(c);
    c->groundHeight = 0.0f;
    // Half its height up, the target stands level with the arm: h = 0.
    auto* target = new CAIArtefact();
    target->groundHeight = 0.0f;
    target->bodyHeight = 1.28f;
    const float slowest = CAICatapult::Range(512, 5.0f, 0.0f);
    const float farthest = CAICatapult::Range(512, 10.0f, 0.0f);
    const int32_t steep = int32_t(70.0f / 360.0f * 4096.0f);
    const struct Case {
        const char* name;
        float distance;
        int inRange;
    } cases[] = {
        {"at the slow 45-degree range", slowest, 1},
        {"at the fast 45-degree range", farthest, 1},
        {"between them", 0.5f * (slowest + farthest), 1},
        {"nearer than the slow 45-degree range", 0.8f * slowest, 1},
        {"beyond every reach", farthest + 0.1f, 0},
        {"nearer than the slow 70-degree range", 0.9f * CAICatapult::Range(steep, 5.0f, 0.0f), 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        target->x = k.distance;
        c->elevation = -1, c->launchSpeed = -1.0f;
        ASSERT_EQ(c->InRange(target), k.inRange);
        EXPECT_EQ(c->aimTarget, target);
        EXPECT_EQ(c->aimDistance, k.distance);
        if (!k.inRange) continue;
        EXPECT_GE(c->launchSpeed, 5.0f);
        EXPECT_LE(c->launchSpeed, 10.0f);
        EXPECT_NEAR(CAICatapult::Range(c->elevation, c->launchSpeed, 0.0f), k.distance, 0.02f);
        // Flattest: one whole degree lower, not even full speed gets there
        // (or it is the flattest of all).
        const int degree = int(std::lround(float(c->elevation) * 360.0f / 4096.0f));
        if (degree > 45) {
            const int32_t lower = int32_t(float(degree - 1) / 360.0f * 4096.0f);
            EXPECT_GT(CAICatapult::Range(lower, 5.0f, 0.0f), k.distance);
        }
    }
    // Exactly at a bound, the bound's speed itself.
    target->x = slowest;
    c->InRange(target);
    EXPECT_EQ(c->elevation, 512);
    EXPECT_EQ(c->launchSpeed, 5.0f);
    target->x = farthest;
    c->InRange(target);
    EXPECT_EQ(c->launchSpeed, 10.0f);
}

class AiCatapultFire : public VehicleWorld {
protected:
    // A catapult at (100, 100) facing a hut 8 away along x, aimed, with a
    // crew of four of the rank given (none for a rank below 0).
    CNotingCatapult* Aimed(float rank) {
        CNotingCatapult* c = Catapult(100.0f, 100.0f, 0);
        hut = Hut(108.0f, 100.0f);
        if (rank >= 0.0f)
            for (int i = 0; i < 4; ++i) {
                CNotingSoldier* s = Walker(0, 100.2f + 0.4f * float(i), 100.2f, 0);
                s->rank = rank;
                c->Mount(s, c->CrewStation(i));
            }
        EXPECT_EQ(c->InRange(hut), 1);
        return c;
    }
    CAIModel* hut = nullptr;
};

TEST_F(AiCatapultFire, ABestCrewThrowsAlikeEveryTimeAtTheModelInTheFlight) {
    ai_kernel.tick = 40;
    ai_kernel.missileCount = 0;
    CNotingCatapult* c = Aimed(1.0f);
    const int32_t elevation = c->elevation;
    const float speed = c->launchSpeed;
    c->Fire(hut);
    c->Fire(hut);
    EXPECT_EQ(c->elevation, elevation);
    EXPECT_EQ(c->launchSpeed, speed);
    ASSERT_EQ(ai_kernel.missileCount, 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        const AIMissile& m = ai_kernel.missiles[i];
        EXPECT_EQ(m.launchTick, 43u);
        EXPECT_EQ(m.kind, int32_t(AI_MISSILE_BOULDER));
        EXPECT_EQ(m.shooter, c);
        EXPECT_EQ(m.target, hut);
        EXPECT_NEAR(m.vx, speed * 0.032f * aiMath_Cos(elevation), 1e-6f);
        EXPECT_EQ(m.vy, 0.0f);
        EXPECT_NEAR(m.vz, speed * 0.032f * aiMath_Sin(elevation), 1e-6f);
        // Released 0.64 above the catapult's ground.
        EXPECT_NEAR(m.z + 0.5f * m.vz, 0.64f, 1e-5f);
    }
}

TEST_F(AiCatapultFire, WithoutACrewTheAimDriftsFromShotToShot) {
    ai_kernel.missileCount = 0;
    CNotingCatapult* c = Aimed(-1.0f);
    const int32_t elevation = c->elevation;
    const float speed = c->launchSpeed;
    c->Fire(hut);
    const int32_t once = c->elevation;
    const float onceSpeed = c->launchSpeed;
    c->Fire(hut);
    // Each draw is within half the spread (3.0) of the last aim.
    EXPECT_NE(std::make_pair(once, onceSpeed), std::make_pair(elevation, speed));
    EXPECT_LE(std::fabs(onceSpeed - speed), 1.5f);
    EXPECT_LE(std::abs(once - elevation), 2);
    EXPECT_NE(std::make_pair(c->elevation, c->launchSpeed), std::make_pair(once, onceSpeed));
}

TEST_F(AiSiege, TheRamStrikesWithAHitOfTwoScaledByTheGlobalMultiplier) {
    const struct Case {
        float multiplier, health;
    } cases[] = {{1.0f, 48.0f}, {2.5f, 45.0f}};
    auto* ram = static_cast<CAIRam*>(aiClass_CreateByName("CAIRam"));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.multiplier);
        Stat("GlobalHitMultiplier", k.multiplier);
        CAIModel* gate = Hut(110.0f, 100.0f);
        gate->health = 50.0f;
        EXPECT_EQ(ram->InRange(gate), 1);
        ram->Fire(gate);
        EXPECT_FLOAT_EQ(gate->health, k.health);
    }
}

class AiTowerDock : public VehicleWorld {
protected:
    // A tower of `tiles` tiles far from a wall of two tiles at (150, 150),
    // the wall's tiles joined across the first one's edge 1.
    void Build(int tiles) {
        tower = static_cast<CAISiegeTower*>(aiClass_CreateByName("CAISiegeTower"));
        tower->x = 152.0f, tower->y = 150.0f, tower->radius = 30.0f;
        tower->floorTiles = aiModel_TakeTiles(uint32_t(tiles));
        tower->floorTileCount = tiles;
        for (int i = 0; i < tiles; ++i) Square(&tower->floorTiles[i], tower, 170.0f + float(i), 170.0f, 0.5f);
        wall = new CAIModel();
        wall->x = 150.0f, wall->y = 150.0f, wall->radius = 2.0f;
        wall->floorTiles = aiModel_TakeTiles(2);
        wall->floorTileCount = 2;
        Square(&wall->floorTiles[0], wall, 150.0f, 150.0f, 1.0f);
        Square(&wall->floorTiles[1], wall, 151.0f, 150.0f, 1.0f);
        wall->floorTiles[0].links[1] = &wall->floorTiles[1];
        wall->floorTiles[1].links[3] = &wall->floorTiles[0];
    }
    CAISiegeTower* tower = nullptr;
    CAIModel* wall = nullptr;
};

TEST_F(AiTowerDock, TheEighthTileTakesTheLastFreeEdgeReversedAndBothAreLinked) {
    Build(8);
    tower->Fire(wall);
    // The second tile's last free edge is edge 2, from corner 2 to 3.
    FloorTile& dock = tower->floorTiles[kSiegeTowerDockTile];
    const FloorTile& edge = wall->floorTiles[1];
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(dock.corners[0][c], edge.corners[3][c]);
        EXPECT_EQ(dock.corners[1][c], edge.corners[2][c]);
    }
    EXPECT_EQ(dock.links[0], &wall->floorTiles[1]);
    EXPECT_EQ(wall->floorTiles[1].links[2], &dock);
    EXPECT_EQ(tower->contactPrevious, wall);
}

TEST_F(AiTowerDock, NothingChangesWithoutAFreeEdgeAModelTargetOrEightTiles) {
    Build(8);
    for (FloorTile& t : std::span(wall->floorTiles, 2))
        for (FloorTile*& link : t.links) link = &t;
    const FloorTile before = tower->floorTiles[kSiegeTowerDockTile];
    tower->Dock(wall);
    auto* stone = new CAIArtefact();
    tower->Dock(stone);
    const FloorTile& after = tower->floorTiles[kSiegeTowerDockTile];
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(after.links[k], nullptr);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(after.corners[k][c], before.corners[k][c]);
    }

    // A tower with seven tiles has no eighth to dock with: warned, unchanged.
    Build(7);
    const FloorTile last = tower->floorTiles[6];
    tower->Dock(wall);
    EXPECT_EQ(std::memcmp(&last, &tower->floorTiles[6], sizeof last), 0);
    const std::vector<std::string> lines = dir.TraceLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("too few to dock") != std::string::npos; }));
}

TEST_F(AiSiege, TheShippedTuningLetsEveryEngineTurn) {
    namespace fs = std::filesystem;
    fs::copy(fs::path(GLEN_SOURCE_DIR) / "data" / "corvelai", "corvelai",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    aiStat_Reset();
    ai_LoadTuning();
    // Below the turning speed an engine never turns.
    EXPECT_GT(aiStat_CatapultMaxSpeed.value, kVehicleTurnSpeed);
    EXPECT_GT(aiStat_BatteringRamMaxSpeed.value, kVehicleTurnSpeed);
    EXPECT_GT(aiStat_SiegeTowerMaxSpeed.value, kVehicleTurnSpeed);
}

}  // namespace
