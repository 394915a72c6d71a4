// Missiles: the launch solve and its reach, the models in the way, the
// flight over the table, what a strike does by kind, and the danger memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_message.h"
#include "ai/runtime/ai_missile.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/ai_stat.h"
#include "ai/runtime/tests/ai_map_fixture.h"

namespace {

// An actor that keeps what happens to it: the last action it played, and
// how often and by whom it was told it was shot.  It lives in the AI heap,
// which runs no destructors: no containers here.
class CMissileMark : public CAIActor {
    AI_CLASS(CMissileMark, CAIActor)
public:
    void PlayAction(uint32_t action, const float*, int32_t, int32_t) override {
        lastAction = action;
        actions += 1;
    }
    void OnMissileHit(ai_message* m) override {
        shotBy = m->object1;
        shots += 1;
    }
    uint32_t lastAction = 0;
    int actions = 0;
    CAIObject* shotBy = nullptr;
    size_t shots = 0;
};

// The models a flight can meet, as the model module would list them.
std::vector<CAIActor*> gModels;
int ModelCount() { return int(gModels.size()); }
CAIActor* ModelAt(int i) { return gModels[size_t(i)]; }

constexpr float kArrowHits = 3.0f, kBoulderHits = 7.0f, kBodyHits = 5.0f;

class AIMissileTest : public AIMapFixture {
protected:
    AIMissileTest() {
        static bool registered = false;
        if (!registered) CMissileMark::RegisterClass();
        registered = true;
        BuildFlat(0.0f);
        ai_SetTicksPerSecond(20);
        ai_kernel.tick = 100;
        saved[0] = aiStat_ArrowHits.value, saved[1] = aiStat_BoulderHits.value, saved[2] = aiStat_BodyHits.value;
        aiStat_ArrowHits.value = kArrowHits;
        aiStat_BoulderHits.value = kBoulderHits;
        aiStat_BodyHits.value = kBodyHits;
        gModels.clear();
        static const AIModelCalls kListed = [] {
            AIModelCalls calls = aiModel_Calls();
            calls.ModelCount = ModelCount;
            calls.ModelAt = ModelAt;
            return calls;
        }();
        aiModel_InstallCalls(&kListed);
    }
    ~AIMissileTest() override {
        aiStat_ArrowHits.value = saved[0], aiStat_BoulderHits.value = saved[1], aiStat_BodyHits.value = saved[2];
        gModels.clear();
    }

    // A person standing at (x, y) on the flat ground.
    static CMissileMark* Human(float px, float py, float health = 10.0f, int32_t object3D = 500) {
        CMissileMark* h = new CMissileMark();
        h->SetKind(ARTEFACT_HUMAN);
        h->radius = 0.25f;
        h->bodyHeight = 0.6f;
        h->health = health;
        h->object3D = object3D;
        h->SetPositionXY(0, px, py);
        return h;
    }
    // A model of the given radius and height, listed for the flights.
    static CMissileMark* Model(float px, float py, float radius, float height) {
        CMissileMark* m = new CMissileMark();
        m->SetKind(ARTEFACT_MODEL);
        m->radius = radius;
        m->bodyHeight = height;
        m->health = 100.0f;
        m->x = px, m->y = py, m->groundHeight = 0.0f;
        gModels.push_back(m);
        return m;
    }
    // Runs the flight step tick by tick until nothing flies (at most n ticks).
    static void FlyOut(int n = 2000) {
        for (int i = 0; i < n && ai_kernel.missileCount > 0; ++i) {
            ai_kernel.tick += 1;
            aiMissile_FlyAll();
        }
    }
    // From here on Events sees only what is scheduled later.
    void Mark() { mark = ai3DFake_Calls().size(); }
    // The timed events scheduled since the mark with this subject (a sample
    // slot or a 3D character), oldest first.
    std::vector<Ai3dCall> Events(int32_t subject) const {
        std::vector<Ai3dCall> out;
        const auto& calls = ai3DFake_Calls();
        for (size_t i = mark; i < calls.size(); ++i)
            if (calls[i].name == "timedEvent_Schedule" && calls[i].ints[1] == subject) out.push_back(calls[i]);
        return out;
    }

