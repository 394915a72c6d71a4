// Patrols on the patrol circle: where they start, when they move on, how
// they turn back, cross, split and meet again, and that a circle without a
// size keeps them where they are.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/agents/agent_mechanics.h"
#include "ai/agents/ai_patrol.h"
#include "ai/agents/tests/agent_battle.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_stat.h"

namespace {

constexpr float kCx = 128.0f, kCy = 128.0f, kRadius = 20.0f;
// The odds as stats: below 0 never, above 1 always.
constexpr float kNever = -1.0f, kAlways = 10.0f;

class Patrol : public AgentBattle {
protected:
    Patrol() {
        gAiMapCircles[kPatrolCircle] = AIMapCircle{kCx, kCy, kRadius};
        Odds(kNever, kNever, kNever);
        // Two members on the circle at a quarter turn.
        a = Soldier(0, kCx - 0.2f, kCy + kRadius);
        b = Soldier(0, kCx + 0.2f, kCy + kRadius);
        patrol = Make<CAIPatrol>("CAIPatrol", {a, b});
        patrol->Start();
    }
    static void Odds(float split, float turn, float cross) {
        aiStat_PatrolSplit.value = split;
        aiStat_PatrolChangeDirection.value = turn;
        aiStat_PatrolChangeDiameter.value = cross;
    }
    void AllIdle() {
        for (CAIActor* m : {static_cast<CAIActor*>(a), static_cast<CAIActor*>(b)}) {
            CAIActor::ScheduleAt(m, 0);
            m->actorFlags &= ~ACTOR_FIRST_STEP;
        }
    }
    // The angle one leg on from `from` in the direction.
    static int32_t Leg(int32_t from, int32_t direction) {
        return int32_t(float(direction) * 4096.0f * 4.096f / (kRadius * 6.2831855f) + float(from)) & 0xFFF;
    }
    static void ExpectOnCircleAt(float x, float y, int32_t angle) {
        EXPECT_NEAR(x, kCx + kRadius * aiMath_Cos(angle), 1e-3f);
        EXPECT_NEAR(y, kCy + kRadius * aiMath_Sin(angle), 1e-3f);
    }

