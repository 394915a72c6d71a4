// Tests of how a human walks: the pace that builds while it keeps moving,
// a step along its path (turning, arriving, capped inside a model, judged
// for progress), a planned step towards a point, and the facing steps.
//
// Fixture tuning (moving_world.h): 20 ticks a second, full speed 1.5 a
// second, walk 0.25 and 0.25 more pace per step, least useful move 0.01.
// A half-second step at full pace and speed covers 0.75.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_root.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_model_data.h"
#include "ai/world/tests/model_test_util.h"
#include "ai/world/tests/moving_world.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_grounds.h"

namespace {

using AiHumanMove = MovingWorld;

constexpr float kTolerance = 1e-5f;

TEST_F(AiHumanMove, PaceSetsOffAtAWalkAfterAStillTickAndIsFullAfterThreeSteps) {
    CNotingSoldier* s = Walker(0, 10.0f, 10.0f, 0);
    struct Case {
        const char* what;
        int32_t lastStep;  // relative to the tick
        float pace;        // after the step
    };
    // Each row steps at the next tick; a step keeps moving when the last one
    // ended this tick or the one before.
    const Case cases[] = {
        {"still for a tick: a walk", -2, 0.25f},
        {"kept moving", 0, 0.5f},
        {"kept moving from the tick before", -1, 0.75f},
        {"full pace", 0, 1.0f},
        {"never beyond it", 0, 1.0f},
        {"still again", -5, 0.25f},
    };
    ai_kernel.tick = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ai_kernel.tick += 1;
        s->lastStepTick = int32_t(ai_kernel.tick) + c.lastStep;
        float to[2] = {30.0f, 10.0f};
        float duration = 10.0f;
        EXPECT_EQ(s->Steer(to, &duration, 1.0f), HUMAN_MOVE_MOVING);
        EXPECT_FLOAT_EQ(s->pace, c.pace);
        // The planned point lies as far as the pace carries it in half a second.
        EXPECT_NEAR(to[0] - 10.0f, 0.75f * c.pace, kTolerance);
        EXPECT_FLOAT_EQ(to[1], 10.0f);
        EXPECT_EQ(duration, 10.0f);
    }
    EXPECT_TRUE(s->played.empty());
}