    float saved[3] = {};
    size_t mark = 0;
};

// ---- The launch solve ---------------------------------------------------------------

TEST_F(AIMissileTest, AtTwentyTicksASecondShotsReachFromAFewHundredthsToTwelveHundredCells) {
    struct Case {
        float distance;
        int reached;
    };
    const Case cases[] = {{0.12f, 0}, {0.13f, 1}, {1.0f, 1}, {37.5f, 1}, {640.0f, 1}, {1279.0f, 1}, {1281.0f, 0}};
    for (const Case& c : cases) {
        const float start[3] = {0.0f, 0.0f, 0.0f}, end[3] = {c.distance * 0.6f, c.distance * 0.8f, 0.0f};
        float v = -1.0f;
        EXPECT_EQ(aiMissile_SolveLaunch(start, end, &v), c.reached) << c.distance;
        if (!c.reached) continue;
        // A 45-degree shot of speed v covers 125 v^2 at this rate.
        EXPECT_NEAR(125.0f * v * v, c.distance, c.distance * 1e-4f) << c.distance;
        EXPECT_GE(v, 0.032f);
        EXPECT_LE(v, 3.2f);
    }
}

TEST_F(AIMissileTest, TheSolveAnswersItsBoundsExactlyAndNothingOutsideThem) {
    const float k = 125.0f;
    EXPECT_EQ(aiMissile_SolveSpeed(1.0f, k, 2.0f, 4 * k, k * k, 0.0f), 1.0f);
    EXPECT_EQ(aiMissile_SolveSpeed(1.0f, k, 2.0f, 4 * k, 16 * k * k, 0.0f), 2.0f);
    EXPECT_EQ(aiMissile_SolveSpeed(1.0f, k, 2.0f, 4 * k, k * k * 0.99f, 0.0f), 0.0f);
    EXPECT_EQ(aiMissile_SolveSpeed(1.0f, k, 2.0f, 4 * k, 16 * k * k * 1.01f, 0.0f), 0.0f);
}

TEST_F(AIMissileTest, ALevelShotLeavesAtFortyFiveDegreesAndAShotUpOrDownReachesTheTargetsHeight) {
    CMissileMark* shooter = Model(50.0f, 50.0f, 0.5f, 2.0f);
    gModels.clear();  // aims from its ground, not half a person up
    for (const float dz : {0.0f, 1.5f, -2.0f}) {
        CMissileMark* target = Model(62.0f, 55.0f, 0.5f, 2.0f);
        gModels.clear();
        target->groundHeight = dz;
        float start[3], end[3], speeds[2];
        ASSERT_EQ(aiMissile_Aim(shooter, target, start, end, speeds), 1) << dz;
        EXPECT_EQ(end[2], dz);
        if (dz == 0.0f) {
            EXPECT_EQ(speeds[1], speeds[0]);
            continue;
        }
        // Flown tick by tick, the shot is at the target's height once it has
        // covered the distance.
        const float d = 13.0f, g = 0.16f * ai_kernel.secondsPerTick;
        const float ticks = d / speeds[0];
        const float height = speeds[1] * ticks - 0.5f * g * ticks * ticks;
        EXPECT_NEAR(height, dz, 1e-3f) << dz;
    }
}

TEST_F(AIMissileTest, APersonShootsFromHalfItsHeightAndOutOfReachNothingLeaves) {
    CMissileMark* archer = Human(50.0f, 50.0f);
    CMissileMark* near = Human(60.0f, 50.0f);
    float start[3], end[3], speeds[2];
    ASSERT_EQ(aiMissile_Aim(archer, near, start, end, speeds), 1);
    EXPECT_FLOAT_EQ(start[2], 0.3f);
    EXPECT_FLOAT_EQ(end[2], 0.0f);
    EXPECT_LT(speeds[1], speeds[0]);  // from above, a little flatter

    CMissileMark* onTop = Human(50.05f, 50.05f);
    EXPECT_EQ(aiMissile_ShootAtActor(101, archer, onTop, AI_MISSILE_ARROW), 0);
    EXPECT_EQ(ai_kernel.missileCount, 0u);
}

TEST_F(AIMissileTest, InsideAModelAShotStartsAndEndsOnTheFloorUnderThePeople) {
    CMissileMark* hall = Model(50.0f, 50.0f, 4.0f, 6.0f);
    hall->groundHeight = 1.0f;
    // A sloping floor: 2 above the hall's ground at x = 50, rising 0.5 a cell
    // eastwards (normal (-0.5, 0, 1), unnormalised, which the plane allows).
    FloorTile floor = {};
    floor.owner = hall;
    floor.normalX = -0.5f;
    floor.inverseNormalHeight = 1.0f;
    floor.planeValue = -2.0f + 25.0f;  // -(n . corner) for a corner at (50, y, 2)
    CMissileMark* archer = Human(50.0f, 50.0f);
    CMissileMark* inside = Human(52.0f, 50.0f);
    for (CMissileMark* h : {archer, inside}) {
        h->floor = &floor;
        h->state |= 1u << kArtefactInsideShift;
        h->groundHeight = -7.0f;  // not what the aim reads
    }
    CMissileMark* outside = Human(70.0f, 50.0f);
    float start[3], end[3], speeds[2];
    ASSERT_EQ(aiMissile_Aim(archer, outside, start, end, speeds), 1);
    EXPECT_FLOAT_EQ(start[2], 1.0f + 2.0f + 0.3f);
    EXPECT_FLOAT_EQ(end[2], 0.0f);
    ASSERT_EQ(aiMissile_Aim(outside, inside, start, end, speeds), 1);
    EXPECT_FLOAT_EQ(end[2], 1.0f + 3.0f);
    for (CMissileMark* h : {archer, inside}) h->floor = nullptr;
}

// ---- Geometry -------------------------------------------------------------------------

TEST_F(AIMissileTest, ALineCrossesACircleWithinItsLimitOrNotAtAll) {
    struct Case {
        float sx, sy, dx, dy, limit;
        int answer;
        float tIn, tOut;
    };
    // The circle of radius 1 round (5, 0).
    const Case cases[] = {
        {0, 0, 1, 0, 10, 4, 4, 6},        // straight through
        {0, 0, 1, 0, 5, 4, 4, 5},         // ends inside: clipped at the limit
        {0, 0, 1, 0, 3.9f, 0, 0, 0},      // stops short
        {5, 0, 1, 0, 10, 4, 0, 1},        // starts inside
        {8, 0, 1, 0, 10, 0, 0, 0},        // already past it
        {0, 2, 1, 0, 10, 0, 0, 0},        // passes beside it
        {0, 0, 0, 1, 10, 0, 0, 0},        // heads away
        {0, 0, 2, 0, 10, 4, 2, 3},        // a longer direction counts in its own steps
        {0, 0, 0, 0, 10, 0, 0, 0},        // no direction, no line
    };
    for (const Case& c : cases) {
        const float centre[2] = {5, 0}, start[2] = {c.sx, c.sy}, dir[2] = {c.dx, c.dy};
        float tIn = -1, tOut = -1;
        const int answer = aiMissile_CircleCrossing(centre, 1.0f, start, dir, c.limit, &tIn, &tOut);
        EXPECT_EQ(answer, c.answer) << c.sx << "," << c.sy << " dir " << c.dx << "," << c.dy << " L " << c.limit;
        if (answer) {
            EXPECT_NEAR(tIn, c.tIn, 1e-5f);
            EXPECT_NEAR(tOut, c.tOut, 1e-5f);
        }
    }
}

TEST_F(AIMissileTest, FlightHeightCountsWholeTicksAndAStepThatDoesNotAdvanceGainsNothing) {
    const float g = 0.16f * ai_kernel.secondsPerTick;
    struct Case {
        float step, v, distance, height;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 3.0f, 3.0f - 3.0f * g},   // three ticks
        {1.0f, 1.0f, 2.5f, 3.0f - 3.0f * g},   // the third tick is begun
        {1.0f, 1.0f, 0.0f, 0.0f},              // no distance
        {1.0f, 1.0f, -2.0f, 0.0f},
        {0.0f, 1.0f, 3.0f, 0.0f},              // would never get there
        {-1.0f, 1.0f, 3.0f, 0.0f},
        {1e-9f, 1.0f, 1.0f, 0.0f},             // too small to move the sum
    };
    for (const Case& c : cases)
        EXPECT_NEAR(aiMissile_FlightHeight(c.step, c.v, c.distance), c.height, 1e-5f)
            << c.step << " " << c.v << " " << c.distance;
}