    CAIHuman* a = nullptr;
    CAIHuman* b = nullptr;
    CAIPatrol* patrol = nullptr;
};

TEST_F(Patrol, StartsOnTheCircleWhereItsMembersStandAtARun) {
    EXPECT_EQ(patrol->angle, 1024);
    EXPECT_TRUE(patrol->direction == 1 || patrol->direction == -1);
    ExpectOnCircleAt(patrol->pointAX, patrol->pointAY, 1024);
    ExpectOnCircleAt(patrol->pointBX, patrol->pointBY, 1024);
    EXPECT_FLOAT_EQ(patrol->scatterRadius, std::sqrt(2.0f) * 0.032f * 8.0f);
    EXPECT_FLOAT_EQ(patrol->patrolSpeed, aiStat_HumanMoveRun.value);
    EXPECT_EQ(patrol->splitAngle, kPatrolNotSplit);
}

TEST_F(Patrol, DoesNotMoveOnWhileAMemberIsStillBusy) {
    AllIdle();
    CAIActor::ScheduleAt(b, ai_kernel.tick + 3);
    patrol->Think();
    EXPECT_EQ(patrol->angle, 1024);
    EXPECT_EQ(a->actorFlags & ACTOR_FIRST_STEP, 0u);
    EXPECT_EQ(patrol->dueTick, ai_kernel.tick + Seconds(2.0f));
}

// Once all are idle: a leg along the circle at a walk, turning back, or
// across the circle at a run; both members plan again.
TEST_F(Patrol, OnceAllAreIdleItWalksALegTurnsBackOrCrosses) {
    struct Case {
        const char* what;
        float turn, cross;
        bool reverses, crosses;
    };
    const Case cases[] = {
        {"along", kNever, kNever, false, false},
        {"back", kAlways, kNever, true, false},
        {"across", kNever, kAlways, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        patrol->angle = 1024;
        patrol->direction = 1;
        Odds(kNever, c.turn, c.cross);
        AllIdle();
        patrol->Think();
        const int32_t direction = c.reverses ? -1 : 1;
        const int32_t want = c.crosses ? (1024 + 2048) : Leg(1024, direction);
        EXPECT_EQ(patrol->direction, direction);
        EXPECT_EQ(patrol->angle, want);
        ExpectOnCircleAt(patrol->pointAX, patrol->pointAY, want);
        ExpectOnCircleAt(patrol->pointBX, patrol->pointBY, want);
        EXPECT_FLOAT_EQ(patrol->patrolSpeed, c.crosses ? aiStat_HumanMoveRun.value : aiStat_HumanMoveWalk.value);
        for (CAIActor* m : {static_cast<CAIActor*>(a), static_cast<CAIActor*>(b)})
            EXPECT_EQ(m->actorFlags & (ACTOR_FIRST_STEP | ACTOR_BUSY), ACTOR_FIRST_STEP | ACTOR_BUSY);
    }
}

// Split, the halves go opposite ways round from where it split, the even
// member to one, the odd to the other; past the half turn they meet again.
TEST_F(Patrol, ASplitPatrolGoesBothWaysAndRejoinsPastTheHalfTurn) {
    patrol->direction = 1;
    Odds(kAlways, kNever, kNever);
    AllIdle();
    patrol->Think();
    const int32_t step = Leg(1024, 1);
    EXPECT_EQ(patrol->splitAngle, 1024);
    EXPECT_EQ(patrol->angle, step);
    ExpectOnCircleAt(patrol->pointAX, patrol->pointAY, 1024 + step);
    ExpectOnCircleAt(patrol->pointBX, patrol->pointBY, 1024 - step);

    // First steps: each member heads for its own half's point.
    float x = 0.0f, y = 0.0f;
    EXPECT_EQ(patrol->StepMember(0, 0), STEP_WAIT);
    ASSERT_TRUE(RequestedGoal(a, &x, &y));
    EXPECT_LT(std::hypot(x - patrol->pointAX, y - patrol->pointAY), patrol->scatterRadius + 1e-3f);
    EXPECT_EQ(patrol->StepMember(1, 0), STEP_WAIT);
    ASSERT_TRUE(RequestedGoal(b, &x, &y));
    EXPECT_LT(std::hypot(x - patrol->pointBX, y - patrol->pointBY), patrol->scatterRadius + 1e-3f);

    // Still short of the half turn: split on.
    patrol->angle = 1900;
    AllIdle();
    patrol->Think();
    EXPECT_EQ(patrol->splitAngle, 1024);
    EXPECT_EQ(patrol->angle, Leg(1900, 1));
    // The next leg passes 2048: together again, one point for both.
    patrol->angle = 2040;
    AllIdle();
    patrol->Think();
    EXPECT_EQ(patrol->splitAngle, kPatrolNotSplit);
    EXPECT_EQ(patrol->angle, Leg(2040, 1));
    EXPECT_FLOAT_EQ(patrol->pointAX, patrol->pointBX);
    EXPECT_FLOAT_EQ(patrol->pointAY, patrol->pointBY);
}

TEST_F(Patrol, ACircleWithoutASizeHoldsThePatrolWhereItIs) {
    for (float radius : {0.0f, -3.0f}) {
        SCOPED_TRACE(radius);
        gAiMapCircles[kPatrolCircle].radius = radius;
        const float ax = patrol->pointAX, ay = patrol->pointAY;
        Odds(kAlways, kAlways, kAlways);
        AllIdle();
        patrol->Think();
        EXPECT_EQ(patrol->angle, 1024);
        EXPECT_EQ(patrol->splitAngle, kPatrolNotSplit);
        EXPECT_FLOAT_EQ(patrol->pointAX, ax);
        EXPECT_FLOAT_EQ(patrol->pointAY, ay);
        EXPECT_EQ(a->actorFlags & ACTOR_FIRST_STEP, 0u);
        EXPECT_EQ(patrol->dueTick, ai_kernel.tick + Seconds(2.0f)) << "still looking";
    }
}

// A member who falls stays on the patrol's roll, never due again: the
// patrol of a raided village stood for ever where he fell, its other men
// waiting idle for him.  The living go on.
TEST_F(Patrol, AFallenMemberDoesNotHoldThePatrol) {
    b->Damage(1.0e6f);
    for (int tick = 0; tick < 100 && b->Condition() != ARTEFACT_DEAD; ++tick) battle.Tick();
    ASSERT_EQ(b->Condition(), uint32_t(ARTEFACT_DEAD));
    ASSERT_NE(b->dueTick, 0u) << "a dead man is due never, not idle";
    ASSERT_EQ(patrol->memberCount, 2u);
    CAIActor::ScheduleAt(a, 0);
    a->actorFlags &= ~ACTOR_FIRST_STEP;
    const int32_t from = patrol->angle;
    patrol->Think();
    EXPECT_NE(patrol->angle, from);
    EXPECT_NE(a->actorFlags & ACTOR_FIRST_STEP, 0u) << "the living member plans his next leg";
    EXPECT_NE(a->dueTick, 0u);
}

TEST_F(Patrol, DisbandsWhenNobodyIsLeft) {
    a->LeaveAgent(patrol);
    b->LeaveAgent(patrol);
    ASSERT_EQ(patrol->memberCount, 0u);
    patrol->Think();
    EXPECT_EQ(patrol->State(), AGENT_PARKED);
}

}  // namespace
