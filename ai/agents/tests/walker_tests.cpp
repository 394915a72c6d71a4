// Walkers: where an order sends them, how they follow a target that moves,
// and that a group walks there on the harness and stops.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/agents/agent_mechanics.h"
#include "ai/agents/ai_walker.h"
#include "ai/agents/tests/agent_battle.h"
#include "ai/world/ai_model.h"

namespace {

using Walker = AgentBattle;

// The mean of the three positions is ((40 + 44 + 45) / 3, (60 + 62 + 67) / 3) = (43, 63). One
// coordinate of -1 discards the other as well, so (-1, 90) gives (43, 63) and not (43, 90).
TEST_F(Walker, APointWithAMissingCoordinateMeansWhereTheMembersStand) {
    CAIHuman* a = Soldier(0, 40.0f, 60.0f);
    CAIHuman* b = Soldier(0, 44.0f, 62.0f);
    CAIHuman* c = Soldier(0, 45.0f, 67.0f);
    struct Case {
        float x, y;
        float wantX, wantY;
    };
    const Case cases[] = {
        {-1.0f, 90.0f, 43.0f, 63.0f},
        {90.0f, -1.0f, 43.0f, 63.0f},
        {-1.0f, -1.0f, 43.0f, 63.0f},
        {90.0f, 80.0f, 90.0f, 80.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << ", " << k.y);
        auto* w = Make<CAIWalker>("CAIWalker", {a, b, c});
        EXPECT_EQ(w->mode, WALKER_NO_DESTINATION);
        w->SetDestination(k.x, k.y, 512);
        EXPECT_EQ(w->mode, WALKER_TO_POINT);
        EXPECT_FLOAT_EQ(w->destX, k.wantX);
        EXPECT_FLOAT_EQ(w->destY, k.wantY);
        EXPECT_EQ(w->facing, 512);
        // The radius grows with the square root of the member count: for three members it is 1.732
        // x 0.192, about 0.333.
        EXPECT_FLOAT_EQ(w->scatterRadius, std::sqrt(3.0f) * 0.032f * 6.0f);
    }
}

// The members scatter round the point and each asks for its own path there.
TEST_F(Walker, AGroupWalksToThePointAndEveryMemberFinishes) {
    CAIHuman* members[4];
    for (int i = 0; i < 4; ++i) members[i] = Soldier(0, 40.0f + 0.5f * float(i), 40.0f);
    auto* w = Make<CAIWalker>("CAIWalker", {members[0], members[1], members[2], members[3]});
    w->SetDestination(48.0f, 44.0f, 0x7FFF);
    w->Start();
    battle.Run(2);
    for (CAIHuman* m : members) {
        float x = 0.0f, y = 0.0f;
        // Only a member with a goal on request is checked here; the arrival check further down
        // covers all four.
        if (RequestedGoal(m, &x, &y)) {
            EXPECT_LT(std::hypot(x - 48.0f, y - 44.0f), w->scatterRadius + 1e-4f);
        }
    }
    battle.Run(Seconds(30.0f));
    for (CAIHuman* m : members) {
        SCOPED_TRACE(m->object3D);
        EXPECT_LT(std::hypot(m->x - 48.0f, m->y - 44.0f), w->scatterRadius + 2.0f * m->radius);
        // Rescheduled clears ACTOR_BUSY on the answer that ends a member's work, but not when it
        // merely takes the member off the wheel, so the bit tells finished from waiting.
        EXPECT_EQ(m->actorFlags & ACTOR_BUSY, 0u) << "finished and asleep";
    }
    // Only a follower thinks.
    EXPECT_EQ(w->dueTick, 0u);
}

TEST_F(Walker, AFollowerMovesItsGoalOnlyWhenTheTargetHasWanderedOff) {
    CAIHuman* m = Soldier(0, 40.0f, 40.0f);
    CAIHuman* leader = Soldier(0, 60.0f, 40.0f);
    auto* w = Make<CAIWalker>("CAIWalker", {m});
    w->AddTarget(leader);
    // With a target set, the point passed in gives way to the target's own position, hence 60 and
    // not 0.
    w->SetDestination(0.0f, 0.0f, 0x7FFF);
    EXPECT_EQ(w->mode, WALKER_FOLLOW);
    EXPECT_FLOAT_EQ(w->destX, 60.0f);
    struct Case {
        float moveTo;  // the target's new x
        bool follows;
    };
    // Slack: squared distance above 1.048576, i.e. a little over 1.024.
    const Case cases[] = {{61.0f, false}, {61.03f, true}, {58.0f, true}};
    // The cases build on one another, as distance is measured from the standing goal and not from
    // the target's last position. At 61 the goal stays 60 (1.0 squared is within the slack); 61.03
    // is then 1.03 from it, squared 1.0609, and moves it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moveTo);
        const float before = w->destX;
        const float p[2] = {c.moveTo, 40.0f};
        leader->SetPosition(p, 0);
        // Joining an agent sets this bit, so it is cleared first: finding it set afterwards shows
        // that Think restarted the member's step.
        m->actorFlags &= ~ACTOR_FIRST_STEP;
        w->Think();
        EXPECT_FLOAT_EQ(w->destX, c.follows ? c.moveTo : before);
        EXPECT_EQ((m->actorFlags & ACTOR_FIRST_STEP) != 0, c.follows);
        // The next look is four seconds on whether or not the goal moved.
        EXPECT_EQ(w->dueTick, ai_kernel.tick + Seconds(4.0f));
    }
}