TEST_F(AIMissileTest, TheLastModelInTheWayBelowItsTopIsStruckAndTheShooterNever) {
    // From (10, 10) at height 1 eastwards to (30, 10), flying level at 0.5 a
    // tick with no climb: the flight sinks slowly from 1.
    const float start[3] = {10.0f, 10.0f, 1.0f}, end[3] = {30.0f, 10.0f, 1.0f};
    CMissileMark* shooter = Model(10.0f, 10.0f, 1.0f, 5.0f);
    CMissileMark* low = Model(15.0f, 10.0f, 1.0f, 0.2f);      // below the flight
    CMissileMark* aside = Model(20.0f, 14.0f, 1.0f, 5.0f);    // off the line
    CMissileMark* beyond = Model(35.0f, 10.0f, 1.0f, 5.0f);   // past the end
    EXPECT_EQ(aiMissile_TestPath(start, end, 0.5f, 0.0f, 20.0f, shooter), nullptr);
    CMissileMark* wall = Model(20.0f, 10.0f, 1.0f, 2.0f);
    CMissileMark* tower = Model(25.0f, 10.5f, 1.0f, 3.0f);
    EXPECT_EQ(aiMissile_TestPath(start, end, 0.5f, 0.0f, 20.0f, shooter), tower);
    EXPECT_EQ(aiMissile_FirstActorOnPath(start, end, 0.5f, 0.0f, 20.0f, shooter), tower);
    // Seen from the tower, the wall is the last in the way.
    EXPECT_EQ(aiMissile_TestPath(start, end, 0.5f, 0.0f, 20.0f, tower), wall);
    // Without a distance there is no way to be in.
    EXPECT_EQ(aiMissile_TestPath(start, start, 0.5f, 0.0f, 0.0f, shooter), nullptr);
    (void)low, (void)aside, (void)beyond;
}

