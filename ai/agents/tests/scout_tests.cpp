// Scouts: waiting for the planner's fronts, the route laid between the two
// fronts, the turn for home at the first sight of an enemy, and the end.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/agents/agent_mechanics.h"
#include "ai/agents/ai_scout.h"
#include "ai/agents/tests/agent_battle.h"
#include "ai/runtime/ai_planner.h"
#include "ai/runtime/ai_player.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_world.h"
#include "ai/world/ai_world_player.h"

namespace {

class Scout : public AgentBattle {
protected:
    Scout() {
        rider = Soldier(0, 60.0f, 60.0f);
        battle.Side(0)->mainEnemy = battle.Side(1);
        battle.Tick();  // the census gives the soldier its army
        // The fronts are the tests' own: the planner holds still past the
        // point where its fronts exist.
        ai_kernel.planner->pipelineState = kPlannerStopped;
        scout = Make<CAIScout>("CAIScout", {rider});
        scout->Start();
    }
    ~Scout() override {
        for (CAIFront*& list : ai_kernel.planner->frontLists) list = nullptr;
    }
    // Fronts for the player, centred at the points, in list order.
    void Fronts(int32_t player, std::initializer_list<std::pair<float, float>> centres) {
        CAIFront** tail = &ai_kernel.planner->frontLists[player];
        for (const auto& [x, y] : centres) {
            CAIFront& front = fronts[used++];
            front.centreX = x;
            front.centreY = y;
            front.nextFront = nullptr;
            *tail = &front;
            tail = &(*tail)->nextFront;
        }
    }
    void BothFronts() {
        Fronts(battle.Side(0)->index, {{30.0f, 30.0f}, {58.0f, 61.0f}});
        Fronts(battle.Side(1)->index, {{200.0f, 60.0f}, {90.0f, 70.0f}});
    }

