// Routs: the lock-out, where a router flees (from the enemies it sees, from
// the field's centre, anywhere from the very centre, never off the map), and
// when it leaves the battle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ai/agents/agent_mechanics.h"
#include "ai/agents/ai_rout.h"
#include "ai/agents/tests/agent_battle.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_mneme_ptr.h"
#include "ai/runtime/ai_planner.h"
#include "ai/runtime/ai_stat.h"

namespace {

constexpr float kCx = 128.0f, kCy = 128.0f;

class Rout : public AgentBattle {
protected:
    Rout() {
        gAiMapCircles[kPlayCircle] = AIMapCircle{kCx, kCy, 30.0f};
        ai_kernel.perception.rowCount = 0;
    }
    CAIRout* Routing(CAIHuman* h) {
        auto* r = Make<CAIRout>("CAIRout", {h});
        r->Start();
        return r;
    }
    // The perception list as the router's last look left it.
    static void Sees(std::initializer_list<std::pair<CAIArtefact*, std::pair<float, float>>> rows) {
        AIPerception& p = ai_kernel.perception;
        p.rowCount = 0;
        for (const auto& [who, offset] : rows) {
            p.rows[p.rowCount].actor = who;
            p.rows[p.rowCount].dx = offset.first;
            p.rows[p.rowCount].dy = offset.second;
            ++p.rowCount;
        }
    }
    // Where the first step sends the member.
    static void FleePoint(CAIRout* r, CAIHuman* h, float* x, float* y) {
        EXPECT_EQ(r->StepMember(0, 0), STEP_WAIT);
        EXPECT_TRUE(RequestedGoal(h, x, y));
        EXPECT_FLOAT_EQ(h->arrivalTolerance, h->radius);
    }
};

// The flee point lies 12.8 / L along the flee vector: away from the mean of
// the enemies in view (friends do not count), else from the field's centre.
TEST_F(Rout, FleesAwayFromTheEnemyInViewElseFromTheCentre) {
    CAIHuman* h = Soldier(0, 138.0f, 128.0f);
    CAIHuman* friendly = Soldier(0, 136.0f, 128.0f);
    CAIHuman* e1 = Soldier(1, 140.0f, 128.0f);
    CAIHuman* e2 = Soldier(1, 138.0f, 132.0f);
    struct Case {
        const char* what;
        bool enemies;
        float wantX, wantY;
    };
    // Enemies at (+2, 0) and (0, +4): v = (-1, -2), L = sqrt 5, the point
    // 12.8 / 5 x v off.  None: v = (10, 0), 1.28 off.
    const Case cases[] = {
        {"enemies", true, 138.0f - 12.8f / 5.0f, 128.0f - 2.0f * 12.8f / 5.0f},
        {"no enemy", false, 139.28f, 128.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAIRout* r = Routing(h);
        if (c.enemies)
            Sees({{friendly, {-2.0f, 0.0f}}, {e1, {2.0f, 0.0f}}, {e2, {0.0f, 4.0f}}});
        else
            Sees({{friendly, {-2.0f, 0.0f}}});
        float x = 0.0f, y = 0.0f;
        FleePoint(r, h, &x, &y);
        EXPECT_NEAR(x, c.wantX, 1e-4f);
        EXPECT_NEAR(y, c.wantY, 1e-4f);
        h->LeaveAgent(r);
        h->rallyLockout = 0;
    }
}

TEST_F(Rout, AtTheVeryCentreItFleesSomewhereAtRandom) {
    CAIHuman* h = Soldier(0, kCx, kCy);
    float first[2] = {0.0f, 0.0f};
    for (int seed = 0; seed < 2; ++seed) {
        aiMath_SeedRandom(float(1000 + 777 * seed));
        CAIRout* r = Routing(h);
        float x = 0.0f, y = 0.0f;
        FleePoint(r, h, &x, &y);
        // v has each component within (-1, 1): at least 12.8 / sqrt 2 off.
        EXPECT_GE(std::hypot(x - kCx, y - kCy), 12.8f / std::sqrt(2.0f) - 1e-3f);
        if (seed == 0) {
            first[0] = x, first[1] = y;
        } else {
            EXPECT_FALSE(x == first[0] && y == first[1]) << "another draw, another way";
        }
        h->LeaveAgent(r);
        h->rallyLockout = 0;
    }
}

// 12.8 / L over a tiny L would throw the point far off the map (or past
// what an int holds): it is kept inside the map square.
TEST_F(Rout, ATinyFleeVectorStillFleesToAPointOnTheMap) {
    CAIHuman* h = Soldier(0, 140.0f, 120.0f);
    CAIHuman* e = Soldier(1, 140.0f, 121.0f);
    for (float tiny : {1e-3f, 1e-7f, 1e-20f}) {
        SCOPED_TRACE(tiny);
        CAIRout* r = Routing(h);
        Sees({{e, {tiny, tiny}}});
        float x = -1.0f, y = -1.0f;
        FleePoint(r, h, &x, &y);
        EXPECT_GE(x, 0.0f);
        EXPECT_LT(x, float(kAiMapSize));
        EXPECT_GE(y, 0.0f);
        EXPECT_LT(y, float(kAiMapSize));
        EXPECT_LT(x, 140.0f) << "still away from the enemy";
        h->LeaveAgent(r);
        h->rallyLockout = 0;
    }
}

// Held from joining another agent for (1 - rank) x delta + base seconds,
// unless already held longer.
TEST_F(Rout, TheRouterIsLockedOutOfRallyingForAWhile) {
    CAIHuman* h = Soldier(0, 138.0f, 128.0f);
    aiStat_RoutLockOutBase.value = 2.0f;
    aiStat_RoutLockOutDelta.value = 4.0f;
    h->rank = 0.5f;
    const int32_t want = int32_t(ai_kernel.tick) + int32_t(Seconds(4.0f));
    struct Case {
        int32_t before, after;
    };
    const Case cases[] = {{0, want}, {want + 100, want + 100}};
    for (const Case& c : cases) {
        CAIRout* r = Routing(h);
        h->rallyLockout = c.before;
        r->StepMember(0, 0);
        EXPECT_EQ(h->rallyLockout, c.after);
        EXPECT_NE(h->humanFlags & HUMAN_ROUTING, 0u);
        h->LeaveAgent(r);
        h->rallyLockout = 0;
    }
}

// Later steps: at or past the play circle's edge, or in a tracked group that
// no enemy group is near once the planner has made its proximities, the
// router leaves the battle and dies; otherwise it runs on, and plans again
// on each arrival.  One in no tracked group runs on to the edge, whether or
// not he sees an enemy.
TEST_F(Rout, LeavesTheBattleAtTheFieldsEdgeOrWithNoEnemyGroupNear) {
    auto* group = new CAIMnemePtr();
    auto* near = new CAIMnemePtr();
    near->enemyProximities = reinterpret_cast<CAIProximity*>(near);  // only its presence is read
    enum Tracking { kNone, kNoEnemyGroupNear, kEnemyGroupNear };
    struct Case {
        const char* what;
        float x;
        Tracking tracked;
        bool seesEnemy;
        int32_t pipeline;
        bool leaves;
    };
    const Case cases[] = {
        {"untracked, an enemy in view", 150.0f, kNone, true, kPlannerResting, false},
        {"untracked, no enemy in view", 150.0f, kNone, false, kPlannerResting, false},
        {"untracked, planner still working", 150.0f, kNone, false, kPlannerFrontsMade, false},
        {"untracked, planner stopped", 150.0f, kNone, false, kPlannerStopped, false},
        {"at the edge", 158.0f, kNone, true, kPlannerResting, true},
        {"past the edge", 170.0f, kNone, true, kPlannerFrontsMade, true},
        {"tracked, no enemy group near", 150.0f, kNoEnemyGroupNear, true, kPlannerResting, true},
        {"tracked, an enemy group near", 150.0f, kEnemyGroupNear, false, kPlannerResting, false},
        {"tracked, planner still working", 150.0f, kNoEnemyGroupNear, false, kPlannerFrontsMade, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ai_kernel.planner->pipelineState = c.pipeline;
        CAIHuman* h = Soldier(0, c.x, kCy);
        h->trackedGroup = c.tracked == kNone ? nullptr : c.tracked == kEnemyGroupNear ? near : group;
        CAIRout* r = Routing(h);
        // No path yet: it waits.
        EXPECT_EQ(r->StepMember(0, 1), STEP_WAIT);
        GivePath(h, c.x + 5.0f, kCy);
        if (c.seesEnemy) h->actorFlags |= ACTOR_SEES_ENEMY;
        else h->actorFlags &= ~ACTOR_SEES_ENEMY;
        const int answer = r->StepMember(0, 1);
        EXPECT_EQ((h->humanFlags & HUMAN_LEFT_BATTLE) != 0, c.leaves);
        EXPECT_EQ(h->Condition() != ARTEFACT_ALIVE, c.leaves);
        if (c.leaves) {
            EXPECT_EQ(answer, STEP_CARRY_ON);
        } else {
            h->trackedGroup = nullptr;
        }
    }
    near->enemyProximities = nullptr;
    ai_kernel.planner->pipelineState = kPlannerResting;
}

// A field as wide as the map touches its edge only at the middles of the
// sides: a router driven against the edge there stands inside the field and
// can run no further, and leaves the battle; a step off the edge he runs on.
TEST_F(Rout, AgainstTheMapsEdgeHeLeavesTheBattleThoughInsideTheField) {
    gAiMapCircles[kPlayCircle] = AIMapCircle{kCx, kCy, 128.0f};
    const struct {
        float x, y;
        bool leaves;
    } cases[] = {{128.377f, 0.04f, true}, {0.03f, 128.2f, true}, {255.97f, 127.5f, true}, {128.377f, 1.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        CAIHuman* h = Soldier(0, c.x, c.y);
        CAIRout* r = Routing(h);
        GivePath(h, c.x, c.y + 1.0f);
        r->StepMember(0, 1);
        EXPECT_EQ((h->humanFlags & HUMAN_LEFT_BATTLE) != 0, c.leaves);
        EXPECT_EQ(h->Condition() != ARTEFACT_ALIVE, c.leaves);
    }
}

TEST_F(Rout, ArrivingItPlansItsNextFlightAtOnce) {
    CAIHuman* h = Soldier(0, 140.0f, 128.0f);
    CAIRout* r = Routing(h);
    h->actorFlags &= ~ACTOR_FIRST_STEP;
    GivePath(h, 140.0f, 128.0f);
    h->arrivalTolerance = h->radius;
    EXPECT_EQ(r->StepMember(0, 1), STEP_NEXT_TICK);
    EXPECT_NE(h->actorFlags & ACTOR_FIRST_STEP, 0u);
}

// On the field: a broken soldier runs from the centre, step after step, and
// is gone at the play circle's edge.
TEST_F(Rout, OnTheFieldARouterRunsToTheEdgeAndTheRoutEnds) {
    gAiMapCircles[kPlayCircle] = AIMapCircle{kCx, kCy, 8.0f};
    // Held still, the planner never tracks the router, so no group of its
    // without an enemy near sends it off before the edge.
    ai_kernel.planner->pipelineState = kPlannerStopped;
    CAIHuman* h = Soldier(0, kCx + 4.0f, kCy);
    Routing(h);
    for (uint32_t t = 0; t < Seconds(60.0f) && h->Condition() == ARTEFACT_ALIVE; ++t) battle.Tick();
    EXPECT_NE(h->humanFlags & HUMAN_LEFT_BATTLE, 0u);
    EXPECT_GE(std::hypot(h->x - kCx, h->y - kCy), 8.0f);
    EXPECT_GT(h->x, kCx + 4.0f) << "away from the centre";
}

}  // namespace

namespace {

// A fight on the way took the router out of its step (its way lost with
// it); the fight over, the rout's next think sends it on: it runs to the
// edge.  While it still has an opponent it is left to the fight.
TEST_F(Rout, ARouterWhoseFightEndedIsSentOnAgain) {
    gAiMapCircles[kPlayCircle] = AIMapCircle{kCx, kCy, 8.0f};
    ai_kernel.planner->pipelineState = kPlannerStopped;
    CAIHuman* h = Soldier(0, kCx + 4.0f, kCy);
    CAIHuman* foe = Soldier(1, kCx - 6.0f, kCy + 6.0f);
    CAIRout* r = Routing(h);
    battle.Run(Seconds(0.5f));
    // As a fight leaves it: out of the step, no way, nothing scheduled.
    h->actorFlags &= ~(ACTOR_BUSY | ACTOR_JOINED);
    r->MemberLeaves(0);
    h->ClearPath();
    h->opponent = foe;
    r->Think();
    EXPECT_EQ(h->actorFlags & ACTOR_BUSY, 0u) << "still fighting: not woken";
    h->opponent = nullptr;
    r->Think();
    EXPECT_NE(h->actorFlags & ACTOR_BUSY, 0u);
    for (uint32_t t = 0; t < Seconds(60.0f) && h->Condition() == ARTEFACT_ALIVE; ++t) battle.Tick();
    EXPECT_NE(h->humanFlags & HUMAN_LEFT_BATTLE, 0u);
}

}  // namespace