TEST_F(AIMissileTest, AShotAtAPersonBehindAWallGoesForTheWall) {
    CMissileMark* archer = Human(50.0f, 50.0f);
    CMissileMark* victim = Human(60.0f, 50.0f);
    ASSERT_EQ(aiMissile_ShootAtActor(101, archer, victim, AI_MISSILE_ARROW), 1);
    EXPECT_EQ(ai_kernel.missiles[0].target, victim);
    CMissileMark* wall = Model(59.0f, 50.0f, 0.5f, 20.0f);
    ASSERT_EQ(aiMissile_ShootAtActor(101, archer, victim, AI_MISSILE_ARROW), 1);
    EXPECT_EQ(ai_kernel.missiles[1].target, wall);
    const float point[2] = {60.0f, 50.0f};
    ASSERT_EQ(aiMissile_ShootAtPoint(101, archer, point, AI_MISSILE_ARROW), 1);
    EXPECT_EQ(ai_kernel.missiles[2].target, wall);
    gModels.clear();
    ASSERT_EQ(aiMissile_ShootAtPoint(101, archer, point, AI_MISSILE_ARROW), 1);
    EXPECT_EQ(ai_kernel.missiles[3].target, nullptr);
}

// ---- Flight ---------------------------------------------------------------------------

TEST_F(AIMissileTest, AnArrowLandsWhereItWasAimed) {
    struct Case {
        float tx, ty;
    };
    // East, north, west, south-west, and a long shot north-east.
    const Case cases[] = {{110.0f, 100.0f}, {100.0f, 108.0f}, {93.0f, 100.0f}, {95.0f, 96.0f}, {180.0f, 140.0f}};
    CMissileMark* archer = Human(100.0f, 100.0f);
    for (const Case& c : cases) {
        Mark();
        ai_kernel.missileCount = 0;
        const float point[2] = {c.tx, c.ty};
        ASSERT_EQ(aiMissile_ShootAtPoint(ai_kernel.tick + 1, archer, point, AI_MISSILE_ARROW), 1);
        const AIMissile m = ai_kernel.missiles[0];
        FlyOut();
        ASSERT_EQ(ai_kernel.missileCount, 0u);
        const std::vector<Ai3dCall> landed = Events(69);
        ASSERT_EQ(landed.size(), 1u) << c.tx << "," << c.ty;
        // Within one tick's step of the point.
        const float step = std::sqrt(m.vx * m.vx + m.vy * m.vy);
        EXPECT_NEAR(landed[0].floats[0], ai3D_AIToWorldX(c.tx), ai3D_AIToWorldHeight(step)) << c.tx << "," << c.ty;
        EXPECT_NEAR(landed[0].floats[2], ai3D_AIToWorldZ(c.ty), ai3D_AIToWorldHeight(step)) << c.tx << "," << c.ty;
        EXPECT_LE(landed[0].floats[1], 0.0f);
    }
}

