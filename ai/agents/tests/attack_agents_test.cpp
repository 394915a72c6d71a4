// The attack family and leaving a model, step by step on the harness: how
// targets are shared out and taken again, when a chaser asks for a new
// path, what becomes of agents without targets, and a building set alight
// from its wall.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ai/agents/ai_attack.h"
#include "ai/agents/agent_mechanics.h"
#include "ai/agents/tests/attack_world.h"
#include "ai/runtime/ai_map_path.h"
#include "ai/runtime/ai_math.h"

namespace {

using AttackAgents = AttackWorld;

TEST_F(AttackAgents, MembersTakeTheTargetsInTurn) {
    CAIHuman* a = Swordsman(0, 100.0f, 100.0f);
    CAIHuman* b = Swordsman(0, 100.0f, 100.5f);
    CAIHuman* c = Swordsman(0, 100.0f, 101.0f);
    CAIHuman* e0 = Swordsman(1, 103.0f, 100.0f, kWest);
    CAIHuman* e1 = Swordsman(1, 103.0f, 101.0f, kWest);
    auto* attack = static_cast<CAIAttack*>(Agent("CAIAttackH", {a, b, c}, {e0, e1}));
    const CAIArtefact* expected[] = {e0, e1, e0};
    for (int32_t i = 0; i < 3; ++i) {
        const AIAttackMemberData* d = attack->Data(i);
        EXPECT_EQ(d->target, expected[i]) << i;
        EXPECT_EQ(d->targetMode, 0) << i;
        EXPECT_FLOAT_EQ(d->aimX, expected[i]->x) << i;
        EXPECT_FLOAT_EQ(d->aimY, expected[i]->y) << i;
    }
}

TEST_F(AttackAgents, TheFiveAttacksAreKindsOfAttackAndLeavingIsNot) {
    const uint32_t attack = aiClass_GetId("CAIAttack");
    ASSERT_NE(attack, 0u);
    for (const char* name : {"CAIAttackH", "CAIAttackV", "CAIAttackBI", "CAIAttackBE", "CAIRaidBI"}) {
        CAIAgent* agent = Agent(name, {}, {});
        ASSERT_NE(agent, nullptr) << name;
        EXPECT_TRUE(agent->IsKindOf(attack)) << name;
        EXPECT_TRUE(agent->IsKindOf(CAIAgent::sClassEntry->id)) << name;
    }
    EXPECT_FALSE(Agent("CAILeaveModel", {}, {})->IsKindOf(attack));
}

// Started without a target, every member is done at once and the attack
// disbands at its next thought; leaving with nothing to leave is done too,
// but the agent stays until the battle ends.
TEST_F(AttackAgents, WithoutATargetMembersAreDoneAndAttacksDisband) {
    const struct {
        const char* name;
        bool disbands;
    } cases[] = {{"CAIAttack", true},   {"CAIAttackH", true}, {"CAIAttackV", true},     {"CAIAttackBI", true},
                 {"CAIAttackBE", true}, {"CAIRaidBI", true},  {"CAILeaveModel", false}};
    float y = 100.0f;
    for (const auto& c : cases) {
        CAIHuman* m = Swordsman(0, 100.0f, y += 1.0f);
        CAIAgent* agent = Agent(c.name, {m}, {});
        EXPECT_EQ(Step(agent, 0), STEP_DONE) << c.name;
        EXPECT_EQ(Step(agent, 0), STEP_DONE) << c.name << " later step";
        agent->Think();
        EXPECT_EQ(Parked(agent), c.disbands) << c.name;
        if (!c.disbands) {
            EXPECT_EQ(agent->dueTick, 0u) << c.name << " thinks no more";
        }
    }
}

// Member 0's target dies in its sight: it goes, and the nearest target that
// no other member holds is taken (the nearer one is member 1's); when that
// one dies too there is none left to take.
// Once every living target is another member's, the member shares the
// nearest rather than stand idle while the enemy lives; with none living
// it is done.
TEST_F(AttackAgents, ADeadTargetGivesTheNearestUnclaimedLiveOneThenASharedOneOrDone) {
    CAIHuman* m0 = Swordsman(0, 100.0f, 100.0f);
    CAIHuman* m1 = Swordsman(0, 100.0f, 102.0f);
    CAIHuman* e0 = Swordsman(1, 101.0f, 100.0f, kWest);
    CAIHuman* e1 = Swordsman(1, 101.0f, 102.0f, kWest);
    CAIHuman* e2 = Swordsman(1, 103.0f, 100.0f, kWest);
    auto* attack = static_cast<CAIAttack*>(Agent("CAIAttackH", {m0, m1}, {e0, e1, e2}));
    ASSERT_EQ(attack->Data(0)->target, e0);
    ASSERT_EQ(attack->Data(1)->target, e1);

    e0->SetCondition(ARTEFACT_DEAD);
    m0->actorFlags &= ~ACTOR_FIRST_STEP;
    EXPECT_EQ(attack->StepMember(0, 1), STEP_NEXT_TICK);
    EXPECT_EQ(attack->targetCount, 2u);
    for (uint32_t k = 0; k < attack->targetCount; ++k) EXPECT_NE(attack->Target(int32_t(k)), e0);
    EXPECT_EQ(attack->Data(0)->target, e2);
    EXPECT_FLOAT_EQ(attack->Data(0)->aimX, e2->x);
    EXPECT_NE(m0->actorFlags & ACTOR_FIRST_STEP, 0u) << "plans again for the new target";
    for (CAIHuman* h : {e1, e2}) EXPECT_FALSE(h->IsMarked()) << "claims are cleared again";

    e2->SetCondition(ARTEFACT_DEAD);
    EXPECT_EQ(attack->StepMember(0, 1), STEP_NEXT_TICK);
    EXPECT_EQ(attack->targetCount, 1u);
    EXPECT_EQ(attack->Target(0), e1);
    EXPECT_EQ(attack->Data(0)->target, e1) << "shared with member 1";
    EXPECT_EQ(attack->Data(1)->target, e1);
    EXPECT_FALSE(e1->IsMarked());

    e1->SetCondition(ARTEFACT_DEAD);
    attack->Think();
    EXPECT_EQ(attack->targetCount, 0u);
    EXPECT_TRUE(Parked(attack)) << "nobody left to fight";
}

// Members that fight leave the steps to their own opponents: a target that
// falls then is found by the attack's thinking, not by a step.  The fallen
// member leaves, the fallen target goes, the idle member is sent after the
// one left; once that one falls too the attack disbands.
TEST_F(AttackAgents, ThinkingLetsTheFallenGoAndSendsTheIdleAfterWhoIsLeft) {
    CAIHuman* m0 = Swordsman(0, 100.0f, 100.0f);
    CAIHuman* m1 = Swordsman(0, 100.0f, 102.0f);
    CAIHuman* e0 = Swordsman(1, 101.0f, 100.0f, kWest);
    CAIHuman* e1 = Swordsman(1, 101.0f, 102.0f, kWest);
    auto* attack = static_cast<CAIAttack*>(Agent("CAIAttackH", {m0, m1}, {e0, e1}));
    m0->actorFlags &= ~(ACTOR_BUSY | ACTOR_FIRST_STEP);
    CAIActor::ScheduleAt(m0, 0);
    e0->SetCondition(ARTEFACT_DEAD);
    m1->SetCondition(ARTEFACT_DEAD);
    attack->Think();
    ASSERT_FALSE(Parked(attack));
    ASSERT_EQ(attack->memberCount, 1u);
    EXPECT_EQ(attack->Member(0), m0);
    EXPECT_EQ(m1->agent, nullptr);
    ASSERT_EQ(attack->targetCount, 1u);
    EXPECT_EQ(attack->Target(0), e1);
    EXPECT_EQ(attack->Data(0)->target, e1);
    EXPECT_NE(m0->actorFlags & ACTOR_BUSY, 0u) << "woken";
    EXPECT_NE(m0->actorFlags & ACTOR_FIRST_STEP, 0u) << "plans again";
    EXPECT_NE(m0->dueTick, 0u);

    e1->SetCondition(ARTEFACT_DEAD);
    attack->Think();
    EXPECT_TRUE(Parked(attack));
    EXPECT_EQ(m0->agent, nullptr);
}

// A member idle while its own target still stands (a fight of its own let
// it go, or it finished where the target was) is sent after it again by
// the attack's thinking once that fight is over; one still fighting is left
// to its opponent.
TEST_F(AttackAgents, ThinkingSendsAnIdleMemberAfterItsLivingTargetAgain) {
    CAIHuman* m0 = Swordsman(0, 100.0f, 100.0f);
    CAIHuman* m1 = Swordsman(0, 100.0f, 102.0f);
    CAIHuman* e0 = Swordsman(1, 110.0f, 100.0f, kWest);
    CAIHuman* e1 = Swordsman(1, 110.0f, 102.0f, kWest);
    CAIHuman* other = Swordsman(1, 99.0f, 103.0f, kEast);
    auto* attack = static_cast<CAIAttack*>(Agent("CAIAttackH", {m0, m1}, {e0, e1}));
    for (CAIHuman* m : {m0, m1}) {
        m->actorFlags &= ~(ACTOR_BUSY | ACTOR_FIRST_STEP);
        CAIActor::ScheduleAt(m, 0);
    }
    m1->SetOpponent(other);
    attack->Think();
    EXPECT_NE(m0->actorFlags & ACTOR_BUSY, 0u) << "woken";
    EXPECT_NE(m0->actorFlags & ACTOR_FIRST_STEP, 0u) << "plans again";
    EXPECT_NE(m0->dueTick, 0u);
    EXPECT_EQ(attack->Data(0)->target, e0) << "the same target";
    EXPECT_EQ(m1->actorFlags & ACTOR_BUSY, 0u) << "still fighting";
    m1->SetOpponent(nullptr);
    attack->Think();
    EXPECT_NE(m1->actorFlags & ACTOR_BUSY, 0u);
}

// A member whose route search came back empty (the target behind a wall)
// is left busy with no route, no request and no tick to wake at: thinking
// sends it to ask again, and leaves a member still waiting for its answer.
TEST_F(AttackAgents, ThinkingSendsAMemberWhoseRouteFailedToAskAgain) {
    CAIHuman* m = Swordsman(0, 100.0f, 100.0f, kEast);
    CAIHuman* waiting = Swordsman(0, 100.0f, 102.0f, kEast);
    CAIHuman* e = Swordsman(1, 95.0f, 100.0f, kEast);
    auto* attack = static_cast<CAIAttack*>(Agent("CAIAttackH", {m, waiting}, {e}));
    ASSERT_EQ(Step(attack, 0), STEP_WAIT);
    ASSERT_EQ(Step(attack, 1), STEP_WAIT);
    ASSERT_NE(m->pathRequest, nullptr);
    // The answer: no route.
    m->SetPath(nullptr, -1);
    for (CAIHuman* h : {m, waiting}) {
        h->actorFlags = (h->actorFlags | ACTOR_BUSY) & ~ACTOR_FIRST_STEP;
        CAIActor::ScheduleAt(h, 0);
    }
    ASSERT_EQ(m->pathRequest, nullptr);
    attack->Think();
    EXPECT_NE(m->actorFlags & ACTOR_FIRST_STEP, 0u) << "plans its way again";
    EXPECT_NE(m->dueTick, 0u) << "woken";
    EXPECT_EQ(waiting->actorFlags & ACTOR_FIRST_STEP, 0u) << "still has a request out";
    EXPECT_EQ(waiting->dueTick, 0u);
}

// Out of sight (behind it), the target is chased: a target that moves less
// than the member's sight from where it was aimed at asks for no new path;
// one that moves farther does.
TEST_F(AttackAgents, AChaserAsksForANewPathOnlyWhenTheTargetMovesBeyondItsSight) {
    CAIHuman* m = Swordsman(0, 100.0f, 100.0f, kEast);
    CAIHuman* e = Swordsman(1, 95.0f, 100.0f, kEast);
    auto* attack = static_cast<CAIAttack*>(Agent("CAIAttackH", {m}, {e}));
    const float sight = m->sightRadius;
    ASSERT_GT(sight, 0.5f);

    EXPECT_EQ(Step(attack, 0), STEP_WAIT);
    ASSERT_NE(m->pathRequest, nullptr);
    EXPECT_FLOAT_EQ(m->pathRequest->toX, 95.0f);

    const float nearX = 95.0f - 0.8f * sight;
    e->x = nearX;
    EXPECT_EQ(Step(attack, 0), STEP_WAIT) << "no path yet to move along";
    EXPECT_FLOAT_EQ(attack->Data(0)->aimX, 95.0f);
    ASSERT_NE(m->pathRequest, nullptr);
    EXPECT_FLOAT_EQ(m->pathRequest->toX, 95.0f);

    const float farX = 95.0f - 1.2f * sight;
    e->x = farX;
    EXPECT_EQ(Step(attack, 0), STEP_WAIT);
    EXPECT_FLOAT_EQ(attack->Data(0)->aimX, farX);
    ASSERT_NE(m->pathRequest, nullptr);
    EXPECT_FLOAT_EQ(m->pathRequest->toX, farX);
}

// Nothing removes a vehicle attack's targets: its members are done at once
// and it thinks on every 2 s until its members are gone.
TEST_F(AttackAgents, AVehicleAttackIsDoneAtOnceAndDisbandsOnlyWithoutMembers) {
    CAIHuman* a = Swordsman(0, 100.0f, 100.0f);
    CAIHuman* b = Swordsman(0, 100.0f, 101.0f);
    CAIHuman* target = Swordsman(1, 104.0f, 100.0f);
    CAIAgent* attack = Agent("CAIAttackV", {a, b}, {target});
    EXPECT_EQ(Step(attack, 0), STEP_DONE);
    EXPECT_EQ(Step(attack, 1), STEP_DONE);
    attack->Think();
    EXPECT_FALSE(Parked(attack));
    EXPECT_EQ(attack->dueTick, ai_kernel.tick + 2 * ai_kernel.ticksPerSecond);
    a->LeaveAgent(attack);
    b->LeaveAgent(attack);
    attack->Think();
    EXPECT_TRUE(Parked(attack));
}

// A member already against the wall (within the margin of the outline) sets
// the building alight on its first step without moving; one farther off
// heads for the wall by the nearest corner.
TEST_F(AttackAgents, AMemberAgainstTheWallBurnsItWithoutMoving) {
    CAIBuilding* hut = Hut(120.0f, 120.0f, 0.5f);
    CAIHuman* near = Swordsman(0, 120.55f, 120.0f);
    CAIHuman* far = Swordsman(0, 125.0f, 120.0f);
    CAIAgent* attack = Agent("CAIAttackBE", {near, far}, {hut});

    EXPECT_EQ(Step(attack, 0), STEP_NEXT_TICK);
    EXPECT_NE(hut->buildingFlags & BUILDING_BURNING, 0u);
    EXPECT_EQ(hut->dueTick, ai_kernel.tick + 1);
    EXPECT_FLOAT_EQ(near->x, 120.55f);
    EXPECT_EQ(near->pathRequest, nullptr);

    // The corner (120.5, 120.5) is met before the equally near (120.5, 119.5);
    // the point lies along its edge downwards by the member's radius.
    EXPECT_EQ(Step(attack, 1), STEP_WAIT);
    ASSERT_NE(far->pathRequest, nullptr);
    EXPECT_NEAR(far->pathRequest->toY, 120.5f - far->radius, 1e-4f);
    EXPECT_LE(far->pathRequest->toX, 120.5f);
    EXPECT_GT(far->pathRequest->toX, 119.5f);
}

TEST_F(AttackAgents, ABurningBuildingSendsItsAttackersOutToTwiceItsRadius) {
    for (const char* name : {"CAIAttackBE", "CAIAttackBI"}) {
        SCOPED_TRACE(name);
        CAIBuilding* hut = Hut(120.0f, 130.0f, 0.5f);
        CAIHuman* m = Swordsman(0, 126.0f, 130.0f);
        auto* attack = static_cast<CAIAttack*>(Agent(name, {m}, {hut}));
        attack->Think();
        m->actorFlags &= ~ACTOR_FIRST_STEP;
        hut->buildingFlags |= BUILDING_BURNING;
        attack->Think();
        EXPECT_NE(m->actorFlags & ACTOR_FIRST_STEP, 0u) << "told to plan again";
        EXPECT_NE(m->actorFlags & ACTOR_BUSY, 0u) << "woken";
        EXPECT_EQ(Step(attack, 0), STEP_WAIT);
        ASSERT_NE(m->pathRequest, nullptr);
        const float dx = m->pathRequest->toX - hut->x, dy = m->pathRequest->toY - hut->y;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 2.0f * hut->radius, 0.05f);
    }
}