    CAIHuman* rider = nullptr;
    CAIScout* scout = nullptr;
    CAIFront fronts[8];
    int used = 0;
};

TEST_F(Scout, StartsAtItsOwnPositionOnARandomRouteWithTheScoutingFlag) {
    EXPECT_EQ(scout->state, SCOUT_NEW);
    EXPECT_EQ(scout->waypointIndex, 0);
    EXPECT_GE(scout->route, 0);
    EXPECT_LT(scout->route, kScoutRoutes);
    EXPECT_FLOAT_EQ(scout->ownFrontX, 60.0f);
    EXPECT_FLOAT_EQ(scout->ownFrontY, 60.0f);
    EXPECT_NE(rider->humanFlags & HUMAN_SCOUTING, 0u);
}

// Until the planner has made its fronts, or while the enemy has none, the
// scout looks again every tick and its rider waits.
TEST_F(Scout, WaitsForThePlannersFronts) {
    struct Case {
        const char* what;
        int32_t pipeline;
        bool enemyFront;
    };
    const Case cases[] = {
        {"planner working", kPlannerFrontsMade, true},
        {"no enemy front yet", kPlannerResting, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ai_kernel.planner->pipelineState = c.pipeline;
        if (c.enemyFront) BothFronts();
        scout->Think();
        EXPECT_EQ(scout->state, SCOUT_WAITING);
        EXPECT_EQ(scout->waypointIndex, 0);
        EXPECT_EQ(scout->dueTick, ai_kernel.tick + 1);
        EXPECT_EQ(scout->StepMember(0, 0), STEP_WAIT);
        EXPECT_EQ(rider->pathRequest, nullptr);
        for (CAIFront*& list : ai_kernel.planner->frontLists) list = nullptr;
        used = 0;
    }
}

// With fronts: the nearest of each side's, the next waypoint, and a path to
// own + u D + v P of the route's row.
TEST_F(Scout, RidesOutAlongItsRouteBetweenTheNearestFronts) {
    BothFronts();
    for (int32_t route = 0; route < kScoutRoutes; ++route) {
        SCOPED_TRACE(route);
        scout->route = route;
        scout->state = SCOUT_NEW;
        scout->waypointIndex = 0;
        scout->ownFrontX = scout->ownFrontY = 60.0f;
        scout->enemyFrontX = 100.0f, scout->enemyFrontY = 100.0f;
        rider->actorFlags &= ~ACTOR_FIRST_STEP;
        scout->Think();
        EXPECT_EQ(scout->state, SCOUT_OUTWARD);
        EXPECT_EQ(scout->waypointIndex, 1);
        EXPECT_FLOAT_EQ(scout->ownFrontX, 58.0f);
        EXPECT_FLOAT_EQ(scout->enemyFrontX, 90.0f);
        EXPECT_NE(rider->actorFlags & ACTOR_FIRST_STEP, 0u);
        EXPECT_EQ(scout->dueTick, ai_kernel.tick + Seconds(4.0f));

        EXPECT_EQ(scout->StepMember(0, 0), STEP_WAIT);
        // D = (32, 9), P = (-9, 32).
        const float u = kScoutRouteTable[route][1][0], v = kScoutRouteTable[route][1][1];
        const float wantX = 58.0f + u * 32.0f - v * 9.0f, wantY = 61.0f + u * 9.0f + v * 32.0f;
        float x = 0.0f, y = 0.0f;
        ASSERT_TRUE(RequestedGoal(rider, &x, &y));
        EXPECT_NEAR(x, wantX, 1e-4f);
        EXPECT_NEAR(y, wantY, 1e-4f);
        EXPECT_FLOAT_EQ(scout->waypointX, x);
        EXPECT_FLOAT_EQ(rider->arrivalTolerance, rider->radius);
    }
    // Still far from the waypoint: nothing but another look in 4 s.
    scout->Think();
    EXPECT_EQ(scout->waypointIndex, 1);
}

TEST_F(Scout, ASightingSendsItHomeAndItEndsThere) {
    BothFronts();
    scout->Think();
    ASSERT_EQ(scout->state, SCOUT_OUTWARD);
    rider->actorFlags |= ACTOR_SEES_ENEMY;
    // A later step: the sighting makes it plan at once, for the own front.
    EXPECT_EQ(scout->StepMember(0, 1), STEP_WAIT);
    EXPECT_EQ(scout->waypointIndex, kScoutHomeWaypoint);
    EXPECT_EQ(scout->state, SCOUT_RETURNING);
    float x = 0.0f, y = 0.0f;
    ASSERT_TRUE(RequestedGoal(rider, &x, &y));
    EXPECT_NEAR(x, 58.0f, 1e-4f);
    EXPECT_NEAR(y, 61.0f, 1e-4f);

    // Home: arrival makes the state 3; the next look frees the army and ends.
    rider->actorFlags &= ~ACTOR_SEES_ENEMY;
    const float home[2] = {58.0f, 61.0f};
    rider->ClearPath();
    rider->SetPosition(home, 0);
    GivePath(rider, 58.0f, 61.0f);
    EXPECT_EQ(scout->StepMember(0, 1), STEP_DONE);
    EXPECT_EQ(scout->state, SCOUT_HOME);
    CArmy* army = aiWorld_GetArmy(static_cast<CSoldier*>(rider)->armyIndex);
    ASSERT_NE(army, nullptr);
    army->unengaged = 1;
    scout->Think();
    EXPECT_EQ(army->unengaged, 0u);
    EXPECT_EQ(scout->State(), AGENT_PARKED);
    EXPECT_EQ(rider->agent, nullptr);
}

// A rider let go short of his waypoint (a fight of his own ended) is sent
// on again; one who comes no nearer for five looks (20 seconds) gives the
// waypoint up and takes the next; on his way home, giving up still tells
// his army that the enemy is there.
TEST_F(Scout, ARiderIdleShortOfHisWaypointIsSentOnAndOneThatStaysStuckGivesItUp) {
    BothFronts();
    scout->Think();
    ASSERT_EQ(scout->state, SCOUT_OUTWARD);
    ASSERT_EQ(scout->waypointIndex, 1);
    rider->actorFlags &= ~(ACTOR_BUSY | ACTOR_FIRST_STEP);
    rider->ClearPath();
    CAIActor::ScheduleAt(rider, 0);
    scout->Think();
    EXPECT_NE(rider->actorFlags & ACTOR_BUSY, 0u) << "woken";
    EXPECT_NE(rider->actorFlags & ACTOR_FIRST_STEP, 0u) << "plans his way again";
    EXPECT_NE(rider->dueTick, 0u);
    for (int look = 1; look < 5; ++look) {
        scout->Think();
        EXPECT_EQ(scout->waypointIndex, 1) << look;
    }
    scout->Think();
    EXPECT_EQ(scout->waypointIndex, 2);
    EXPECT_EQ(scout->state, SCOUT_OUTWARD);
    EXPECT_EQ(scout->stalledThinks, 0);

    CArmy* army = aiWorld_GetArmy(static_cast<CSoldier*>(rider)->armyIndex);
    ASSERT_NE(army, nullptr);
    army->unengaged = 1;
    scout->state = SCOUT_RETURNING;
    scout->waypointIndex = kScoutHomeWaypoint;
    for (int look = 0; look < 6; ++look) {
        EXPECT_EQ(army->unengaged, 1u) << look;
        scout->Think();
    }
    EXPECT_EQ(army->unengaged, 0u);
    EXPECT_EQ(scout->State(), AGENT_PARKED);
}

// On the harness: out to the first waypoint, a sighting, and back home where
// the agent ends.
TEST_F(Scout, OnTheFieldItRidesOutTurnsAtASightingAndIsGoneWhenHome) {
    BothFronts();
    battle.Run(Seconds(6.0f));
    ASSERT_EQ(scout->state, SCOUT_OUTWARD);
    const float outX = rider->x;
    EXPECT_GT(outX, 60.5f) << "on its way";
    rider->actorFlags |= ACTOR_SEES_ENEMY;
    scout->StepMember(0, 1);
    rider->actorFlags &= ~ACTOR_SEES_ENEMY;
    ASSERT_EQ(scout->state, SCOUT_RETURNING);
    for (uint32_t t = 0; t < Seconds(120.0f) && AgentAlive(scout); ++t) battle.Tick();
    EXPECT_FALSE(AgentAlive(scout));
    EXPECT_LT(std::hypot(rider->x - 58.0f, rider->y - 61.0f), 2.1f);
}

}  // namespace