TEST_F(AIMissileTest, TheTwoHundredAndFiftySeventhLaunchIsDroppedAndTheShotAnswersNothing) {
    CMissileMark* archer = Human(100.0f, 100.0f);
    CMissileMark* victim = Human(110.0f, 100.0f);
    const float start[3] = {1, 2, 3}, velocity[3] = {0.2f, 0.0f, 0.2f};
    for (int i = 0; i < kAIMaxMissiles - 1; ++i)
        ASSERT_EQ(aiMissile_Launch(archer, 200, AI_MISSILE_ARROW, start, velocity, nullptr), 1);
    EXPECT_EQ(aiMissile_ShootAtActor(200, archer, victim, AI_MISSILE_ARROW), 1);
    const AIMissile last = ai_kernel.missiles[kAIMaxMissiles - 1];
    const float point[2] = {110.0f, 100.0f};
    EXPECT_EQ(aiMissile_ShootAtActor(200, archer, victim, AI_MISSILE_ARROW), 0);
    EXPECT_EQ(aiMissile_ShootAtPoint(200, archer, point, AI_MISSILE_ARROW), 0);
    EXPECT_EQ(aiMissile_Launch(archer, 200, AI_MISSILE_ARROW, start, velocity, nullptr), 0);
    EXPECT_EQ(aiMissile_LaunchAt(200, victim, start, velocity, nullptr, archer), 0);
    EXPECT_EQ(ai_kernel.missileCount, uint32_t(kAIMaxMissiles));
    EXPECT_EQ(ai_kernel.missiles[kAIMaxMissiles - 1].target, last.target);
    EXPECT_EQ(ai_kernel.missiles[kAIMaxMissiles - 1].x, last.x);
}

TEST_F(AIMissileTest, ALaunchStartsHalfAStepBackAndWaitsForItsTick) {
    const float start[3] = {20.0f, 30.0f, 5.0f}, velocity[3] = {0.4f, -0.2f, 0.1f};
    CMissileMark* archer = Human(20.0f, 30.0f);
    ASSERT_EQ(aiMissile_Launch(archer, 102, AI_MISSILE_ARROW, start, velocity, nullptr), 1);
    const AIMissile& m = ai_kernel.missiles[0];
    EXPECT_EQ(m.shooter, archer);
    EXPECT_EQ(m.carried, nullptr);
    EXPECT_FLOAT_EQ(m.x, 19.8f);
    EXPECT_FLOAT_EQ(m.y, 30.1f);
    EXPECT_FLOAT_EQ(m.z, 4.95f);
    ai_kernel.tick = 101;
    aiMissile_FlyAll();
    EXPECT_FLOAT_EQ(m.x, 19.8f);  // not yet
    ai_kernel.tick = 102;
    aiMissile_FlyAll();
    EXPECT_FLOAT_EQ(m.x, 20.2f);
    EXPECT_FLOAT_EQ(m.y, 29.9f);
    EXPECT_FLOAT_EQ(m.z, 5.05f);
    EXPECT_FLOAT_EQ(m.vz, 0.1f - 0.16f * 0.05f);
}

TEST_F(AIMissileTest, ARecordMovedIntoAFreedPlaceStillFliesThatTick) {
    const float velocity[3] = {0.5f, 0.0f, 0.0f};
    const float sinking[3] = {10.0f, 10.0f, -1.0f}, high[3] = {20.0f, 20.0f, 9.0f};
    aiMissile_Launch(nullptr, 100, AI_MISSILE_ARROW, sinking, velocity, nullptr);  // lands at once
    aiMissile_Launch(nullptr, 100, AI_MISSILE_ARROW, high, velocity, nullptr);
    aiMissile_Launch(nullptr, 100, AI_MISSILE_ARROW, sinking, velocity, nullptr);  // lands at once
    aiMissile_Launch(nullptr, 500, AI_MISSILE_ARROW, high, velocity, nullptr);     // waits
    const float high2[3] = {40.0f, 40.0f, 9.0f};
    aiMissile_Launch(nullptr, 100, AI_MISSILE_ARROW, high2, velocity, nullptr);
    aiMissile_FlyAll();
    ASSERT_EQ(ai_kernel.missileCount, 3u);
    EXPECT_EQ(Events(69).size(), 2u);
    // Each flier moved exactly once; the waiting one not at all.
    int moved = 0, waiting = 0;
    for (uint32_t i = 0; i < ai_kernel.missileCount; ++i) {
        const AIMissile& m = ai_kernel.missiles[i];
        if (m.launchTick == 500) {
            EXPECT_FLOAT_EQ(m.x, 19.75f);
            ++waiting;
        } else {
            EXPECT_FLOAT_EQ(m.x - m.y, 0.25f) << i;  // half a step back, one step on
            ++moved;
        }
    }
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(waiting, 1);
}