// Without floor tiles there is no floor to storm, and without an outline no
// wall to reach: the member is done.
TEST_F(AttackAgents, ABuildingWithoutTheNeededGeometryLeavesTheMemberDone) {
    CAIBuilding* bare = Hut(140.0f, 140.0f, 0.5f);
    bare->outline = nullptr;
    bare->outlineCount = 0;
    for (const char* name : {"CAIAttackBI", "CAIRaidBI", "CAIAttackBE"}) {
        CAIHuman* m = Swordsman(0, 145.0f, 140.0f);
        CAIAgent* attack = Agent(name, {m}, {bare});
        EXPECT_EQ(Step(attack, 0), STEP_DONE) << name;
        EXPECT_EQ(bare->buildingFlags & BUILDING_BURNING, 0u) << name;
    }
}

TEST_F(AttackAgents, LeavingAModelGoesToTwiceItsRadiusAndThinksNoMore) {
    CAIBuilding* hut = Hut(150.0f, 150.0f, 0.5f);
    CAIHuman* m = Swordsman(0, 150.9f, 150.0f);
    CAIAgent* leave = Agent("CAILeaveModel", {m}, {hut});
    EXPECT_EQ(Step(leave, 0), STEP_WAIT);
    ASSERT_NE(m->pathRequest, nullptr);
    const float dx = m->pathRequest->toX - hut->x, dy = m->pathRequest->toY - hut->y;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 2.0f * hut->radius, 0.05f);
    EXPECT_EQ(Step(leave, 0), STEP_WAIT) << "no path yet";
    leave->Think();
    EXPECT_EQ(leave->dueTick, 0u);
    EXPECT_FALSE(Parked(leave));
}

}  // namespace
