// The mechanics every behaviour shares: what a member's move status comes to,
// the go-to's request and tolerance, re-planning, and an agent's rhythm.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/agents/agent_mechanics.h"
#include "ai/agents/tests/agent_battle.h"
#include "ai/runtime/ai_stat.h"

namespace {

using AgentMechanics = AgentBattle;

TEST_F(AgentMechanics, TheMoveStepTurnsEachMoveStatusIntoAStepAnswer) {
    CScriptedMover* m = Mover(50.0f, 50.0f);
    CAIAgent* agent = Make<CAIAgent>("CAIAgent", {m});
    GivePath(m, 60.0f, 50.0f);
    struct Case {
        int status;
        float distanceToGo;  // sight 4.0: widening below 16
        int onArrival;
        int want;
        float wantTolerance;
    };
    const Case cases[] = {
        {0, 1.0f, STEP_DONE, STEP_CARRY_ON, 0.2f},
        {1, 15.0f, STEP_DONE, STEP_CARRY_ON, 0.3f},  // slow near the goal: 1.5 times wider
        {1, 16.0f, STEP_DONE, STEP_CARRY_ON, 0.2f},  // slow far off: as it was
        {2, 1.0f, STEP_DONE, STEP_DONE, 0.2f},
        {2, 1.0f, STEP_NEXT_TICK, STEP_NEXT_TICK, 0.2f},
        {3, 1.0f, STEP_DONE, STEP_CARRY_ON, 0.2f},
        {3, 0.55f, STEP_DONE, STEP_CARRY_ON, 0.2f},  // turning close to the point: no wider
        {4, 1.0f, STEP_DONE, STEP_NEXT_TICK, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " to go " << c.distanceToGo);
        m->status = c.status;
        m->arrivalTolerance = 0.2f;
        pathDistanceToGo = c.distanceToGo;
        EXPECT_EQ(agent_MoveStep(agent, 0, 0.6f, c.onArrival), c.want);
        EXPECT_FLOAT_EQ(m->lastSpeed, 0.6f);
        EXPECT_FLOAT_EQ(m->lastTolerance, 0.2f);
        EXPECT_FLOAT_EQ(m->arrivalTolerance, c.wantTolerance);
    }
}

// A member moves on the map with a map path, on a model's floor with a floor
// path; anything else waits without being asked to move.
TEST_F(AgentMechanics, TheMoveStepWaitsForAMemberThatCannotMove) {
    CScriptedMover* m = Mover(50.0f, 50.0f);
    CAIAgent* agent = Make<CAIAgent>("CAIAgent", {m});
    FloorTile* tiles[1] = {nullptr};
    struct Case {
        uint32_t mode;
        bool mapPath, floorPath;
        bool moves;
    };
    const Case cases[] = {
        {0, false, false, false}, {0, true, false, true},  {0, false, true, false},
        {1, false, true, true},   {1, true, false, false}, {2, true, true, false},
    };
    float point[2] = {0.0f, 0.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " map " << c.mapPath << " floor " << c.floorPath);
        m->state = (m->state & ~kArtefactInsideMask) | (c.mode << kArtefactInsideShift);
        m->pointPath = c.mapPath ? point : nullptr;
        m->floorPath = c.floorPath ? tiles : nullptr;
        m->status = 0;
        m->lastSpeed = -1.0f;
        EXPECT_EQ(agent_MoveStep(agent, 0, 0.5f), c.moves ? STEP_CARRY_ON : STEP_WAIT);
        EXPECT_EQ(m->lastSpeed >= 0.0f, c.moves);
    }
    m->pointPath = nullptr;
    m->floorPath = nullptr;
    m->state &= ~kArtefactInsideMask;
}

TEST_F(AgentMechanics, TheGoToAsksForAPathToAFreeSpotAndResetsTheTolerance) {
    CScriptedMover* m = Mover(50.0f, 50.0f);
    m->arrivalTolerance = 3.0f;
    CAIAgent* agent = Make<CAIAgent>("CAIAgent", {m});
    EXPECT_EQ(agent_GoTo(agent, 0, 58.0f, 52.0f, 1024), STEP_WAIT);
    float x = 0.0f, y = 0.0f;
    ASSERT_TRUE(RequestedGoal(m, &x, &y));
    EXPECT_FLOAT_EQ(x, 58.0f);  // open ground: the point itself is free
    EXPECT_FLOAT_EQ(y, 52.0f);
    EXPECT_EQ(m->finalFacing, 1024);
    EXPECT_FLOAT_EQ(m->arrivalTolerance, m->radius);
    // Not on the map: stepped again next tick.
    m->state |= 1u << kArtefactInsideShift;
    EXPECT_EQ(agent_GoTo(agent, 0, 58.0f, 52.0f), STEP_NEXT_TICK);
    m->state &= ~kArtefactInsideMask;
}