// Into a building: the floor tile whose highest corner is highest, the first
// of equals.
TEST_F(Walker, IntoABuildingTheHighestFloorTileIsTheGoal) {
    CAIHuman* m = Soldier(0, 40.0f, 40.0f);
    auto* model = new CAIModel();
    FloorTile* tiles = aiModel_TakeTiles(4);
    const float tops[4] = {1.0f, 3.0f, 2.5f, 3.0f};
    for (int i = 0; i < 4; ++i) {
        tiles[i].owner = model;
        // Only corner 2 differs between tiles, so the choice has to look at more than the first
        // corner. Tiles 1 and 3 tie at 3.0, and the earlier one wins.
        for (int k = 0; k < 4; ++k) tiles[i].corners[k][2] = k == 2 ? tops[i] : 0.5f;
        tiles[i].centre[0] = 70.0f + float(i);
        tiles[i].centre[1] = 30.0f;
    }
    model->floorTiles = tiles;
    model->floorTileCount = 4;
    auto* w = Make<CAIWalker>("CAIWalker", {m});
    w->AddTarget(model);
    w->SetDestination(5.0f, 5.0f, 0x7FFF);
    EXPECT_EQ(w->mode, WALKER_INTO_BUILDING);
    EXPECT_EQ(w->floorTile, &tiles[1]);
    EXPECT_FLOAT_EQ(w->destX, 71.0f);
    EXPECT_FLOAT_EQ(w->destY, 30.0f);
    // A building without a floor is only followed.
    model->floorTileCount = 0;
    // Ordering the same walker again must also drop the tile chosen before.
    w->SetDestination(5.0f, 5.0f, 0x7FFF);
    EXPECT_EQ(w->mode, WALKER_FOLLOW);
    EXPECT_EQ(w->floorTile, nullptr);
}

TEST_F(Walker, AWalkerGivenNoDestinationHasNothingToDo) {
    CAIHuman* m = Soldier(0, 40.0f, 40.0f);
    auto* w = Make<CAIWalker>("CAIWalker", {m});
    // The second argument is 0 on a member's first step, as StepAgent passes it.
    EXPECT_EQ(w->StepMember(0, 0), STEP_DONE);
    EXPECT_EQ(m->pathRequest, nullptr);
}

}  // namespace