TEST_F(AiHumanMove, SteerArrivesTurnsOrIsUnderWayAndInsideAModelCutsTheSpeed) {
    struct Case {
        const char* what;
        float px, py;
        bool inside;
        int32_t status;
        float wantX, wantY;  // the planned point
    };
    // From (10, 10) facing along x at walking pace: a reach of 0.1875.
    const Case cases[] = {
        {"within the least move", 10.005f, 10.0f, false, HUMAN_MOVE_ARRIVED, 10.005f, 10.0f},
        {"near enough to reach: under way, never slow", 10.1f, 10.0f, false, HUMAN_MOVE_MOVING, 10.1f, 10.0f},
        {"far to the side: pulled back to the reach", 10.0f, 20.0f, false, HUMAN_MOVE_MOVING, 10.0f, 10.1875f},
        {"ahead and far", 20.0f, 10.0f, false, HUMAN_MOVE_MOVING, 10.1875f, 10.0f},
        {"behind: a turn", 5.0f, 10.0f, false, HUMAN_MOVE_TURNING, 9.8125f, 10.0f},
        {"inside a model: 40 %", 20.0f, 10.0f, true, HUMAN_MOVE_MOVING, 10.075f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CNotingSoldier* s = Walker(0, 10.0f, 10.0f, 0);
        if (c.inside) s->state |= 1u << kArtefactInsideShift;
        float to[2] = {c.px, c.py};
        float duration = 10.0f;
        const int status = s->Steer(to, &duration, 1.0f);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(gAiHumanMoveStatus, c.status);
        EXPECT_NEAR(to[0], c.wantX, kTolerance);
        EXPECT_NEAR(to[1], c.wantY, kTolerance);
        EXPECT_TRUE(s->played.empty());
    }
}

TEST_F(AiHumanMove, AStepAlongThePathTurnsPartWayWalksHalfASecondAndArrivesWithinTheTolerance) {
    struct Case {
        const char* what;
        float destX, destY;
        float tolerance;
        int32_t finalFacing;
        int32_t status;
        uint32_t action;  // 0: nothing played
        float stepLength;
        // How much of the turn towards the destination the heading takes.
        float turnShare;
    };
    const Case cases[] = {
        {"straight ahead", 20.0f, 10.0f, 0.1f, kAiWorldNoFacing, HUMAN_MOVE_MOVING, HUMAN_ACTION_WALK, 0.1875f, 0.0f},
        {"far off to the side: half the turn", 20.0f, 12.0f, 0.1f, kAiWorldNoFacing, HUMAN_MOVE_MOVING,
         HUMAN_ACTION_WALK, 0.1875f, 0.5f},
        {"close: most of the turn", 10.3f, 10.2f, 0.1f, kAiWorldNoFacing, HUMAN_MOVE_MOVING, HUMAN_ACTION_WALK,
         0.1875f, 1.0f - 0.5f * std::sqrt(0.13f)},
        {"never past the end", 10.15f, 10.0f, 0.1f, kAiWorldNoFacing, HUMAN_MOVE_MOVING, HUMAN_ACTION_WALK, 0.15f,
         0.0f},
        {"behind, on the side of growing angles: a right turn", 0.0f, 10.5f, 0.1f, kAiWorldNoFacing, HUMAN_MOVE_TURNING,
         HUMAN_ACTION_TURN_RIGHT, 0.0f, 0.0f},
        {"behind, on the other side: a left turn", 0.0f, 9.5f, 0.1f, kAiWorldNoFacing, HUMAN_MOVE_TURNING,
         HUMAN_ACTION_TURN_LEFT, 0.0f, 0.0f},
        {"within the tolerance", 10.05f, 10.0f, 0.1f, kAiWorldNoFacing, HUMAN_MOVE_ARRIVED, 0, 0.0f, 0.0f},
        {"within the tolerance, already facing the wanted way", 10.05f, 10.0f, 0.1f, 0, HUMAN_MOVE_ARRIVED, 0, 0.0f,
         0.0f},
        {"within the tolerance, the wanted facing to the left", 10.05f, 10.0f, 0.1f, 3072, HUMAN_MOVE_TURNING,
         HUMAN_ACTION_TURN_LEFT, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ai_kernel.tick = 50;
        CNotingSoldier* s = Walker(0, 10.0f, 10.0f, 0);
        s->finalFacing = c.finalFacing;
        HeadFor(s, c.destX, c.destY);
        EXPECT_EQ(s->Move(1.0f, c.tolerance), c.status);
        EXPECT_EQ(gAiHumanMoveStatus, c.status);
        if (c.action == 0) {
            EXPECT_TRUE(s->played.empty());
            continue;
        }
        ASSERT_EQ(s->played.size(), 1u);
        const PlayedAction& p = s->played[0];
        EXPECT_EQ(p.action, c.action);
        if (c.action != HUMAN_ACTION_WALK) {
            // A turn on the spot, towards the point or the wanted facing.
            EXPECT_EQ(p.x, 10.0f);
            EXPECT_EQ(p.y, 10.0f);
            const int32_t want = c.finalFacing != kAiWorldNoFacing ? c.finalFacing
                                                                   : aiMath_AngleOf(c.destX - 10.0f, c.destY - 10.0f);
            EXPECT_EQ(p.facing, want);
            continue;
        }
        EXPECT_EQ(p.ticks, 10);
        const float dx = p.x - 10.0f, dy = p.y - 10.0f;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), c.stepLength, 1e-4f);
        EXPECT_EQ(p.facing, aiMath_AngleOf(dx, dy));
        const float turn = float(aiMath_AngleOf(c.destX - 10.0f, c.destY - 10.0f));
        EXPECT_NEAR(float(p.facing), c.turnShare * turn, 1.0f);
        // The step ends when the action does.
        EXPECT_EQ(s->lastStepTick, int32_t(s->dueTick));
    }
}

