// The siege's engines on the harness: the drama sends an idle engine with
// the side's nearest soldiers against the nearest enemy building it accepts
// and can reach, lets the crew go to fight once nothing is left to batter,
// and an engine whose stand before a building lies on a wall works from
// another side of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ai/agents/ai_attack.h"
#include "ai/agents/ai_vehicle_agent.h"
#include "ai/agents/tests/agent_battle.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_map_area.h"
#include "ai/runtime/ai_map_walls.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_drama.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/harness/ai_scenes_siege.h"

namespace {

constexpr int32_t kEngineType = 78, kPostType = 31, kStoreType = 45;
constexpr float kFieldX = 128.0f, kFieldY = 128.0f;

class SiegeDrama : public AgentBattle {
protected:
    SiegeDrama() {
        aiSiege_InstallVehicleType(kEngineType, "Catapult", 4);
        aiSiege_InstallBuildingType(kPostType, "Watch Post", 0.5f, 0.5f, 1.5f, false);
        aiSiege_InstallBuildingType(kStoreType, "Store", 0.5f, 0.5f, 1.0f, false);
    }

    CAIVehicle* Engine() { return aiSiege_Vehicle(battle, "CAICatapult", kEngineType, 0, kFieldX, kFieldY, 0); }
    CAIBuilding* Enemy(int32_t type, float x, float y, int32_t facing = 0) {
        return aiSiege_Building(battle, type, 1, x, y, facing);
    }
    // The cells within `half` of (x, y) walled round: nobody outside reaches
    // them.
    static void WallIn(int x, int y, int half) {
        for (int k = -half; k <= half; ++k) {
            aiMap_ClosePassage(x + k, y - half, 0, -1);
            aiMap_ClosePassage(x + k, y + half, 0, 1);
            aiMap_ClosePassage(x - half, y + k, -1, 0);
            aiMap_ClosePassage(x + half, y + k, 1, 0);
        }
        aiMap_ComputeAreas();
    }
    // Eight soldiers behind the engine, each farther off than the one before.
    std::vector<CAIHuman*> Soldiers() {
        std::vector<CAIHuman*> made;
        for (int i = 0; i < 8; ++i) made.push_back(Soldier(0, kFieldX - 2.0f - 0.5f * float(i), kFieldY + 1.0f));
        return made;
    }
};

TEST_F(SiegeDrama, AnIdleEngineGoesWithTheNearestSixAgainstTheNearestBuildingItTakesAndReaches) {
    CAIVehicle* catapult = Engine();
    const std::vector<CAIHuman*> soldiers = Soldiers();
    Enemy(kStoreType, kFieldX + 5.0f, kFieldY);  // nearest, but no engine's target
    CAIBuilding* walled = Enemy(kPostType, kFieldX + 8.0f, kFieldY);
    CAIBuilding* open = Enemy(kPostType, kFieldX + 14.0f, kFieldY);
    WallIn(int(kFieldX + 8.0f), int(kFieldY), 2);
    ASSERT_NE(aiMap_GetAreaAt(int(kFieldX), int(kFieldY)), aiMap_GetAreaAt(int(walled->x), int(walled->y)));

    aiDrama_SendEngines();

    ASSERT_NE(catapult->agent, nullptr);
    ASSERT_TRUE(catapult->agent->IsClass(CAICatapultAgent::sClassEntry->id)) << catapult->agent->GetClassName();
    const CAIAgent* a = catapult->agent;
    ASSERT_EQ(a->targetCount, 1u);
    EXPECT_EQ(a->Target(0), open);
    EXPECT_EQ(a->memberCount, 7u);
    for (size_t i = 0; i < soldiers.size(); ++i) EXPECT_EQ(soldiers[i]->agent == a, i < 6) << i;

    // At work, it keeps its agent and crew.
    aiDrama_SendEngines();
    EXPECT_EQ(catapult->agent, a);
}

TEST_F(SiegeDrama, WithItsLastTargetDownTheCrewStepsDownAndGoesToFight) {
    CAIVehicle* catapult = Engine();
    const std::vector<CAIHuman*> soldiers = Soldiers();
    CAIHuman* foe = Soldier(1, kFieldX + 30.0f, kFieldY + 30.0f);
    CAIBuilding* post = Enemy(kPostType, kFieldX + 10.0f, kFieldY);
    aiDrama_SendEngines();
    CAIAgent* engineAgent = catapult->agent;
    ASSERT_NE(engineAgent, nullptr);
    // One of the crew already at a station.
    CAIHuman* mounted = soldiers[0];
    const float at[2] = {catapult->floorTiles[0].centre[0], catapult->floorTiles[0].centre[1]};
    mounted->SetPosition(at, 0);
    catapult->Mount(mounted, &catapult->floorTiles[0]);
    ASSERT_EQ(catapult->crewCount, 1);

    post->Damage(1.0e6f);
    ASSERT_NE(post->Condition(), ARTEFACT_ALIVE);
    aiDrama_SendEngines();

    EXPECT_EQ(catapult->agent, nullptr);
    EXPECT_EQ(catapult->crewCount, 0);
    EXPECT_FALSE(mounted->IsInside());
    for (size_t i = 0; i < 6; ++i) {
        ASSERT_NE(soldiers[i]->agent, nullptr) << i;
        EXPECT_TRUE(soldiers[i]->agent->IsClass(CAIAttackH::sClassEntry->id)) << i;
        EXPECT_NE(soldiers[i]->agent, engineAgent) << i;
    }
    const CAIAgent* attack = soldiers[0]->agent;
    ASSERT_EQ(attack->targetCount, 1u);
    EXPECT_EQ(attack->Target(0), foe);
}

TEST_F(SiegeDrama, TooFewSoldiersLeaveTheEngineWhereItStands) {
    CAIVehicle* catapult = Engine();
    for (int i = 0; i < 3; ++i) Soldier(0, kFieldX - 2.0f, kFieldY + float(i));
    Enemy(kPostType, kFieldX + 10.0f, kFieldY);
    aiDrama_SendEngines();
    EXPECT_EQ(catapult->agent, nullptr);
}

// A building on the ground before a gate's face, between it and the ram,
// keeps the ram from the gate for ever (a barbican before a gatehouse): the
// ram batters that building first, and it becomes a target engines accept.
// A building off the ram's way, a target that is no gate, or a catapult,
// which throws over it, leave the target as it was.
struct InTheWayCase {
    const char* engineClass;
    bool gate;     // the target a gate, its heading along its wall
    float storeY;  // the store's offset across the line from ram to target
    bool storeTaken;
};

class SiegeInTheWay : public SiegeDrama, public ::testing::WithParamInterface<InTheWayCase> {};

TEST_P(SiegeInTheWay, ARamBattersWhatStandsBeforeTheGate) {
    const InTheWayCase& c = GetParam();
    constexpr int32_t kRamType = 80, kGateType = 61;
    aiSiege_InstallVehicleType(kRamType, "Battering Ram", 4);
    aiSiege_InstallBuildingType(kGateType, "Gate", 1.2f, 0.3f, 2.0f, false);
    const bool ram = std::string(c.engineClass) == "CAIRam";
    CAIVehicle* engine =
        aiSiege_Vehicle(battle, c.engineClass, ram ? kRamType : kEngineType, 0, kFieldX, kFieldY, 0);
    Soldiers();
    CAIBuilding* target =
        c.gate ? Enemy(kGateType, kFieldX + 10.0f, kFieldY, 1024) : Enemy(kPostType, kFieldX + 10.0f, kFieldY);
    CAIBuilding* store = Enemy(kStoreType, kFieldX + 8.6f, kFieldY + c.storeY);
    ASSERT_EQ(store->buildingFlags & BUILDING_SIEGE_TARGET, 0u);

    aiDrama_SendEngines();

    ASSERT_NE(engine->agent, nullptr);
    ASSERT_EQ(engine->agent->targetCount, 1u);
    EXPECT_EQ(engine->agent->Target(0), c.storeTaken ? store : target);
    EXPECT_EQ((store->buildingFlags & BUILDING_SIEGE_TARGET) != 0, c.storeTaken);
    // The engine's agent keeps the building it was given.
    EXPECT_EQ(engine->agent->State(), AGENT_ACTIVE);

    // With the store down the ram goes on to the gate.
    if (!c.storeTaken) return;
    store->Damage(1.0e6f);
    ASSERT_NE(store->Condition(), ARTEFACT_ALIVE);
    aiDrama_SendEngines();
    ASSERT_NE(engine->agent, nullptr);
    ASSERT_EQ(engine->agent->targetCount, 1u);
    EXPECT_EQ(engine->agent->Target(0), target);
}

INSTANTIATE_TEST_SUITE_P(Cases, SiegeInTheWay,
                         ::testing::Values(InTheWayCase{"CAIRam", true, 0.0f, true},
                                           InTheWayCase{"CAIRam", true, 6.0f, false},
                                           InTheWayCase{"CAIRam", false, 0.0f, false},
                                           InTheWayCase{"CAICatapult", true, 0.0f, false}));

// The catapult works from half its stand-off and the target's radius before
// the target's heading; with a wall standing there it takes the nearest
// side round the target where it can stand, as far from the target.
class SiegeStand : public SiegeDrama {
protected:
    void Check(bool withWall) {
        CAIVehicle* catapult = Engine();
        CAIBuilding* post = Enemy(kPostType, kFieldX + 16.0f, kFieldY, 0);
        const float distance = catapult->standOff * 0.5f + post->radius;
        const float before[2] = {post->x - distance, post->y};
        CAIBuilding* wall = withWall ? Enemy(kStoreType, before[0], before[1]) : nullptr;
        auto* a = Make<CAICatapultAgent>("CAICatapultAgent", {catapult});
        float p[2];
        int32_t facing = 0;
        a->ApproachPoint(post, catapult->standOff, p, &facing);
        EXPECT_NEAR(std::hypot(p[0] - post->x, p[1] - post->y), distance, 1e-3f);
        EXPECT_EQ(facing, aiMath_AngleOf(post->x - p[0], post->y - p[1]));
        if (wall) {
            EXPECT_FALSE(wall->Inside(p, catapult->radius)) << p[0] << ", " << p[1];
        } else {
            EXPECT_NEAR(p[0], before[0], 1e-4f);
            EXPECT_NEAR(p[1], before[1], 1e-4f);
        }
    }
};

TEST_F(SiegeStand, OnOpenGroundTheStandLiesBeforeTheHeading) { Check(false); }
TEST_F(SiegeStand, AWallOnTheStandMovesItRoundTheTarget) { Check(true); }

}  // namespace
