// Harassing raids on a tracked group, and soldiers stood at a building's
// door.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ai/agents/agent_mechanics.h"
#include "ai/agents/ai_enter_building.h"
#include "ai/agents/ai_worry.h"
#include "ai/agents/tests/agent_battle.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_mneme_ptr.h"
#include "ai/runtime/ai_stat.h"

namespace {

constexpr float kDoorX = 120.0f, kDoorY = 120.0f;

class Worry : public AgentBattle {
protected:
    // A settled tracked group of the enemies standing in a row at (x, y).
    CAIMnemePtr* Group(int count, float x, float y) {
        auto* g = static_cast<CAIMnemePtr*>(aiClass_CreateByName("CAIMnemePtr"));
        g->trackState = MNEMEPTR_RESET;
        g->current = static_cast<CAIActor**>(aiRoot_NewBuffer(uint32_t(count > 0 ? count : 1) * sizeof(CAIActor*)));
        for (int i = 0; i < count; ++i) g->current[i] = Soldier(1, x + 0.5f * float(i), y);
        g->currentCount = uint32_t(count);
        g->changeCount = 3;
        return g;
    }
    CAIWorryRaid* Raid(const char* cls, int members, uint32_t targetRoom, CAIMnemePtr* g) {
        std::vector<CAIActor*> made;
        for (int i = 0; i < members; ++i) made.push_back(Soldier(0, kDoorX + 0.3f * float(i), kDoorY));
        auto* a = static_cast<CAIWorryRaid*>(aiClass_CreateByName(cls));
        EXPECT_NE(a, nullptr) << cls;
        a->AllocateMembers(uint32_t(members), targetRoom);
        for (CAIActor* m : made) EXPECT_EQ(m->JoinAgent(a), 1);
        a->SetDestination(kDoorX - 20.0f, kDoorY, 0x7FFF);
        if (g) a->SetGroup(g);
        return a;
    }
    static void Empty(CAIMnemePtr* g) {
        g->currentCount = 0;
        g->changeCount += 1;
    }
};

// Member k fights target trunc(k x targets / members); a group larger than
// the agent's room gives it only as many targets as it has room for.
TEST_F(Worry, TargetsAreSharedOutWithinTheAgentsRoom) {
    const struct {
        uint32_t room;
        uint32_t targets;
        uint32_t secondMembersTarget;
    } cases[] = {{8, 5, 2}, {3, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        CAIMnemePtr* g = Group(5, kDoorX + 30.0f, kDoorY);
        CAIWorryRaid* a = Raid("CAIWorry1", 2, c.room, g);
        EXPECT_EQ(g->useCount, 1);
        a->Think();
        ASSERT_EQ(a->targetCount, c.targets);
        for (uint32_t i = 0; i < c.targets; ++i) EXPECT_EQ(a->Target(int32_t(i)), g->current[i]);
        EXPECT_EQ(a->AssignedTarget(0), a->Target(0));
        EXPECT_EQ(a->AssignedTarget(1), a->Target(int32_t(c.secondMembersTarget)));
        EXPECT_EQ(a->seenVersion, g->changeCount);
        a->Disband();
        delete a;
        EXPECT_EQ(g->useCount, 0) << "the destructor lets the group go";
    }
}

// A group that empties while the raiders go: the first and third withdraw,
// the second falls back past the enemy first; all plan their way anew.
TEST_F(Worry, AGroupEmptyingOnTheWayEndsTheRaid) {
    const struct {
        const char* cls;
        bool fallsBack;
    } cases[] = {{"CAIWorry1", false}, {"CAIWorry2", true}, {"CAIWorry3", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        CAIMnemePtr* g = Group(3, kDoorX + 30.0f, kDoorY);
        CAIWorryRaid* a = Raid(c.cls, 3, 4, g);
        a->Think();
        a->state = WORRY_GO;
        for (uint32_t i = 0; i < a->memberCount; ++i) a->Member(int32_t(i))->actorFlags &= ~ACTOR_FIRST_STEP;
        Empty(g);
        a->Think();
        EXPECT_EQ(a->state, 3);
        EXPECT_EQ(a->group, nullptr);
        EXPECT_EQ(g->useCount, 0);
        for (uint32_t i = 0; i < a->memberCount; ++i)
            EXPECT_NE(a->Member(int32_t(i))->actorFlags & ACTOR_FIRST_STEP, 0u) << i;
        EXPECT_EQ(a->WithdrawState(), c.fallsBack ? 4 : 3);
        if (c.fallsBack) {
            // The fall-back runs away from the destination's far side: past
            // the enemy, then home once everyone got there.
            EXPECT_GT(a->fallBackDistance, 0.0f);
            a->counter = a->activeCount;
            a->Think();
            EXPECT_EQ(a->state, WORRY2_WITHDRAW);
        }
        // Withdrawing, a member heads for the destination at a run.
        float gx = 0, gy = 0;
        const int32_t last = int32_t(a->memberCount) - 1;
        EXPECT_EQ(a->StepMember(last, 0), STEP_WAIT);
        ASSERT_TRUE(RequestedGoal(a->Member(last), &gx, &gy));
        EXPECT_LT(std::hypot(gx - a->destination[0], gy - a->destination[1]), a->spreadRadius + 0.2f);
        a->Disband();
    }
}

// Without a tracked group the group tests are skipped: a raid that never
// had one waits in its gathering place; one that let go of its group goes
// on withdrawing.
TEST_F(Worry, WithoutAGroupTheRaidWaitsOrWithdraws) {
    CAIWorryRaid* never = Raid("CAIWorry2", 2, 2, nullptr);
    battle.Run(Seconds(1.0f));
    never->Think();
    EXPECT_EQ(never->state, WORRY_GATHER);
    EXPECT_EQ(never->targetCount, 0u);
    EXPECT_GT(never->dueTick, ai_kernel.tick);

    CAIMnemePtr* g = Group(2, kDoorX + 30.0f, kDoorY);
    CAIWorryRaid* lost = Raid("CAIWorry1", 2, 2, g);
    lost->Think();
    Empty(g);
    lost->Think();
    ASSERT_EQ(lost->group, nullptr);
    lost->Think();
    EXPECT_EQ(lost->state, WORRY_WITHDRAW);
}

// In the fight the raiders die or flee to other agents: with nobody left the
// raid withdraws and is over, its group let go; while one living member is
// only out of it for a fight of its own, the raid is not over.
TEST_F(Worry, ARaidWithNobodyLeftWithdraws) {
    for (const bool oneFighting : {false, true}) {
        SCOPED_TRACE(oneFighting ? "one out fighting" : "all dead or fled");
        CAIMnemePtr* g = Group(4, kDoorX + 38.0f, kDoorY + 8.0f);
        CAIWorryRaid* a = Raid("CAIWorry1", 4, 4, g);
        a->Think();
        a->state = WORRY_FIGHT;
        CAIActor* m[4];
        for (int i = 0; i < 4; ++i) m[i] = a->Member(i);
        m[0]->Damage(10000.0f);
        m[1]->Damage(10000.0f);
        m[2]->LeaveAgent(a);
        CAIActor* last = m[3];
        if (oneFighting) {
            // As a fight takes a member out of its agent's step.
            last->actorFlags &= ~(ACTOR_BUSY | ACTOR_JOINED);
            a->MemberLeaves(last->memberIndex);
        } else
            last->LeaveAgent(a);
        battle.Run(Seconds(0.5f));
        a->Think();
        if (oneFighting) {
            // Not over: it thinks on, and follows its group still.
            EXPECT_GT(a->dueTick, ai_kernel.tick);
            EXPECT_EQ(a->group, g);
        } else {
            EXPECT_EQ(a->state, a->WithdrawState());
            EXPECT_EQ(a->dueTick, 0u);
            EXPECT_EQ(a->group, nullptr);
            EXPECT_EQ(g->useCount, 0);
        }
        a->Disband();
    }
}

// A group still being tracked is waited for five ticks.
TEST_F(Worry, AnUnsettledGroupIsLookedAtAgainInFiveTicks) {
    CAIMnemePtr* g = Group(2, kDoorX + 30.0f, kDoorY);
    CAIWorryRaid* a = Raid("CAIWorry3", 2, 2, g);
    g->trackState = MNEMEPTR_SYNC;
    a->Think();
    EXPECT_EQ(a->dueTick, ai_kernel.tick + 5);
    EXPECT_EQ(a->targetCount, 0u);
}

// Gathering: a member far off heads into the spread about the start point;
// one already standing within it steps 0.128 aside.
TEST_F(Worry, GatheringMembersPickAPointByHowFarTheyStand) {
    CAIWorryRaid* a = Raid("CAIWorry1", 2, 1, nullptr);
    CAIActor* near = a->Member(0);
    CAIActor* away = a->Member(1);
    const float far[2] = {kDoorX + 10.0f, kDoorY + 10.0f};
    away->SetPosition(far, 0);
    ASSERT_LE(std::hypot(near->x - a->startPoint[0], near->y - a->startPoint[1]), a->spreadRadius + 0.016f);
    float gx = 0, gy = 0;
    EXPECT_EQ(a->StepMember(0, 0), STEP_WAIT);
    ASSERT_TRUE(RequestedGoal(near, &gx, &gy));
    EXPECT_NEAR(std::hypot(gx - near->x, gy - near->y), 0.128f, 1e-4f);
    EXPECT_EQ(a->StepMember(1, 0), STEP_WAIT);
    ASSERT_TRUE(RequestedGoal(away, &gx, &gy));
    EXPECT_LT(std::hypot(gx - a->startPoint[0], gy - a->startPoint[1]), a->spreadRadius + 1e-4f);
}

// ---- Entering buildings ----------------------------------------------------------

using EnterBuilding = AgentBattle;

FloorTile DoorTile(float doorX0, float doorY0, float doorX1, float doorY1, float innerX0, float innerY0,
                   float innerX1, float innerY1) {
    FloorTile t{};
    const float c[4][2] = {{doorX0, doorY0}, {doorX1, doorY1}, {innerX0, innerY0}, {innerX1, innerY1}};
    for (int k = 0; k < 4; ++k) t.corners[k][0] = c[k][0], t.corners[k][1] = c[k][1];
    return t;
}

// Each member stands one radius outside the doorway's middle and faces in.
TEST_F(EnterBuilding, MembersAreSentToStandOutsideTheDoorFacingIn) {
    const struct {
        const char* way;
        FloorTile tile;
        float stand[2];  // for a radius of 0.1
        int32_t heading;
    } cases[] = {
        {"east", DoorTile(kDoorX, kDoorY - 1, kDoorX, kDoorY + 1, kDoorX + 2, kDoorY + 1, kDoorX + 2, kDoorY - 1), {kDoorX - 0.1f, kDoorY}, 0},
        {"north", DoorTile(kDoorX + 1, kDoorY, kDoorX - 1, kDoorY, kDoorX - 1, kDoorY + 2, kDoorX + 1, kDoorY + 2), {kDoorX, kDoorY - 0.1f}, 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        CScriptedMover* m = Mover(kDoorX - 5.0f, kDoorY - 5.0f);
        auto* a = Make<CAIEnterBuilding>("CAIEnterBuilding", {m});
        EXPECT_EQ(a->SetEntrance(7, &c.tile), 0);
        EXPECT_EQ(a->entranceNumber, 7);
        EXPECT_EQ(a->entryHeading, c.heading);
        EXPECT_EQ(a->StepMember(0, 0), STEP_WAIT);
        float gx = 0, gy = 0;
        ASSERT_TRUE(RequestedGoal(m, &gx, &gy));
        EXPECT_NEAR(gx, c.stand[0], 1e-4f);
        EXPECT_NEAR(gy, c.stand[1], 1e-4f);
        EXPECT_EQ(m->finalFacing, c.heading);
        a->Disband();
    }
}

// At its stand point a member is done on any move status but "moving";
// short of it, arrival or a block looks again next tick.
TEST_F(EnterBuilding, AMemberFinishesAtTheDoorOnAnyStatusButMoving) {
    const FloorTile tile = DoorTile(kDoorX, kDoorY - 1, kDoorX, kDoorY + 1, kDoorX + 2, kDoorY + 1, kDoorX + 2, kDoorY - 1);
    const struct {
        float dx;  // from the stand point
        int status;
        int answer;
    } cases[] = {
        {0.05f, 0, STEP_CARRY_ON}, {0.05f, 1, STEP_DONE},     {0.05f, 2, STEP_DONE},
        {0.05f, 4, STEP_DONE},     {-1.0f, 2, STEP_NEXT_TICK}, {-1.0f, 4, STEP_NEXT_TICK},
        {-1.0f, 1, STEP_CARRY_ON}, {-1.0f, 3, STEP_CARRY_ON},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << " status " << c.status);
        CScriptedMover* m = Mover(kDoorX - 0.1f + c.dx, kDoorY);
        auto* a = Make<CAIEnterBuilding>("CAIEnterBuilding", {m});
        a->SetEntrance(0, &tile);
        GivePath(m, kDoorX - 0.1f, kDoorY);
        m->status = c.status;
        EXPECT_EQ(a->StepMember(0, 1), c.answer);
        EXPECT_FLOAT_EQ(m->lastSpeed, aiStat_HumanMoveRun.value);
        EXPECT_FLOAT_EQ(m->lastTolerance, 0.2f);
        a->Disband();
    }
}

// A door tile whose doorway and inner side share a midpoint shows no way
// in: refused, and the members report done rather than walk anywhere.
TEST_F(EnterBuilding, ADegenerateDoorIsRefusedAndMembersFinishAtOnce) {
    const FloorTile flat = DoorTile(kDoorX, kDoorY - 1, kDoorX, kDoorY + 1, kDoorX, kDoorY + 1, kDoorX, kDoorY - 1);
    CScriptedMover* m = Mover(kDoorX - 5.0f, kDoorY);
    auto* a = Make<CAIEnterBuilding>("CAIEnterBuilding", {m});
    EXPECT_EQ(a->SetEntrance(1, &flat), -1);
    EXPECT_FALSE(a->hasEntrance);
    EXPECT_EQ(a->StepMember(0, 0), STEP_DONE);
    EXPECT_EQ(m->pathRequest, nullptr);
    auto* unset = Make<CAIEnterBuilding>("CAIEnterBuilding", {Mover(kDoorX - 6.0f, kDoorY)});
    EXPECT_EQ(unset->StepMember(0, 0), STEP_DONE);
}

}  // namespace