TEST_F(AIMissileTest, WhatAStrikeDoesDependsOnTheKindOfMissileAndOfTarget) {
    struct Case {
        int32_t kind;
        uint32_t targetKind;
        float loss;
        size_t particles, arrowSounds, messages;
    };
    const Case cases[] = {
        {AI_MISSILE_BOULDER, ARTEFACT_MODEL, kBoulderHits, 0, 0, 0},
        {AI_MISSILE_BOULDER, ARTEFACT_HUMAN, kBoulderHits, 0, 0, 0},
        {AI_MISSILE_BODY, ARTEFACT_HUMAN, kBodyHits, 0, 0, 0},
        {AI_MISSILE_ARROW, ARTEFACT_HUMAN, kArrowHits, 1, 1, 1},
        {AI_MISSILE_ARROW2, ARTEFACT_HUMAN, kArrowHits, 1, 1, 1},
        {AI_MISSILE_ARROW, ARTEFACT_MODEL, 0.0f, 0, 0, 0},  // an arrow in a wall
    };
    CMissileMark* archer = Human(100.0f, 100.0f);
    for (const Case& c : cases) {
        Mark();
        CMissileMark* target = Human(108.0f, 100.0f, 20.0f, 700);
        target->SetKind(c.targetKind);
        ASSERT_EQ(aiMissile_ShootAtActor(ai_kernel.tick + 1, archer, target, c.kind), 1);
        FlyOut();
        target->ProcessMessages();
        EXPECT_FLOAT_EQ(target->health, 20.0f - c.loss) << c.kind << " " << c.targetKind;
        EXPECT_EQ(Events(700).size() - (c.loss > 0.0f ? 1u : 0u), c.particles) << c.kind;
        EXPECT_EQ(Events(67).size(), c.arrowSounds) << c.kind;
        EXPECT_EQ(Events(69).size(), 0u) << "struck, not landed";
        EXPECT_EQ(target->shots, c.messages);
        if (c.messages) {
            EXPECT_EQ(target->shotBy, archer);
        }
        delete target;
    }
}

// An arrow is aimed at its mark's feet and comes down within his body's
// width as it meets the ground: it strikes him, whatever the distance, and
// never lands at the feet of a man who stands still.
TEST_F(AIMissileTest, AnArrowAtAManStandingStillStrikesHimAtAnyDistance) {
    CMissileMark* archer = Human(100.0f, 100.0f);
    for (float distance : {0.5f, 1.3f, 2.0f, 3.1f, 4.13f, 5.5f, 8.0f, 17.0f}) {
        SCOPED_TRACE(distance);
        Mark();
        CMissileMark* target = Human(100.0f + distance, 100.0f, 20.0f, 700);
        target->radius = 0.077f;  // a soldier's body
        ASSERT_EQ(aiMissile_ShootAtActor(ai_kernel.tick + 1, archer, target, AI_MISSILE_ARROW), 1);
        FlyOut();
        EXPECT_FLOAT_EQ(target->health, 20.0f - kArrowHits);
        EXPECT_EQ(Events(69).size(), 0u) << "struck, not landed";
        delete target;
    }
}