TEST_F(AgentMechanics, ReplanningTouchesOnlyTheAgentsOwnMembers) {
    CScriptedMover* a = Mover(50.0f, 50.0f);
    CScriptedMover* b = Mover(51.0f, 50.0f);
    CAIAgent* agent = Make<CAIAgent>("CAIAgent", {a, b});
    CAIAgent* other = Make<CAIAgent>("CAIAgent", {});
    other->AllocateMembers(1, 0);
    // b has moved on to another agent but is still listed here.
    CAIActor::SetAgent(b, other, 0);
    for (CAIActor* m : {a, b}) {
        m->actorFlags &= ~(ACTOR_FIRST_STEP | ACTOR_BUSY);
        CAIActor::ScheduleAt(m, 0);
    }
    agent_ReplanAll(agent);
    EXPECT_EQ(a->actorFlags & (ACTOR_FIRST_STEP | ACTOR_BUSY), ACTOR_FIRST_STEP | ACTOR_BUSY);
    EXPECT_EQ(a->dueTick, ai_kernel.tick + 1);
    EXPECT_EQ(b->actorFlags & (ACTOR_FIRST_STEP | ACTOR_BUSY), 0u);
    EXPECT_EQ(b->dueTick, 0u);
}

// Sends each member straight to one point, as a patrol sends him to the
// free spot it found, and steps him there with the standard move step;
// notes when he is done.
class CToThePoint : public CAIAgent {
public:
    CToThePoint(float x, float y) : pointX(x), pointY(y) {}
    int StepMember(int32_t index, int again) override {
        CAIActor* m = Member(index);
        if (!again) {
            const float point[2] = {pointX, pointY};
            m->MoveTo(point, 0x7FFF, 0);
            m->arrivalTolerance = m->radius;
            return STEP_WAIT;
        }
        const int answer = agent_MoveStep(this, index, aiStat_HumanMoveWalk.value);
        if (answer == STEP_DONE) done = true;
        return answer;
    }
    float pointX, pointY;
    bool done = false;
};

// The village raid's patrol on seed 2 of the test battles: two members had
// been given one free spot, and a third stood beside it; the last to come
// touched that comrade a little short of the point.  The way round him
// lay behind him, and he turned to it and back to the point every step
// for the rest of the battle, never done, so the patrol never went on.
TEST_F(AgentMechanics, AMemberWhosePointAComradeStandsOnGetsAsNearAsHeCanAndIsDone) {
    CAIHuman* member = Soldier(1, 141.070f, 132.208f, 612);
    Soldier(1, 140.965f, 132.324f, 612);   // on the point
    Soldier(1, 141.015f, 132.028f, 2227);  // given the same point, there as near as he could
    auto* agent = new CToThePoint(140.983f, 132.242f);
    agent->AllocateMembers(1, 0);
    ASSERT_EQ(member->JoinAgent(agent), 1);
    agent->Start();
    CAIActor::WakeForAgent(member, agent);
    for (int tick = 0; tick < 20 * 30 && !agent->done; ++tick) battle.Tick();
    EXPECT_TRUE(agent->done) << "still turning at " << member->x << "," << member->y << " facing " << member->facing;
    EXPECT_LT(std::hypot(member->x - 140.983f, member->y - 132.242f), 4.0f * member->radius);
}

TEST_F(AgentMechanics, AnAgentThinksEveryFewSecondsOrNotAtAll) {
    CAIAgent* agent = Make<CAIAgent>("CAIAgent", {});
    agent_ThinkEvery(agent, 2.0f);
    EXPECT_EQ(agent->dueTick, ai_kernel.tick + Seconds(2.0f));
    agent_ThinkEvery(agent, 4.0f);
    EXPECT_EQ(agent->dueTick, ai_kernel.tick + Seconds(4.0f));
    agent_ThinkNone(agent);
    EXPECT_EQ(agent->dueTick, 0u);
}

}  // namespace
