// Tests of how a siege engine drives (accelerating, braking, reversing,
// turning, docking, the sweep of each stride), how it carries its crew and
// joins its agent.  Tuning and the strides' length: vehicle_world.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_root.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/tests/vehicle_world.h"

namespace {

using AiVehicle = VehicleWorld;

constexpr uint32_t kNoAction = 0xFFFFFFFFu;
constexpr uint32_t kForward = 0x6000003Cu, kReverse = 0x6000003Du;

TEST_F(AiVehicle, MoveAcceleratesBrakesReversesTurnsAndDocksBySpeedSteeringAndDriveFlags) {
    enum Obstacle { NONE, AHEAD, BEHIND };
    enum Dock { DRIVING, DOCK_NO_TARGET, DOCK_TARGET };
    const struct Case {
        const char* name;
        float speed;
        uint32_t flags;
        int32_t facing;
        int32_t steer;  // the steering point's angle from the facing
        Obstacle obstacle;
        Dock dock;
        float speedAfter;
        int32_t headingAfter;
        uint32_t flagsAfter;
        int status;
        uint32_t action;
    } cases[] = {
        {"steering hard left while forward keeps accelerating, 16 R a stride", 1.5f, 0, 0, -300, NONE, DRIVING, 1.55f,
         4080, 0, VEHICLE_MOVE_UNDER_WAY, kForward},
        {"steering hard right brakes", 1.5f, 0, 0, 300, NONE, DRIVING, 1.45f, 16, 0, VEHICLE_MOVE_UNDER_WAY, kForward},
        {"below 0.062 it does not turn", 0.0f, 0, 0, -300, NONE, DRIVING, 0.05f, 0, 0, VEHICLE_MOVE_UNDER_WAY,
         kForward},
        {"blocked going forward: stopped, to reverse", 1.0f, 0, 0, 0, AHEAD, DRIVING, 0.0f, 0,
         VEHICLE_FORWARD_BLOCKED, VEHICLE_MOVE_BLOCKED, kNoAction},
        {"after a blocked forward step it reverses", 0.0f, VEHICLE_FORWARD_BLOCKED, 0, 0, NONE, DRIVING, -0.05f, 0,
         VEHICLE_FORWARD_BLOCKED, VEHICLE_MOVE_UNDER_WAY, kReverse},
        {"blocked reversing: stopped, to drive forward", -1.0f, VEHICLE_FORWARD_BLOCKED, 0, 0, BEHIND, DRIVING, 0.0f,
         0, VEHICLE_REVERSE_BLOCKED, VEHICLE_MOVE_BLOCKED, kNoAction},
        {"the flags clear at full speed", -1.95f, VEHICLE_FORWARD_BLOCKED, 0, 0, NONE, DRIVING, -2.0f, 0, 0,
         VEHICLE_MOVE_UNDER_WAY, kReverse},
        {"both flags: it stands, keeping its heading", 0.5f, VEHICLE_FORWARD_BLOCKED | VEHICLE_REVERSE_BLOCKED, 0,
         -300, NONE, DRIVING, 0.0f, 0, VEHICLE_FORWARD_BLOCKED | VEHICLE_REVERSE_BLOCKED, VEHICLE_MOVE_UNDER_WAY, 0},
        {"docking within 32 steps of the target stops", 1.0f, 0, 4064, 0, NONE, DOCK_TARGET, 0.0f, 4064, 0,
         VEHICLE_MOVE_ARRIVED, kNoAction},
        {"docking 33 steps off keeps turning towards it", 0.0f, 0, 4063, 0, NONE, DOCK_TARGET, 0.05f, 4063,
         VEHICLE_DOCKING, VEHICLE_MOVE_UNDER_WAY, kForward},
        {"no dock target stops at once", 1.0f, VEHICLE_FORWARD_BLOCKED, 0, 0, NONE, DOCK_NO_TARGET, 0.0f, 0, 0,
         VEHICLE_MOVE_ARRIVED, kNoAction},
    };
    ai_kernel.tick = 100;
    CAIModel* ahead = Hut(101.8f, 100.0f);
    CAIModel* behind = Hut(98.2f, 100.0f);
    auto* mark = new CAIArtefact();
    mark->x = 110.0f, mark->y = 100.0f;
    // A hut stands where its row has it and well off every other row's way.
    const auto place = [](CAIModel* hut, bool here, float x) {
        const float at[2] = {here ? x : 20.0f, here ? 100.0f : 20.0f};
        hut->SetPosition(at, 0);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        place(ahead, c.obstacle == AHEAD, 101.8f);
        place(behind, c.obstacle == BEHIND, 98.2f);
        CNotingCatapult* v = Catapult(100.0f, 100.0f, c.facing, 0);
        v->speed = c.speed;
        v->driveFlags = c.flags;
        v->dockTarget = c.dock == DOCK_TARGET ? mark : nullptr;
        const int32_t toward = (c.facing + c.steer) & kAiAngleMask;
        HeadFor(v, 100.0f + 5.0f * aiMath_Cos(toward), 100.0f + 5.0f * aiMath_Sin(toward));
        Seen(v, c.obstacle == AHEAD ? std::initializer_list<CAIArtefact*>{ahead}
                : c.obstacle == BEHIND ? std::initializer_list<CAIArtefact*>{behind}
                                       : std::initializer_list<CAIArtefact*>{});
        EXPECT_EQ(v->Move(1.0f, c.dock == DRIVING ? 0.1f : 10.0f), c.status);
        EXPECT_FLOAT_EQ(v->speed, c.speedAfter);
        EXPECT_EQ(v->driveFlags, c.flagsAfter);
        if (c.action == kNoAction) {
            EXPECT_TRUE(v->played.empty());
            EXPECT_EQ(v->facing, c.facing);
            EXPECT_FLOAT_EQ(v->x, 100.0f);
            continue;
        }
        ASSERT_EQ(v->played.size(), 1u);
        const PlayedAction& p = v->played[0];
        EXPECT_EQ(p.action, c.action);
        EXPECT_EQ(p.facing, c.headingAfter);
        EXPECT_EQ(v->facing, c.headingAfter);
        // A clear stride is 95 % of the quarter second's 0.1 s, over 6
        // ticks; standing still is one tick in place.
        const float stride = 0.095f * c.speedAfter;
        EXPECT_NEAR(p.x, 100.0f + stride * aiMath_Cos(c.headingAfter), 1e-5f);
        EXPECT_NEAR(p.y, 100.0f + stride * aiMath_Sin(c.headingAfter), 1e-5f);
        EXPECT_EQ(p.ticks, c.speedAfter == 0.0f ? 1 : 6);
    }
}

// The route search leads a vehicle a walker's width past a wall: a hut
// across its straight way is driven round by the nearer corner, whether its
// last look took it in or not (that look holds what stands with its centre
// in sight, and the castle siege's catapult drove at a corner tower whose
// centre stood a column beyond it for the rest of the battle); a hut off
// its way changes nothing.
TEST_F(AiVehicle, AHutAcrossTheWayIsDrivenRoundByItsNearerCorner) {
    ai_kernel.tick = 100;
    CAIModel* hut = Hut(104.0f, 101.2f);
    const struct {
        const char* name;
        float hutY;
        bool seen;
        int32_t facing;
    } cases[] = {
        // Below the hut, the way round that turns least: a full turn of a
        // stride to the right.
        {"across the way, seen", 101.2f, true, 4080},
        {"across the way, left out of its look", 101.2f, false, 4080},
        {"off the way", 104.0f, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float hutAt[2] = {104.0f, c.hutY};
        hut->SetPosition(hutAt, 0);
        CNotingCatapult* v = Catapult(100.0f, 100.0f, 0, 0);
        v->speed = 1.5f;
        HeadFor(v, 110.0f, 100.0f);
        Seen(v, c.seen ? std::initializer_list<CAIArtefact*>{hut} : std::initializer_list<CAIArtefact*>{});
        EXPECT_EQ(v->Move(1.0f, 0.1f), VEHICLE_MOVE_UNDER_WAY);
        ASSERT_EQ(v->played.size(), 1u);
        EXPECT_EQ(v->played[0].facing, c.facing);
        const float at[2] = {20.0f, 20.0f};
        v->SetPosition(at, 0);
    }
}

// Wedged at its stand, blocked both ways, a docking engine could never
// face its target, for it turns only by driving: it is turned on the spot.
TEST_F(AiVehicle, ADockingEngineBlockedWhereItStandsTurnsOnTheSpot) {
    ai_kernel.tick = 100;
    auto* mark = new CAIArtefact();
    mark->x = 100.0f, mark->y = 105.0f;
    CNotingCatapult* v = Catapult(100.0f, 100.0f, 0, 0);
    v->dockTarget = mark;
    v->speed = 0.0f;
    v->driveFlags = VEHICLE_DOCKING | VEHICLE_FORWARD_BLOCKED;
    HeadFor(v, 100.0f, 100.05f);
    Seen(v, {});
    EXPECT_EQ(v->Move(1.0f, 10.0f), VEHICLE_MOVE_UNDER_WAY);
    ASSERT_EQ(v->played.size(), 1u);
    EXPECT_EQ(v->played[0].action, 0u);
    EXPECT_EQ(v->played[0].facing, 16);
    EXPECT_FLOAT_EQ(v->x, 100.0f);
    EXPECT_FLOAT_EQ(v->y, 100.0f);
    EXPECT_FLOAT_EQ(v->speed, 0.0f);
}

TEST_F(AiVehicle, ATrackTooShortToSweepIsAStepInPlaceNotADivisionByZero) {
    ai_kernel.tick = 100;
    CNotingCatapult* v = Catapult(100.0f, 100.0f, 0, 0);
    HeadFor(v, 105.0f, 100.0f);
    Seen(v, {});
    v->speed = 0.0f;
    // Speed factor 0: a stride of nothing, swept to nothing.
    EXPECT_EQ(v->Move(0.0f, 0.1f), VEHICLE_MOVE_UNDER_WAY);
    ASSERT_EQ(v->played.size(), 1u);
    EXPECT_EQ(v->played[0].action, 0u);
    EXPECT_EQ(v->played[0].ticks, 1);
    EXPECT_FLOAT_EQ(v->x, 100.0f);

    float to[2] = {100.0f, 100.0f};
    float length = 0.0f;
    EXPECT_EQ(v->TraceGrid(to, &length), VEHICLE_MOVE_UNDER_WAY);
    EXPECT_EQ(length, 0.0f);
}

// Heading straight at a hut from within its circle grown by the vehicle's
// radius and the track: blocked, unless the hut is what the vehicle's agent
// sends it against, which it must be able to come up to.  A hut off to the
// side or behind never blocks.
TEST_F(AiVehicle, TheSweepBlocksOnModelsAheadButPassesOverTheAgentsTarget) {
    const struct Case {
        const char* name;
        float hutX, hutY;
        bool hutIsTarget;
        int result;
    } cases[] = {
        {"a hut ahead blocks", 101.6f, 100.0f, false, VEHICLE_MOVE_BLOCKED},
        {"the target ahead does not", 101.6f, 100.0f, true, VEHICLE_MOVE_UNDER_WAY},
        {"a hut behind does not", 98.4f, 100.0f, false, VEHICLE_MOVE_UNDER_WAY},
        {"a hut off to the side does not", 100.0f, 101.6f, false, VEHICLE_MOVE_UNDER_WAY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNotingCatapult* v = Catapult(100.0f, 100.0f, 0, 0);
        CAIModel* hut = Hut(c.hutX, c.hutY);
        auto* agent = new CAIAgent();
        agent->AllocateMembers(1, 1);
        if (c.hutIsTarget) agent->AddTarget(hut);
        ASSERT_EQ(v->JoinAgent(agent), 1);
        Seen(v, {hut});
        float to[2] = {100.2f, 100.0f};
        float length = 0.2f;
        EXPECT_EQ(v->TraceGrid(to, &length), c.result);
        if (c.result == VEHICLE_MOVE_UNDER_WAY) {
            EXPECT_NEAR(length, 0.19f, 1e-5f);
            EXPECT_NEAR(to[0], 100.19f, 1e-5f);
        } else {
            EXPECT_FLOAT_EQ(length, 0.2f);
            EXPECT_FLOAT_EQ(to[0], 100.2f);
        }
        v->LeaveAgent(agent);
        // Out of the way of the next case's sweep.
        const float away[2] = {20.0f, 20.0f};
        hut->SetPosition(away, 0);
    }
}

TEST_F(AiVehicle, SteerPullsThePointToItsReachAndWithoutAStepPerTickGoesNowhere) {
    CNotingCatapult* v = Catapult(100.0f, 100.0f, 0, 0);
    Seen(v, {});
    // 0.4 x 0.05 = 0.02 a tick: 8 ticks reach 0.16, swept to 0.152, which
    // takes trunc(7.6 + 0.5) ticks.
    float to[2] = {103.0f, 100.0f};
    float ticks = 8.0f;
    EXPECT_EQ(v->Steer(to, &ticks, 1.0f), VEHICLE_MOVE_UNDER_WAY);
    EXPECT_NEAR(to[0], 100.152f, 1e-5f);
    EXPECT_EQ(ticks, 8.0f);

    float near[2] = {100.0001f, 100.0f};
    EXPECT_EQ(v->Steer(near, &ticks, 1.0f), VEHICLE_MOVE_ARRIVED);

    float still[2] = {103.0f, 100.0f};
    ticks = 10.0f;
    EXPECT_EQ(v->Steer(still, &ticks, 0.0f), VEHICLE_MOVE_BLOCKED);
    EXPECT_EQ(still[0], 103.0f);
    EXPECT_EQ(ticks, 10.0f);
}

TEST_F(AiVehicle, MoveWithActionTurnsOnTheSpotOnceThereAndOtherwiseSteers) {
    ai_kernel.tick = 100;
    CNotingCatapult* v = Catapult(100.0f, 100.0f, 0, 0);
    Seen(v, {});
    const float here[2] = {100.0f, 100.0f};
    EXPECT_EQ(v->MoveWithAction(here, 4000, 10.0f, 1.0f), VEHICLE_MOVE_TURNING);
    EXPECT_EQ(v->MoveWithAction(here, 100, 10.0f, 1.0f), VEHICLE_MOVE_TURNING);
    const float ahead[2] = {101.0f, 100.0f};
    EXPECT_EQ(v->MoveWithAction(ahead, kAiWorldNoFacing, 10.0f, 1.0f), VEHICLE_MOVE_UNDER_WAY);
    ASSERT_EQ(v->played.size(), 3u);
    EXPECT_EQ(v->played[0].action, kVehicleTurnSmaller);
    EXPECT_EQ(v->played[0].ticks, 0);
    EXPECT_EQ(v->played[1].action, kVehicleTurnLarger);
    EXPECT_EQ(v->played[2].action, kVehicleSteerAction);
    EXPECT_EQ(v->played[2].facing, 100);  // no heading asked: its own kept
}

TEST_F(AiVehicle, MountingAndUnmountingCountTheCrewAndTraceTheCount) {
    CNotingCatapult* v = Catapult(100.0f, 100.0f, 0);
    CNotingSoldier* s = Walker(0, 100.2f, 100.2f, 0);
    v->Mount(s, v->CrewStation(0));
    EXPECT_EQ(v->crewCount, 1);
    EXPECT_EQ(s->floor, &v->floorTiles[0]);
    v->UnMount(s);
    EXPECT_EQ(v->crewCount, 0);
    const std::vector<std::string> lines = dir.TraceLines();
    const auto has = [&](const char* text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("Vehicle::Mount() 1 mounted"));
    EXPECT_TRUE(has("Vehicle::UnMount() 0 mounted"));
}

TEST_F(AiVehicle, StationsAreTheFirstTilesAndAModelWithTooFewCannotPlaceTheCrew) {
    CNotingCatapult* whole = Catapult(100.0f, 100.0f, 0, 4);
    EXPECT_TRUE(whole->HasCrewStations());
    EXPECT_EQ(whole->CrewStation(3), &whole->floorTiles[3]);
    EXPECT_EQ(whole->CrewStation(4), nullptr);
    CNotingCatapult* small = Catapult(110.0f, 100.0f, 0, 3);
    EXPECT_FALSE(small->HasCrewStations());
    EXPECT_EQ(small->CrewStation(3), nullptr);
}

TEST_F(AiVehicle, TheCrewAndTheVehicleActTogetherAndTheCrewIsCarriedAndTurned) {
    ai_kernel.tick = 100;
    CNotingCatapult* v = Catapult(100.0f, 100.0f, 0);
    CNotingSoldier* s = Walker(0, 101.0f, 100.0f, 0);
    const float at[2] = {101.0f, 100.0f};
    s->SetPosition(at, 0);
    v->Mount(s, v->CrewStation(2));
    auto* stone = new CAIArtefact();
    v->Mount(stone, v->CrewStation(1));
    stone->x = 100.0f, stone->y = 101.0f, stone->facing = 0;
    // The crew member is busy until 110: the vehicle waits for it.
    CAIActor::ScheduleAt(s, 110);
    ai3DFake_BeginBattle();
    const float to[2] = {100.0f, 100.0f};
    v->PlayAction(kForward, to, 1024, 5);
    EXPECT_EQ(v->dueTick, 115u);
    EXPECT_EQ(s->dueTick, 115u);
    // A quarter turn: the offset (1, 0) becomes (0, 1), (0, 1) becomes (-1, 0).
    ASSERT_EQ(s->played.size(), 1u);
    EXPECT_EQ(s->played[0].action & 0xFFFF00FFu, kVehicleCarriedAction);
    EXPECT_NEAR(s->x, 100.0f, 1e-5f);
    EXPECT_NEAR(s->y, 101.0f, 1e-5f);
    EXPECT_EQ(s->facing, 1024);
    EXPECT_NEAR(stone->x, 99.0f, 1e-5f);
    EXPECT_NEAR(stone->y, 100.0f, 1e-5f);
    EXPECT_EQ(stone->facing, 1024);
    EXPECT_EQ(v->facing, 1024);
    const std::vector<Ai3dCall> queued = Calls("motion_Queue");
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].ints[2], 110);  // the vehicle's motion starts with the crew's
    EXPECT_EQ(queued[0].ints[3], 115);

    // Reversing, the crew plays the carried action's next word; the
    // vehicle's animation set is merged into its own word.
    v->speed = -0.5f;
    v->animationWord = 0x0A15;
    const float back[2] = {99.9f, 100.0f};
    v->PlayAction(kReverse, back, 1024, 5);
    ASSERT_EQ(s->played.size(), 2u);
    EXPECT_EQ(s->played[1].action & 0xFFFF00FFu, kVehicleCarriedAction + 1);
    const std::vector<Ai3dCall> again = Calls("motion_Queue");
    ASSERT_EQ(again.size(), 4u);
    EXPECT_EQ(uint32_t(again[2].ints[1]), (kReverse & ~0xFF00u) | 0x0A00u);
}

// A crewman killed at his station is due never: the engine acts with its
// living crew and goes on, where waiting for him stopped it for good.
TEST_F(AiVehicle, ACrewmanKilledAtHisStationDoesNotHoldTheEngine) {
    ai_kernel.tick = 100;
    CNotingCatapult* v = Catapult(100.0f, 100.0f, 0);
    CNotingSoldier* dead = Walker(0, 101.0f, 100.0f, 0);
    CNotingSoldier* alive = Walker(0, 99.0f, 100.0f, 0);
    v->Mount(dead, v->CrewStation(2));
    v->Mount(alive, v->CrewStation(1));
    CAIActor::ScheduleAt(alive, 108);
    // Dead where he stood, as a blow in battle leaves him: due never.
    dead->SetCondition(ARTEFACT_DEAD);
    dead->dueTick = kAINever;
    ai3DFake_BeginBattle();
    const float to[2] = {100.5f, 100.0f};
    v->PlayAction(kForward, to, 0, 5);
    EXPECT_EQ(v->dueTick, 113u);
    EXPECT_EQ(alive->dueTick, 113u);
}

TEST_F(AiVehicle, JoiningLeavesTheOldAgentAndADestroyedVehicleRefuses) {
    auto* first = new CAIAgent();
    auto* second = new CAIAgent();
    first->AllocateMembers(4, 0);
    second->AllocateMembers(4, 0);
    CNotingCatapult* v = Catapult(100.0f, 100.0f, 0, 0);
    ai_kernel.tick = 50;
    EXPECT_EQ(v->JoinAgent(first), 1);
    EXPECT_EQ(v->JoinAgent(second), 1);
    EXPECT_EQ(first->memberCount, 0u);
    EXPECT_EQ(second->memberCount, 1u);
    EXPECT_EQ(v->agent, second);
    EXPECT_EQ(second->Member(v->memberIndex), v);
    EXPECT_EQ(v->dueTick, 51u);
    v->LeaveAgent(second);
    EXPECT_EQ(second->memberCount, 0u);
    EXPECT_EQ(v->agent, nullptr);
    v->SetCondition(ARTEFACT_DEAD);
    EXPECT_EQ(v->JoinAgent(first), 0);
    EXPECT_EQ(first->memberCount, 0u);
}

// The castle siege's catapult, 2.4 by 1.6, and men of a soldier's radius
// beside it, whose ways the route search, which does not know the engines,
// ran through it or up to it (places and ways as the battles had them).
// Steering for a point within it, a walker was turned by every step to
// face that point and went round one corner and then the other for the
// rest of the battle; two men side by side at one corner were each sent to
// a point where he or the other already stood and swapped places for good;
// a man a step past a corner, a hair within the outline grown by his
// radius, was sent back to the corner behind him.  Each goes round it by
// one side now, never into it.  A crewman's way ends at his station's
// doorway beside the outline: he walks to it.
TEST_F(AiVehicle, AWalkerWhoseWayRunsThroughAnEngineGoesRoundItAndACrewmanWalksIn) {
    constexpr int kEngine = 6;
    DefineType(kEngine, "Engine", 0);
    HutNodes nodes;
    nodes.external = {-1.2f, -0.8f, 1.2f, -0.8f, 1.2f, 0.8f, -1.2f, 0.8f};
    nodes.internal.clear();
    AIModelData d;
    aiModel_Regenerate(nodes.Nodes(0), &d);
    aiModelFile_Save("Engine", d);
    CNotingCatapult* engine = Catapult(133.56f, 94.513f, 104, 0);
    engine->Model(kEngine);
    ASSERT_EQ(engine->outlineCount, 4);
    // The battles' paces and turns: a step from standing is 0.19, and a
    // turn on the spot takes a little over a second.
    Stat("HumanMoveWalk", 0.35f);
    Stat("HumanAccelerate", 0.128f);
    constexpr float kSpeed = 1.448f;
    ai3DFake_SetAnimationTicks(22);

    struct Man {
        float x, y;
        int32_t facing;
        std::vector<float> way;  // from the point he makes for to the end
    };
    // PAST: east of x = 135; ARRIVED: his move says he is there.
    enum Goal { PAST, ARRIVED };
    const struct Case {
        const char* name;
        float engineX, engineY;
        int32_t engineFacing;
        std::vector<Man> men;
        Goal goal;
    } cases[] = {
        {"a man beside the middle of its western side, his way along the walls through it",
         133.56f,
         94.513f,
         104,
         {{132.29f, 94.385f, 0, {133.335f, 94.591f, 134.331f, 94.591f, 135.327f, 94.591f, 136.323f, 94.591f,
                                 137.319f, 94.591f, 138.315f, 94.591f, 139.311f, 94.591f, 140.307f, 94.591f,
                                 141.303f, 94.591f}}},
         PAST},
        {"two men side by side at its north-western corner, both bound east through it",
         133.56f,
         94.513f,
         104,
         {{132.212f, 95.158f, 2262, {133.4095f, 94.7431f, 134.4007f, 94.7507f, 135.3919f, 94.7583f, 136.3831f,
                                     94.7659f, 137.3742f, 94.7735f, 138.3654f, 94.7811f, 139.3566f, 94.7887f}},
          {132.2772f, 95.3105f, 175, {132.3594f, 94.3257f, 133.3515f, 94.3169f, 133.3435f, 95.3082f, 133.3355f,
                                      96.2995f, 134.3276f, 96.2908f, 135.3196f, 96.2821f, 136.3116f, 96.2734f}}},
         PAST},
        {"a man at its north-western corner, facing along its northern side, bound east through it",
         133.5382f,
         94.5123f,
         104,
         {{132.149f, 95.1441f, 104, {132.4396f, 94.5903f, 133.432f, 94.5891f, 134.4244f, 94.5879f, 135.4168f,
                                     94.5867f, 136.4092f, 94.5855f, 137.4016f, 94.5844f, 138.394f, 94.5832f}}},
         PAST},
        {"a crewman whose way ends at his station's doorway 0.19 outside its southern side",
         98.4546f,
         131.0502f,
         0,
         {{100.7097f, 129.8211f, 2046, {100.0462f, 130.2139f, 99.0546f, 130.0586f}}},
         ARRIVED},
        {"a crewman whose way ends at his station's doorway, his way across its corner",
         110.7105f,
         122.7367f,
         3779,
         {{109.526f, 124.0783f, 2909, {109.7037f, 123.1698f, 109.7166f, 122.1404f}}},
         ARRIVED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float at[2] = {c.engineX, c.engineY};
        engine->SetPosition(at, c.engineFacing);
        ai_kernel.tick = 20000;
        std::vector<CNotingSoldier*> men;
        for (const Man& m : c.men) {
            CNotingSoldier* s = Walker(0, m.x, m.y, m.facing);
            s->radius = 0.0768f;
            s->maxSpeed = kSpeed;
            const int32_t points = int32_t(m.way.size() / 2);
            auto* way = static_cast<float*>(aiRoot_NewBuffer(m.way.size() * sizeof(float)));
            // Index 0 is the end.
            for (int32_t k = 0; k < points; ++k) {
                way[2 * k] = m.way[size_t(2 * (points - 1 - k))];
                way[2 * k + 1] = m.way[size_t(2 * (points - 1 - k) + 1)];
            }
            s->pointPath = way;
            s->pointIndex = points - 1;
            men.push_back(s);
        }
        std::vector<bool> there(men.size(), false);
        for (int step = 0; step < 40 * int(men.size()); ++step) {
            // The man due first steps, as the tick runs them; each sees the
            // engine and the others.
            size_t next = men.size();
            for (size_t i = 0; i < men.size(); ++i)
                if (!there[i] && (next == men.size() || men[i]->dueTick < men[next]->dueTick)) next = i;
            if (next == men.size()) break;
            CNotingSoldier* s = men[next];
            ai_kernel.tick = std::max(ai_kernel.tick, s->dueTick);
            AIPerception& seen = ai_kernel.perception;
            seen.rowCount = 0;
            std::vector<CAIArtefact*> around{engine};
            for (CNotingSoldier* o : men)
                if (o != s) around.push_back(o);
            for (CAIArtefact* o : around) {
                const float dx = o->x - s->x, dy = o->y - s->y;
                seen.rows[seen.rowCount++] = AIPerceptionRow{o, dx, dy, std::sqrt(dx * dx + dy * dy), -1, -1};
            }
            const int status = s->Move(0.75f, s->radius);
            const float here[2] = {s->x, s->y};
            ASSERT_FALSE(engine->Inside(here, 0.0f)) << "at (" << s->x << ", " << s->y << ")";
            there[next] = c.goal == PAST ? s->x > 135.0f : status == HUMAN_MOVE_ARRIVED;
            // One who took no timed step steps again at the next tick.
            if (s->dueTick <= ai_kernel.tick) s->dueTick = ai_kernel.tick + 1;
        }
        for (size_t i = 0; i < men.size(); ++i)
            EXPECT_TRUE(there[i]) << "man " << i << " held at (" << men[i]->x << ", " << men[i]->y << ")";
        // Out of the next case's way.
        for (CNotingSoldier* s : men) s->x = s->y = 10.0f;
    }

    // A crewman's way that ends at his station within the engine: the point
    // he steers for is left where it is.
    const float at[2] = {133.56f, 94.513f};
    engine->SetPosition(at, 104);
    CNotingSoldier* crewman = Walker(0, 131.5f, 94.3f, 0);
    crewman->radius = 0.0768f;
    HeadFor(crewman, 132.6f, 94.4f);
    Perceived(crewman, {engine});
    crewman->Move(0.75f, crewman->radius);
    EXPECT_FLOAT_EQ(crewman->steerX, 132.6f);
    EXPECT_FLOAT_EQ(crewman->steerY, 94.4f);
}

}  // namespace