TEST_F(AIMissileTest, AnArrowKillsWithTheFallingActionAndADeathCryAndWoundsWithAPainCry) {
    CMissileMark* archer = Human(100.0f, 100.0f);
    struct Case {
        float health;
        bool leader;
        std::vector<int32_t> cries;  // the slots that may follow
        bool dies;
    };
    const Case cases[] = {
        {2.0f, false, {21, 22, 23}, true},
        {2.0f, true, {19}, true},
        {20.0f, false, {24, 25, 26}, false},
        {20.0f, true, {20}, false},
    };
    for (const Case& c : cases) {
        // Enough seeds that each cry comes up.
        constexpr int kSeeds = 200;
        std::vector<int32_t> heard;
        for (int seed = 0; seed < kSeeds; ++seed) {
            Mark();
            CMissileMark* target = Human(107.0f, 100.0f, c.health, 700);
            if (c.leader) target->state |= kArtefactLeaderBit;
            target->dueTick = ai_kernel.tick + 30;
            ASSERT_EQ(aiMissile_ShootAtActor(ai_kernel.tick + 1, archer, target, AI_MISSILE_ARROW), 1);
            aiMath_SeedRandom(float(seed * 977));
            FlyOut();
            const uint32_t hitTick = ai_kernel.tick;
            EXPECT_EQ(target->actions, c.dies ? 1 : 0);
            if (c.dies) {
                EXPECT_EQ(target->lastAction, 0x10000012u);
            }
            for (int32_t slot = 19; slot <= 26; ++slot) {
                for (const Ai3dCall& e : Events(slot)) {
                    EXPECT_NE(std::find(c.cries.begin(), c.cries.end(), slot), c.cries.end()) << slot;
                    // A pain cry half a second on; a death cry halfway
                    // through the fall.
                    const uint32_t due = c.dies ? (target->dueTick + hitTick) / 2 : hitTick + 10;
                    EXPECT_EQ(uint32_t(e.ints[0]), due);
                    heard.push_back(slot);
                }
            }
            delete target;
        }
        for (int32_t slot : c.cries) EXPECT_NE(std::find(heard.begin(), heard.end(), slot), heard.end()) << slot;
        // Every death cries; a wound only now and then.
        if (c.dies) {
            EXPECT_EQ(heard.size(), size_t(kSeeds));
        } else {
            EXPECT_LT(heard.size(), size_t(kSeeds) / 2);
        }
    }
}

TEST_F(AIMissileTest, AMissileWhoseTargetDiedInFlightVanishesThereWithoutEffect) {
    CMissileMark* archer = Human(100.0f, 100.0f);
    CMissileMark* target = Human(108.0f, 100.0f, 20.0f, 700);
    ASSERT_EQ(aiMissile_ShootAtActor(ai_kernel.tick + 1, archer, target, AI_MISSILE_ARROW), 1);
    ai_kernel.tick += 3;
    aiMissile_FlyAll();
    target->SetCondition(ARTEFACT_DEAD);
    Mark();
    FlyOut();
    target->ProcessMessages();
    EXPECT_EQ(ai_kernel.missileCount, 0u);
    EXPECT_FLOAT_EQ(target->health, 20.0f);
    EXPECT_TRUE(Events(700).empty());
    EXPECT_TRUE(Events(67).empty());
    EXPECT_TRUE(Events(69).empty()) << "it vanished at the target, not on the ground";
    EXPECT_EQ(target->shots, 0u);
}

TEST_F(AIMissileTest, AMissileWhoseTargetOrShooterIsDeletedFliesOnHarmlessly) {
    CMissileMark* archer = Human(100.0f, 100.0f);
    CMissileMark* target = Human(108.0f, 100.0f);
    CMissileMark* bystander = Human(104.0f, 104.0f);
    ASSERT_EQ(aiMissile_ShootAtActor(ai_kernel.tick + 1, archer, target, AI_MISSILE_ARROW), 1);
    ASSERT_EQ(aiMissile_ShootAtActor(ai_kernel.tick + 1, archer, bystander, AI_MISSILE_ARROW), 1);
    ai_RecordDanger(target);
    delete target;
    delete archer;
    EXPECT_EQ(ai_kernel.missiles[0].target, nullptr);
    EXPECT_EQ(ai_kernel.missiles[1].shooter, nullptr);
    EXPECT_EQ(ai_kernel.dangerCount, 0u);
    FlyOut();
    bystander->ProcessMessages();
    EXPECT_EQ(Events(69).size(), 1u);  // the first lands where the target stood
    EXPECT_FLOAT_EQ(bystander->health, 10.0f - kArrowHits);
    ASSERT_EQ(bystander->shots, 1u);
    EXPECT_EQ(bystander->shotBy, nullptr);
}

