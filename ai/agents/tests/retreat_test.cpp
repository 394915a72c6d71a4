// The retreat and the loose order: where they send their members, who
// arrives, who leaves the field at the play circle's edge; the kipper's
// removals.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/agents/agent_mechanics.h"
#include "ai/agents/ai_retreat.h"
#include "ai/agents/tests/retreat_world.h"
#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_map.h"

namespace {

using Retreat = RetreatField;

float Distance(const CAIArtefact* a, float x, float y) { return std::hypot(a->x - x, a->y - y); }

// Both orders read a point of -1 as "where the members stand"; only the
// retreat makes the census count again.
TEST_F(Retreat, DestinationsGatherAtTheMembersMeanForMinusOne) {
    const struct {
        float x, y;
        bool mean;
    } cases[] = {{-1.0f, -1.0f, true}, {-1.0f, 90.0f, true}, {90.0f, -1.0f, true}, {90.0f, 95.0f, false}};
    auto check = [&](auto* agent, bool marksCensus) {
        Join(agent, {Person(0, 100.0f, 100.0f), Person(0, 102.0f, 101.0f), Person(0, 104.0f, 105.0f),
                     Person(0, 106.0f, 102.0f)});
        for (const auto& c : cases) {
            gAiWorldChanged = 0;
            agent->SetDestination(c.x, c.y, 1024);
            EXPECT_FLOAT_EQ(agent->destinationX, c.mean ? 103.0f : c.x) << c.x << "," << c.y;
            EXPECT_FLOAT_EQ(agent->destinationY, c.mean ? 102.0f : c.y) << c.x << "," << c.y;
            EXPECT_EQ(agent->destinationFacing, 1024);
            EXPECT_FLOAT_EQ(agent->scatterRadius, 2.0f * 0.032f * 6.0f);
            EXPECT_EQ(gAiWorldChanged, marksCensus ? 1 : 0);
        }
    };
    check(Agent<CAIRetreat>(4), true);
    check(Agent<CAILoose>(4), false);
}

// The destroy goal's retreat is never given a destination: its members
// run for the map's corner at (0, 0) and leave the field on the way.
TEST_F(Retreat, WithoutADestinationHeadsForTheOriginAndLeavesAtTheEdge) {
    auto* retreat = Agent<CAIRetreat>(2);
    CAIHuman* a = Person(0, 40.0f, 40.0f);
    CAIHuman* b = Person(0, 41.0f, 40.5f);
    Join(retreat, {a, b});
    retreat->Start();
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(retreat->StepMember(i, 0), STEP_WAIT);
        const std::vector<float> goal = Goal(retreat->Member(i));
        ASSERT_EQ(goal.size(), 2u) << "a route was asked for";
        EXPECT_LT(std::hypot(goal[0], goal[1]), 1.0f);
    }
    const AIMapCircle& play = gAiMapCircles[4];
    for (int t = 0; t < 60 * 20 && (a->Condition() == ARTEFACT_ALIVE || b->Condition() == ARTEFACT_ALIVE); ++t)
        battle->Tick();
    for (const CAIHuman* h : {a, b}) {
        EXPECT_NE(h->Condition(), ARTEFACT_ALIVE);
        EXPECT_TRUE(h->humanFlags & HUMAN_LEFT_BATTLE);
        EXPECT_GE(Distance(h, play.x, play.y), play.radius) << "left at the edge, not before";
        EXPECT_LT(Distance(h, play.x, play.y), play.radius + 0.5f) << "nor long after";
        const std::vector<uint32_t> played = Actions(h);
        ASSERT_FALSE(played.empty());
        EXPECT_GE(played.back(), kRetreatLeaveAction);
        EXPECT_LE(played.back(), kRetreatLeaveAction + 2);
    }
}

// Each of the three ways off the field is played, and nothing but those.
TEST_F(Retreat, LeavesTheFieldOneOfThreeWays) {
    std::vector<int> seen(3, 0);
    auto* retreat = Agent<CAIRetreat>(24);
    for (int i = 0; i < 24; ++i) {
        CAIHuman* h = Person(0, 100.0f + 0.3f * float(i), 100.0f);
        Join(retreat, {h});
    }
    retreat->SetDestination(110.0f, 110.0f, 0x7FFF);
    // The field shrinks under their feet.
    gAiMapCircles[4] = AIMapCircle{128.0f, 128.0f, 5.0f};
    for (int32_t i = 0; i < 24; ++i) {
        CAIActor* m = retreat->Member(i);
        EXPECT_EQ(retreat->StepMember(i, 1), STEP_CARRY_ON);
        const std::vector<uint32_t> played = Actions(m);
        ASSERT_EQ(played.size(), 1u);
        ASSERT_GE(played[0], kRetreatLeaveAction);
        ASSERT_LE(played[0], kRetreatLeaveAction + 2);
        seen[played[0] - kRetreatLeaveAction] += 1;
        EXPECT_NE(m->Condition(), ARTEFACT_ALIVE);
    }
    for (int k = 0; k < 3; ++k) EXPECT_GT(seen[k], 0) << k;
}