TEST_F(AiHumanMove, InsideAModelTheStepIsCappedAtAWalk) {
    for (bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "inside" : "outside");
        ai_kernel.tick = 80;
        CNotingSoldier* s = Walker(0, 10.0f, 10.0f, 0);
        if (inside) s->state |= 1u << kArtefactInsideShift;
        // At full pace already.
        s->pace = 1.0f;
        s->lastStepTick = 80;
        HeadFor(s, 30.0f, 10.0f);
        s->Move(1.0f, 0.1f);
        ASSERT_EQ(s->played.size(), 1u);
        EXPECT_NEAR(s->played[0].x - 10.0f, inside ? 0.1875f : 0.75f, kTolerance);
    }
}

TEST_F(AiHumanMove, ProgressIsTheDropOfTheSquaredDistanceToGoAgainstTheLeastMove) {
    struct Case {
        const char* what;
        float destX;
        float speed;
        int32_t status;
    };
    // At a walk, speed 0.02: a step of 0.00375.  Its drop of the squared
    // distance is about twice the distance times the step.
    const Case cases[] = {
        {"one away: 0.0075 is too little", 11.0f, 0.02f, HUMAN_MOVE_SLOW},
        {"ten away: 0.075 is progress", 20.0f, 0.02f, HUMAN_MOVE_MOVING},
        {"one away at a walk: progress", 11.0f, 1.0f, HUMAN_MOVE_MOVING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ai_kernel.tick = 60;
        CNotingSoldier* s = Walker(0, 10.0f, 10.0f, 0);
        HeadFor(s, c.destX, 10.0f);
        EXPECT_EQ(s->Move(c.speed, 0.001f), c.status);
        ASSERT_EQ(s->played.size(), 1u);
        EXPECT_EQ(s->played[0].action, HUMAN_ACTION_WALK);
    }
}

// The village raid's patrolman on seed 2 of the test battles: a comrade
// stands on his point and another beside it, and the way past them lies
// behind him.  Having walked at his last step he turns to that way; having
// only turned (to his point) he edges round instead, his face kept to his
// way: turned back and forth he would never take a step.
TEST_F(AiHumanMove, AWayRoundThatLiesBehindIsTurnedToAfterAStepAndEdgedAlongAfterATurn) {
    struct Case {
        const char* what;
        int32_t lastStep;  // relative to the tick
        int32_t status;
        bool turns;
    };
    const Case cases[] = {
        {"walked at his last step: a turn", 0, HUMAN_MOVE_TURNING, true},
        {"turned at his last step: a step aside", -16, HUMAN_MOVE_SLOW, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ai_kernel.tick = 300;
        CNotingSoldier* s = Walker(1, 141.070f, 132.208f, 1809);
        CNotingSoldier* onThePoint = Walker(1, 140.965f, 132.324f, 612);
        CNotingSoldier* beside = Walker(1, 141.015f, 132.028f, 2227);
        for (CNotingSoldier* h : {s, onThePoint, beside}) h->radius = 0.077f;
        s->lastStepTick = int32_t(ai_kernel.tick) + c.lastStep;
        HeadFor(s, 140.983f, 132.242f);
        Perceived(s, {onThePoint, beside});
        EXPECT_EQ(s->Move(0.5f, 0.077f), c.status);
        ASSERT_EQ(s->played.size(), 1u);
        const PlayedAction& p = s->played[0];
        if (c.turns) {
            EXPECT_TRUE(p.action == HUMAN_ACTION_TURN_LEFT || p.action == HUMAN_ACTION_TURN_RIGHT) << p.action;
            EXPECT_FLOAT_EQ(p.x, 141.070f);
            EXPECT_NE(p.facing, 1809);
        } else {
            EXPECT_TRUE(p.action == HUMAN_ACTION_STEP_BACK || p.action == HUMAN_ACTION_STEP_LEFT ||
                        p.action == HUMAN_ACTION_STEP_RIGHT)
                << p.action;
            EXPECT_EQ(p.facing, 1809);
            EXPECT_GT(std::hypot(p.x - 141.070f, p.y - 132.208f), 0.01f);
            EXPECT_EQ(s->lastStepTick, int32_t(s->dueTick));
        }
    }
}

TEST_F(AiHumanMove, FaceOrActTurnsStepsOrActsByTheMoveStatus) {
    struct Case {
        const char* what;
        int32_t status;
        float px, py;     // the point, from (10, 10)
        int32_t heading;  // to keep, or none
        uint32_t action;  // played, 0 for nothing
        int32_t facing;   // of the action
        int32_t ticks;
        int32_t statusAfter;
    };
    constexpr uint32_t kGiven = 0x60000099u;
    const Case cases[] = {
        {"blocked: nothing", HUMAN_MOVE_BLOCKED, 11.0f, 10.0f, kAiWorldNoFacing, 0, 0, 0, HUMAN_MOVE_BLOCKED},
        {"arrived without a heading", HUMAN_MOVE_ARRIVED, 11.0f, 10.0f, kAiWorldNoFacing, 0, 0, 0, HUMAN_MOVE_ARRIVED},
        {"arrived facing the heading", HUMAN_MOVE_ARRIVED, 11.0f, 10.0f, 0, 0, 0, 0, HUMAN_MOVE_ARRIVED},
        {"arrived, another heading: a turn", HUMAN_MOVE_ARRIVED, 11.0f, 10.0f, 1024, HUMAN_ACTION_TURN_RIGHT, 1024, 0,
         HUMAN_MOVE_TURNING},
        {"turning to the heading", HUMAN_MOVE_TURNING, 11.0f, 10.0f, 3000, HUMAN_ACTION_TURN_LEFT, 3000, 0,
         HUMAN_MOVE_TURNING},
        {"turning to the point", HUMAN_MOVE_TURNING, 10.0f, 11.0f, kAiWorldNoFacing, HUMAN_ACTION_TURN_RIGHT, 1024, 0,
         HUMAN_MOVE_TURNING},
        {"moving: the given action over the duration", HUMAN_MOVE_MOVING, 10.0f, 11.0f, kAiWorldNoFacing, kGiven,
         1024, 7, HUMAN_MOVE_MOVING},
        {"slow: the same", HUMAN_MOVE_SLOW, 9.0f, 10.0f, kAiWorldNoFacing, kGiven, 2048, 7, HUMAN_MOVE_SLOW},
        // Keeping its face to heading 0: where the point lies picks the step.
        {"ahead", HUMAN_MOVE_MOVING, 11.0f, 10.5f, 0, HUMAN_ACTION_STEP_FORWARD, 0, 0, HUMAN_MOVE_MOVING},
        {"ahead on the diagonal", HUMAN_MOVE_MOVING, 11.0f, 11.0f, 0, HUMAN_ACTION_STEP_FORWARD, 0, 0,
         HUMAN_MOVE_MOVING},
        {"behind", HUMAN_MOVE_MOVING, 9.0f, 9.5f, 0, HUMAN_ACTION_STEP_BACK, 0, 0, HUMAN_MOVE_MOVING},
        {"to the side of negative lateral", HUMAN_MOVE_MOVING, 10.5f, 9.0f, 0, HUMAN_ACTION_STEP_LEFT, 0, 0,
         HUMAN_MOVE_MOVING},
        {"to the side of positive lateral", HUMAN_MOVE_SLOW, 9.5f, 11.0f, 0, HUMAN_ACTION_STEP_RIGHT, 0, 0,
         HUMAN_MOVE_SLOW},
        {"kept heading 1024, the point ahead of it", HUMAN_MOVE_MOVING, 10.0f, 11.0f, 1024,
         HUMAN_ACTION_STEP_FORWARD, 1024, 0, HUMAN_MOVE_MOVING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ai_kernel.tick = 40;
        CNotingSoldier* s = Walker(0, 10.0f, 10.0f, 0);
        gAiHumanMoveStatus = c.status;
        const float point[2] = {c.px, c.py};
        s->FaceOrAct(point, c.heading, 7.0f, kGiven);
        EXPECT_EQ(gAiHumanMoveStatus, c.statusAfter);
        if (c.action == 0) {
            EXPECT_TRUE(s->played.empty());
            continue;
        }
        ASSERT_EQ(s->played.size(), 1u);
        EXPECT_EQ(s->played[0].action, c.action);
        EXPECT_EQ(s->played[0].facing, c.facing);
        EXPECT_EQ(s->played[0].ticks, c.ticks);
        const bool turn = c.action == HUMAN_ACTION_TURN_LEFT || c.action == HUMAN_ACTION_TURN_RIGHT;
        EXPECT_EQ(s->played[0].x, turn ? 10.0f : c.px);
        EXPECT_EQ(s->played[0].y, turn ? 10.0f : c.py);
        EXPECT_EQ(s->lastStepTick, turn ? -100 : int32_t(s->dueTick));
    }
}

TEST_F(AiHumanMove, MoveWithActionWalksToThePlannedPoint) {
    ai_kernel.tick = 30;
    CNotingSoldier* s = Walker(0, 10.0f, 10.0f, 0);
    const float far[2] = {20.0f, 10.0f};
    EXPECT_EQ(s->MoveWithAction(far, kAiWorldNoFacing, 10.0f, 1.0f), HUMAN_MOVE_MOVING);
    ASSERT_EQ(s->played.size(), 1u);
    EXPECT_EQ(s->played[0].action, HUMAN_ACTION_WALK);
    EXPECT_NEAR(s->played[0].x, 10.1875f, kTolerance);
    EXPECT_EQ(s->played[0].ticks, 10);
    // Behind it only turns.
    s->played.clear();
    const float behind[2] = {s->x - 5.0f, s->y + 0.1f};
    EXPECT_EQ(s->MoveWithAction(behind, kAiWorldNoFacing, 10.0f, 1.0f), HUMAN_MOVE_TURNING);
    ASSERT_EQ(s->played.size(), 1u);
    EXPECT_EQ(s->played[0].action, HUMAN_ACTION_TURN_RIGHT);
}

// A two-by-two hut at (100, 100) on a flat map, its door tile reaching
// out on the low y side from y = 97.72 to the outline at 99.
class AiHumanCrossing : public MovingWorld {
protected:
    static constexpr int kHut = 5;
    AiHumanCrossing() {
        for (ModelTypeRecord& r : gModelTypes) saved.push_back(r), r = ModelTypeRecord{}, r.object = MODEL_TYPE_UNDEFINED;
        aiMap_Init();
        ai3DGround_InstallFlat(0.0f);
        aiMap_BuildGrid(4000.0f, 4000.0f);
        aiModel_ResetTypes();
        DefineType(kHut, "Hut", 0);
        AIModelData d;
        aiModel_Regenerate(HutNodes().Nodes(1), &d);
        aiModelFile_Save("Hut", d);
        hut = new CAIModel();
        hut->SetKind(ARTEFACT_MODEL);
        const float at[2] = {100.0f, 100.0f};
        hut->SetPosition(at, 0);
        hut->Model(kHut);
    }
    ~AiHumanCrossing() override {
        aiMap_End();
        aiModel_InstallCalls(nullptr);
        ai3DFake_Reset();
        for (size_t i = 0; i < saved.size(); ++i) gModelTypes[i] = saved[i];
    }
    // A walker at (x, y) following a floor path of the door tile alone.
    CNotingSoldier* OnTheDoorPath(float px, float py, int32_t heading) {
        CNotingSoldier* s = Walker(0, px, py, heading);
        const float at[2] = {px, py};
        s->SetPosition(at, heading);
        auto** path = static_cast<FloorTile**>(aiRoot_NewBuffer(sizeof(FloorTile*)));
        path[0] = &hut->floorTiles[0];
        s->floorPath = path;
        s->floorIndex = 0;
        s->pace = 1.0f;
        s->lastStepTick = int32_t(ai_kernel.tick);
        Perceived(s, {});
        return s;
    }

    CAIModel* hut = nullptr;
    std::vector<ModelTypeRecord> saved;
};

// A walker just past the hut's south-east corner, whose way turns round
// its south-west corner and up its west side.  Come near the way's point
// at the south-east corner, he passes it and the one after (no farther),
// and his aim, a little ahead, lies straight across the hut: beside a house
// he slid along its wall and back for good.  He makes instead for the
// south-west corner's point, to which his way is clear; beside a mere
// model (an engine, a fence) he aims ahead as ever.
TEST_F(AiHumanCrossing, AWalkerWhoseAimLiesAcrossABuildingMakesForAPointHeCanWalkTo) {
    auto* house = new CAIBuilding();
    house->SetKind(ARTEFACT_MODEL);
    const float at[2] = {100.0f, 100.0f};
    house->SetPosition(at, 0);
    house->Model(kHut);
    const struct {
        const char* what;
        CAIModel* beside;
        int32_t index;
        float steerX, steerY;
    } cases[] = {
        {"a house", house, 3, 98.6f, 98.6f},
        {"a model", hut, 2, 98.5f, 100.75f},
    };
    const float way[] = {98.5f, 101.5f, 98.5f, 100.5f, 98.5f, 99.5f, 98.6f, 98.6f, 100.9f, 98.6f};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ai_kernel.tick += 20;
        CNotingSoldier* s = Walker(0, 101.2f, 98.7f, 2048);
        auto* points = static_cast<float*>(aiRoot_NewBuffer(sizeof way));
        std::copy(std::begin(way), std::end(way), points);
        s->SetPath(points, 5);
        s->pace = 1.0f;
        s->lastStepTick = int32_t(ai_kernel.tick);
        Perceived(s, {c.beside});
        s->Move(1.0f, 0.1f);
        EXPECT_EQ(s->pointIndex, c.index);
        EXPECT_NEAR(s->steerX, c.steerX, 1e-4f);
        EXPECT_NEAR(s->steerY, c.steerY, 1e-4f);
    }
}

TEST_F(AiHumanCrossing, AWalkerIsTakenInOnItsDoorTileAndLetOutClearOfTheOutline) {
    ai_kernel.tick = 70;
    // Walking in: the step from 97.3 ends at 98.05 on the door tile.
    CNotingSoldier* in = OnTheDoorPath(100.0f, 97.3f, 1024);
    in->actorFlags |= ACTOR_ENTERING;
    in->steerX = 100.0f, in->steerY = 99.0f;
    pathDistanceToGo = 1.7f;
    EXPECT_EQ(in->Move(1.0f, 0.1f), HUMAN_MOVE_MOVING);
    EXPECT_NEAR(in->y, 98.05f, 1e-4f);
    EXPECT_TRUE(in->IsInside());
    EXPECT_EQ(in->floor, &hut->floorTiles[0]);
    EXPECT_EQ(hut->CountOccupants(), 1);

    // Still short of the tile: outside yet.
    ai_kernel.tick = 80;
    CNotingSoldier* early = OnTheDoorPath(100.0f, 96.0f, 1024);
    early->actorFlags |= ACTOR_ENTERING;
    early->steerX = 100.0f, early->steerY = 99.0f;
    pathDistanceToGo = 3.0f;
    early->Move(1.0f, 0.1f);
    EXPECT_FALSE(early->IsInside());

    // Walking out at a walk: from 99.1 to 98.9125, still within its radius
    // of the outline; from 98.9 to 98.7125, clear of it.
    for (float from : {99.1f, 98.9f}) {
        SCOPED_TRACE(from);
        ai_kernel.tick += 10;
        CNotingSoldier* out = OnTheDoorPath(100.0f, from, 3072);
        hut->Mount(out, &hut->floorTiles[0]);
        out->steerX = 100.0f, out->steerY = 97.72f;
        pathDistanceToGo = 1.0f;
        out->Move(1.0f, 0.1f);
        EXPECT_NEAR(out->y, from - 0.1875f, 1e-4f);
        EXPECT_EQ(out->IsInside(), from > 99.0f);
    }
}

// A curtain wall four long and one deep where a fortress's south wall stood
// at (118, 93), and a catapult's man of a soldier's radius beside the middle
// of its inner side, bound for his station on the far side of it: the
// state in which he walked into the wall and stood in it, out of every
// defender's reach, until the siege was given up undecided.
class AiHumanBesideAWall : public MovingWorld {
protected:
    static constexpr int kCurtain = 6;
    AiHumanBesideAWall() {
        for (ModelTypeRecord& r : gModelTypes) saved.push_back(r), r = ModelTypeRecord{}, r.object = MODEL_TYPE_UNDEFINED;
        aiMap_Init();
        ai3DGround_InstallFlat(0.0f);
        aiMap_BuildGrid(4000.0f, 4000.0f);
        aiModel_ResetTypes();
        DefineType(kCurtain, "Curtain", 0);
        HutNodes nodes;
        nodes.external = {-2.0f, -0.5f, 2.0f, -0.5f, 2.0f, 0.5f, -2.0f, 0.5f};
        nodes.internal.clear();
        AIModelData d;
        aiModel_Regenerate(nodes.Nodes(0), &d);
        aiModelFile_Save("Curtain", d);
        wall = new CAIModel();
        wall->SetKind(ARTEFACT_MODEL);
        const float at[2] = {118.0f, 93.0f};
        wall->SetPosition(at, 0);
        wall->Model(kCurtain);
    }
    ~AiHumanBesideAWall() override {
        aiMap_End();
        aiModel_InstallCalls(nullptr);
        ai3DFake_Reset();
        for (size_t i = 0; i < saved.size(); ++i) gModelTypes[i] = saved[i];
    }

    CAIModel* wall = nullptr;
    std::vector<ModelTypeRecord> saved;
};

TEST_F(AiHumanBesideAWall, AManStepsAlongTheWallNeverIntoIt) {
    ai_kernel.tick = 6755;
    const float station[2] = {119.056f, 93.300f};
    CNotingSoldier* s = Walker(1, 118.910f, 93.617f, aiMath_AngleOf(station[0] - 118.910f, station[1] - 93.617f));
    s->radius = 0.0768f;
    s->pace = 1.0f;
    for (int step = 0; step < 8; ++step) {
        SCOPED_TRACE(step);
        ai_kernel.tick += 20;
        s->lastStepTick = int32_t(ai_kernel.tick);
        Perceived(s, {wall});
        s->MoveWithAction(station, kAiWorldNoFacing, 20.0f, 1.0f);
        const float at[2] = {s->x, s->y};
        EXPECT_FALSE(wall->Inside(at, 0.0f)) << "at (" << s->x << ", " << s->y << ")";
    }
    // He did go somewhere: along the wall's side, round it.
    EXPECT_FALSE(s->played.empty());
    EXPECT_GE(s->y, 93.5f);
}

}  // namespace