TEST_F(AIMissileTest, AThrownBodyStartsWhereGivenAndLeavesTheModelItStoodIn) {
    static int unmounts = 0;
    static const CAIArtefact* unmountedFrom = nullptr;
    static const AIModelCalls kCounting = [] {
        AIModelCalls calls = aiModel_Calls();
        calls.UnMount = [](CAIArtefact* model, CAIArtefact*) {
            ++unmounts;
            unmountedFrom = model;
        };
        return calls;
    }();
    unmounts = 0;  // counted afresh each run of the test
    unmountedFrom = nullptr;
    aiModel_InstallCalls(&kCounting);
    CMissileMark* hut = Model(30.0f, 30.0f, 2.0f, 3.0f);
    CMissileMark* body = Human(30.0f, 30.0f);
    FloorTile tile = {};
    tile.owner = hut;
    body->floor = &tile;
    body->state |= 1u << kArtefactInsideShift;
    const float start[3] = {30.0f, 30.0f, 1.0f}, velocity[3] = {0.3f, 0.0f, 0.3f};
    ASSERT_EQ(aiMissile_LaunchAt(120, body, start, velocity, nullptr, hut), 1);
    const AIMissile& m = ai_kernel.missiles[0];
    EXPECT_EQ(m.kind, AI_MISSILE_BODY);
    EXPECT_EQ(m.carried, body);
    EXPECT_EQ(m.shooter, hut);
    EXPECT_FLOAT_EQ(m.x, 30.0f);
    EXPECT_FLOAT_EQ(m.z, 1.0f);
    EXPECT_EQ(unmounts, 1);
    EXPECT_EQ(unmountedFrom, hut);
    body->floor = nullptr;
}

// ---- Danger memory ---------------------------------------------------------------------

TEST_F(AIMissileTest, ADangerWeighsLessWithAgeAndDistanceAndIsForgottenAfterAMinute) {
    CMissileMark* spot = Human(50.0f, 50.0f);
    ai_RecordDanger(spot);
    struct Case {
        uint32_t after;  // ticks since it was recorded
        float dx;        // how far from it the question is asked
        float weight;
    };
    const float half = std::sqrt(4.194304f * 0.5f);
    const Case cases[] = {
        {0, 0.0f, 1.0f},      {600, 0.0f, 0.5f},   {0, half, 0.5f},  {600, half, 0.25f},
        {0, 2.048f, 0.0f},    {0, 2.1f, 0.0f},     {1200, 0.0f, 0.0f},
    };
    const uint32_t recorded = ai_kernel.tick;
    for (const Case& c : cases) {
        ai_kernel.tick = recorded + c.after;
        const float point[2] = {50.0f + c.dx, 50.0f};
        EXPECT_NEAR(ai_DangerNear(point), c.weight, 1e-5f) << c.after << " " << c.dx;
    }
    EXPECT_EQ(ai_kernel.dangerCount, 1u);
    ai_kernel.tick = recorded + 1201;
    const float at[2] = {50.0f, 50.0f};
    EXPECT_EQ(ai_DangerNear(at), 0.0f);
    EXPECT_EQ(ai_kernel.dangerCount, 0u);
}

TEST_F(AIMissileTest, AFullDangerRingGivesUpTheMemoryThatWouldExpireFirst) {
    CMissileMark* oldest = Human(10.0f, 10.0f);
    CMissileMark* other = Human(200.0f, 200.0f);
    ai_kernel.tick = 100;
    ai_RecordDanger(other);
    ai_kernel.tick = 90;  // an earlier memory, recorded second
    ai_RecordDanger(oldest);
    ai_kernel.tick = 100;
    for (int i = 2; i < kAIDangerRingSize; ++i) ai_RecordDanger(other);
    ASSERT_EQ(ai_kernel.dangerCount, uint32_t(kAIDangerRingSize));
    CMissileMark* newest = Human(20.0f, 20.0f);
    ai_RecordDanger(newest);
    EXPECT_EQ(ai_kernel.dangerCount, uint32_t(kAIDangerRingSize));
    EXPECT_EQ(ai_kernel.dangers[1].object, newest);
    const float atOldest[2] = {10.0f, 10.0f}, atNewest[2] = {20.0f, 20.0f};
    EXPECT_EQ(ai_DangerNear(atOldest), 0.0f);
    EXPECT_NEAR(ai_DangerNear(atNewest), 1.0f, 1e-6f);
}

}  // namespace
