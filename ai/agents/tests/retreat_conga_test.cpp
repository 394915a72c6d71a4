// The conga line: whom it takes in, when it stops taking, and the file
// that follows its wandering leader.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/agents/agent_mechanics.h"
#include "ai/agents/ai_retreat.h"
#include "ai/agents/tests/retreat_world.h"

namespace {

using Conga = RetreatField;

// Only an idle person of the leader's side within 4.0 of the last in line
// is taken, the nearest first; a think comes every 10 ticks.
TEST_F(Conga, TakesTheNearestIdlePersonOfItsSideNearTheLastInLine) {
    auto* conga = Agent<CAIConga>();
    EXPECT_EQ(conga->memberCapacity, kCongaLength);
    EXPECT_EQ(conga->targetCapacity, 0u);
    CAIHuman* leader = Person(0, 100.0f, 100.0f);
    CAIHuman* last = Person(0, 100.0f, 101.0f);
    Join(conga, {leader, last});
    // Round the last in line (100, 101):
    Person(1, 100.5f, 101.0f, true);                     // an enemy, nearest of all
    Person(0, 99.0f, 101.0f);                            // own side but busy
    CAIHuman* near = Person(0, 102.5f, 101.0f, true);    // own side, idle, 2.5 off
    CAIHuman* second = Person(0, 100.0f, 104.0f, true);  // idle, 3.0 off
    Person(0, 100.0f, 96.8f, true);                      // idle, 3.2 off the leader but 4.2 off the last
    CAIHuman* farther = Person(0, 105.5f, 101.0f, true);  // idle, beyond reach of the last

    conga->Think();
    ASSERT_EQ(conga->memberCount, 3u);
    EXPECT_EQ(conga->Member(2), near);
    EXPECT_EQ(conga->dueTick, ai_kernel.tick + 10);

    // The next recruit is sought round the new last in line: 3.0 beats 3.9.
    conga->Think();
    ASSERT_EQ(conga->memberCount, 4u);
    EXPECT_EQ(conga->Member(3), farther);
    conga->Think();
    EXPECT_EQ(conga->memberCount, 4u) << "nobody else is near the last";
    EXPECT_EQ(second->agent, nullptr);
}

// A full line stays on as an agent its members use, but off the wheel; so
// does a line that has lost one of its people.
TEST_F(Conga, StopsTakingPeopleWhenFullOrBroken) {
    auto* full = Agent<CAIConga>();
    for (uint32_t i = 0; i < kCongaLength; ++i) Join(full, {Person(0, 100.0f + 0.2f * float(i), 100.0f)});
    CAIHuman* idle = Person(0, 106.5f, 100.5f, true);
    full->Think();
    EXPECT_EQ(full->memberCount, kCongaLength);
    EXPECT_EQ(idle->agent, nullptr);
    EXPECT_EQ(full->dueTick, 0u);
    EXPECT_EQ(full->State(), AGENT_ACTIVE);

    auto* broken = Agent<CAIConga>();
    CAIHuman* people[3] = {Person(0, 120.0f, 120.0f), Person(0, 120.0f, 120.3f), Person(0, 120.0f, 120.6f)};
    Join(broken, {people[0], people[1], people[2]});
    broken->Think();
    people[1]->LeaveAgent(broken);
    ASSERT_EQ(broken->memberCount, 2u);
    CAIHuman* candidate = Person(0, 120.5f, 120.6f, true);
    broken->Think();
    EXPECT_EQ(candidate->agent, nullptr);
    EXPECT_EQ(broken->dueTick, 0u);
    broken->Think();
    EXPECT_EQ(candidate->agent, nullptr) << "it stays broken";

    auto* empty = Agent<CAIConga>();
    empty->Think();
    EXPECT_EQ(empty->State(), AGENT_PARKED);
}

// Left to run, the leader wanders off and the others keep in file behind.
TEST_F(Conga, FollowsTheLeaderInFile) {
    auto* conga = Agent<CAIConga>();
    CAIHuman* people[5];
    for (int i = 0; i < 5; ++i) people[i] = Person(0, 100.0f - 0.3f * float(i), 100.0f);
    for (CAIHuman* h : people) Join(conga, {h});
    conga->Start();
    battle->Run(20 * 20);
    EXPECT_GT(std::hypot(people[0]->x - 100.0f, people[0]->y - 100.0f), 2.0f) << "the leader walks on";
    for (int i = 1; i < 5; ++i) {
        const float gap = std::hypot(people[i]->x - people[i - 1]->x, people[i]->y - people[i - 1]->y);
        EXPECT_LT(gap, 0.6f) << i;
        EXPECT_EQ(people[i]->agent, conga);
    }
}

}  // namespace