// Members that get within the scatter radius are finished for the agent
// and go to sleep; those short of it keep going.
TEST_F(Retreat, MembersThatArriveAreFinished) {
    auto* retreat = Agent<CAIRetreat>(3);
    CAIHuman* people[3] = {Person(0, 100.0f, 100.0f), Person(0, 100.0f, 100.5f), Person(0, 100.5f, 100.0f)};
    Join(retreat, {people[0], people[1], people[2]});
    retreat->SetDestination(104.0f, 103.0f, 0);
    retreat->Start();
    for (int t = 0; t < 30 * 20 && retreat->pendingCount > 0; ++t) battle->Tick();
    EXPECT_EQ(retreat->pendingCount, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(retreat->members[i].entryFlags & MEMBER_DONE) << i;
        EXPECT_LE(Distance(people[i], 104.0f, 103.0f), retreat->scatterRadius + 0.016f + 1e-4f) << i;
        EXPECT_FALSE(people[i]->actorFlags & ACTOR_BUSY) << i;
        EXPECT_EQ(people[i]->Condition(), ARTEFACT_ALIVE);
    }
    EXPECT_EQ(retreat->State(), AGENT_ACTIVE) << "a retreat with members does not disband";
}

// A loose order's member already at the destination asks for a short
// step on the spot each time it plans; one away from it goes there.
TEST_F(Retreat, LooseMembersAtTheDestinationMillAboutInShortSteps) {
    auto* loose = Agent<CAILoose>(2);
    CAIHuman* there = Person(0, 100.0f, 100.0f);
    CAIHuman* away = Person(0, 106.0f, 100.0f);
    Join(loose, {there, away});
    loose->SetDestination(100.0f, 100.0f, 0x7FFF);
    for (int round = 0; round < 4; ++round) {
        EXPECT_EQ(loose->StepMember(0, 0), STEP_WAIT);
        const std::vector<float> goal = Goal(there);
        ASSERT_EQ(goal.size(), 2u);
        EXPECT_NEAR(std::hypot(goal[0] - 100.0f, goal[1] - 100.0f), 0.128f, 2e-3f) << round;
    }
    EXPECT_EQ(loose->StepMember(1, 0), STEP_WAIT);
    const std::vector<float> goal = Goal(away);
    ASSERT_EQ(goal.size(), 2u);
    EXPECT_LE(std::hypot(goal[0] - 100.0f, goal[1] - 100.0f), loose->scatterRadius + 1e-4f);
    // Arrived, a loose crowd neither leaves the field nor disbands.
    for (int t = 0; t < 20 * 20; ++t) battle->Tick();
    EXPECT_EQ(away->Condition(), ARTEFACT_ALIVE);
    EXPECT_LE(Distance(away, 100.0f, 100.0f), loose->scatterRadius + 0.5f);
    EXPECT_NE(loose->State(), AGENT_PARKED);
}

// The kipper takes its humans out at once and leaves anything else be.
TEST_F(Retreat, KipperRemovesHumansAndLeavesOthersAlone) {
    auto* kipper = Agent<CAIHairyKipper>(2);
    CAIHuman* h = Person(0, 100.0f, 100.0f);
    Join(kipper, {h});
    CAIBuilding* hut = Building(110.0f, 110.0f, 1);
    const int32_t slot = kipper->AddMember(hut);
    CAIActor::SetAgent(hut, kipper, slot);

    EXPECT_EQ(kipper->StepMember(0, 0), STEP_CARRY_ON);
    EXPECT_NE(h->Condition(), ARTEFACT_ALIVE);
    EXPECT_EQ(Actions(h), std::vector<uint32_t>{kKipperLeaveAction});
    EXPECT_FALSE(h->humanFlags & HUMAN_LEFT_BATTLE) << "only the retreat marks who left the field";

    const float strength = hut->health;
    EXPECT_EQ(kipper->StepMember(slot, 0), STEP_DONE);
    EXPECT_EQ(hut->Condition(), ARTEFACT_ALIVE);
    EXPECT_FLOAT_EQ(hut->health, strength);

    // With members it only stops thinking; without, it disbands.
    kipper->Think();
    EXPECT_EQ(kipper->dueTick, 0u);
    EXPECT_EQ(kipper->State(), AGENT_ACTIVE);
    auto* empty = Agent<CAIHairyKipper>(1);
    empty->Think();
    EXPECT_EQ(empty->State(), AGENT_PARKED);
}

}  // namespace
