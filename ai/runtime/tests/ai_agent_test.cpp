// Agents: members and targets with their data, retiring and parking, the
// done bookkeeping, the sorts and the centres, letting members go.
#include <gtest/gtest.h>

#include <vector>

#include "ai/runtime/ai_agent.h"
#include "ai/runtime/tests/ai_order_fixture.h"
#include "testsupport/test_env.h"

using namespace aitest;

namespace {

// Owns no agent or soldier itself; it only remembers the soldiers that Filled made, so a test can
// still reach one after it has left its agent.
struct AgentWorld : OrderWorld {
    // An agent with room for n members and m targets, filled with n soldiers
    // at x = xs[i] (all at y = 0 when xs is shorter).
    CWalkAgent* Filled(uint32_t n, uint32_t m = 0, const std::vector<float>& xs = {}) {
        auto* g = new CWalkAgent();
        g->AllocateMembers(n, m);
        for (uint32_t i = 0; i < n; ++i) {
            // A soldier past the end of xs stands at x = i, so without xs the members stand one
            // apart, in joining order.
            CTestSoldier* s = Soldier(0, i < xs.size() ? xs[i] : float(i), 0.0f);
            members.push_back(s);
            s->JoinAgent(g);
        }
        return g;
    }
    // In order of joining over every Filled call and never shortened: after Filled(1) twice, the
    // second agent's soldier is members[1], though its slot in that agent is 0.
    std::vector<CTestSoldier*> members;
};

}  // namespace

TEST(AIAgent, TheBlockHoldsEntriesThenDataInEntryOrder) {
    AgentWorld world;
    auto* g = new CWalkAgent();
    // The data sizes come before AllocateMembers, because that call lays out entries and data in
    // one block and sets each entry's data pointer.
    g->SetMemberDataSize(12);
    g->SetTargetDataSize(20);
    g->AllocateMembers(3, 2);
    EXPECT_EQ(g->memberCapacity, 3u);
    EXPECT_EQ(g->targetCapacity, 2u);
    auto* base = reinterpret_cast<uint8_t*>(g->members);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(g->targets), base + 3 * sizeof(AIMemberEntry));
    uint8_t* data = base + 3 * sizeof(AIMemberEntry) + 2 * sizeof(AITargetEntry);
    // Each data block keeps the heap's 8-byte alignment: 12 takes 16, 20 takes 24.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g->members[i].data, data + 16 * i);
    // Target data follows that of all three members: 3 * 16 = 48 bytes in, then 24 apart, so the
    // two blocks start at 48 and 72.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(g->targets[i].data, data + 3 * 16 + 24 * i);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g->members[i].entryFlags, 0u);
        for (int b = 0; b < 12; ++b) EXPECT_EQ(static_cast<uint8_t*>(g->members[i].data)[b], 0);
    }

    // Without a data size an entry still has its room, but its data pointer is null.
    auto* bare = new CWalkAgent();
    bare->AllocateMembers(2, 1);
    EXPECT_EQ(bare->members[1].data, nullptr);
    EXPECT_EQ(bare->targets[0].data, nullptr);
}

TEST(AIAgent, AddingPastTheRoomIsFatalAndNamesTheClass) {
    AgentWorld world;
    CWalkAgent* g = world.Filled(2, 1);
    EXPECT_FATAL(g->AddMember(world.Soldier(0, 0, 0)), "CWalkAgent");
    // Filled takes up both member places and leaves the single target place free, so this first
    // target fits and only the next one is fatal.
    g->AddTarget(world.Soldier(1, 0, 0));
    EXPECT_FATAL(g->AddTarget(world.Soldier(1, 0, 0)), "CWalkAgent");
    // The refused additions must leave the counts as they were, or later loops would run past the
    // entries.
    EXPECT_EQ(g->memberCount, 2u);
    EXPECT_EQ(g->targetCount, 1u);
}

TEST(AIAgent, JoiningCountsActiveAndPendingMembersAndRemovalSwapsTheLastIn) {
    AgentWorld world;
    CWalkAgent* g = world.Filled(3);
    EXPECT_EQ(g->activeCount, 3);
    EXPECT_EQ(g->pendingCount, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g->members[i].entryFlags, MEMBER_JOINED);
    // Removal doesn't keep the order: slots 0, 1, 2 become soldiers 2, 1. The moved soldier's
    // memberIndex must follow, as it is how the soldier finds its own entry.
    world.members[0]->LeaveAgent(g);
    EXPECT_EQ(g->memberCount, 2u);
    EXPECT_EQ(g->Member(0), world.members[2]);
    EXPECT_EQ(world.members[2]->memberIndex, 0);
    EXPECT_EQ(world.members[0]->agent, nullptr);
    EXPECT_EQ(g->activeCount, 2);
    EXPECT_EQ(g->pendingCount, 2);
}

TEST(AIAgent, OneMadeBeforeTheFirstTickThinksAtTheFirstOneThatCanBeNamed) {
    AgentWorld world;
    ASSERT_EQ(ai_kernel.tick, 0xFFFFFFFFu);  // the clock before the battle's first tick
    auto* g = new CWalkAgent();
    // One past 0xFFFFFFFF wraps to 0 in 32 bits, yet the agent is due at 1, the same tick as one
    // made during tick 0.
    EXPECT_EQ(g->dueTick, 1u);
    ai_Tick();  // tick 0
    auto* h = new CWalkAgent();
    EXPECT_EQ(h->dueTick, 1u);
}

TEST(AIAgent, TheLastMemberLeavingRetiresAnActiveAgentButNotAParkedOne) {
    AgentWorld world;
    ai_Tick();  // tick 0
    CWalkAgent* g = world.Filled(1);
    world.members[0]->LeaveAgent(g);
    EXPECT_EQ(g->State(), AGENT_RETIRING);
    // An agent left empty is given the next tick, 0 + 1 = 1, to finish on.
    EXPECT_EQ(g->dueTick, 1u);

    CWalkAgent* parked = world.Filled(1);
    // Putting the agent at kAINever parks it before its last member leaves; the leaving must not
    // bring it back onto the wheel.
    CAIAgent::ScheduleAt(parked, kAINever);
    world.members[1]->LeaveAgent(parked);
    EXPECT_EQ(parked->State(), AGENT_PARKED);
    EXPECT_EQ(parked->dueTick, kAINever);
}

TEST(AIAgent, MemberDoneTwiceCountsOnceAndStartMakesEveryMemberPendingAgain) {
    AgentWorld world;
    CWalkAgent* g = world.Filled(3);
    g->MemberDone(1);
    // The done flag set by the first call guards the count: 3 falls to 2 and the repeat leaves it
    // there. Counting twice would let the agent think that everyone had finished too early.
    g->MemberDone(1);
    EXPECT_EQ(g->pendingCount, 2);
    EXPECT_EQ(g->members[1].entryFlags, MEMBER_JOINED | MEMBER_DONE);
    // A done member leaving is not pending any more.
    world.members[1]->LeaveAgent(g);
    // The leaver was already taken off the count when it was done; taking it off again here would
    // give 1 with two members still at work.
    EXPECT_EQ(g->pendingCount, 2);
    g->Start();
    EXPECT_EQ(g->pendingCount, 2);
    for (uint32_t i = 0; i < g->memberCount; ++i) EXPECT_EQ(g->members[i].entryFlags & MEMBER_DONE, 0u);
}

TEST(AIAgent, ScheduleAtAPastTickGivesTheNextTick) {
    AgentWorld world;
    // The clock starts one before tick 0, so ten ticks are 0 to 9.
    world.Ticks(10);  // tick 9
    auto* g = new CWalkAgent();
    CAIAgent::ScheduleAt(g, 3);
    EXPECT_EQ(g->dueTick, 10u);
    EXPECT_EQ(ai_kernel.agentBuckets[10], g);
    // The current tick counts as past too: asking for 9 during tick 9 gives 10.
    CAIAgent::ScheduleAt(g, 9);
    EXPECT_EQ(g->dueTick, 10u);
}

TEST(AIAgent, SortMembersAlongIsStableAndTellsEachMemberItsSlot) {
    AgentWorld world;
    const float origin[2] = {0.0f, 0.0f};
    // Three pairs at equal x: each pair keeps its order.
    CWalkAgent* g = world.Filled(6, 0, {3, 1, 2, 1, 3, 2});
    std::vector<CAIActor*> before(6);
    for (int i = 0; i < 6; ++i) before[size_t(i)] = g->Member(i);
    // With the origin at zero and direction (1, 0), the sort key is simply x.
    g->SortMembersAlong(origin, 1.0f, 0.0f);
    // Entries are old slots: x = 1 stood in slots 1 and 3, x = 2 in 2 and 5, x = 3 in 0 and 4.
    const std::vector<int> expected = {1, 3, 2, 5, 0, 4};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(g->Member(i), before[size_t(expected[size_t(i)])]) << "slot " << i;
        EXPECT_EQ(g->Member(i)->memberIndex, i);
    }
    // Across (1, 0) is by y, all equal: nothing moves.
    g->SortMembersAcross(origin, 1.0f, 0.0f);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(g->Member(i), before[size_t(expected[size_t(i)])]);
}

TEST(AIAgent, SortMembersAlongHolds400Members) {
    AgentWorld world;
    std::vector<float> xs;
    // 37 shares no factor with 50, so each run of 50 soldiers takes every x from 0 to 49 once, in
    // a scattered order (0, 37, 24, 11, ...); 400 / 50 gives the 8.
    for (int i = 0; i < 400; ++i) xs.push_back(float((i * 37) % 50));  // 8 members at each x
    CWalkAgent* g = world.Filled(400, 0, xs);
    const float origin[2] = {0.0f, 0.0f};
    g->SortMembersAlong(origin, 1.0f, 0.0f);
    for (int i = 0; i < 400; ++i) {
        EXPECT_EQ(g->Member(i)->memberIndex, i);
        if (i > 0) {
            ASSERT_LE(g->Member(i - 1)->x, g->Member(i)->x);
        }
    }
    // Stability over the 400: members at equal x keep their joining order.
    for (int i = 1; i < 400; ++i) {
        const CAIActor* a = g->Member(i - 1);
        const CAIActor* b = g->Member(i);
        if (a->x != b->x) continue;
        // world.members is untouched by the sort, so the place found there is the joining order
        // that ties must keep.
        auto pos = [&](const CAIActor* m) {
            for (size_t k = 0; k < world.members.size(); ++k)
                if (world.members[k] == m) return k;
            return world.members.size();
        };
        EXPECT_LT(pos(a), pos(b));
    }
}

TEST(AIAgent, TargetsSortAcrossAndCentresAreMeansOrZero) {
    AgentWorld world;
    auto* g = new CWalkAgent();
    float centre[2] = {7.0f, 7.0f};
    // The centre starts at 7 to show that an agent without members writes zeros, rather than
    // dividing by its count or leaving the array alone.
    g->MemberCentre(centre);
    EXPECT_EQ(centre[0], 0.0f);
    EXPECT_EQ(centre[1], 0.0f);
    g->AllocateMembers(0, 3);
    CTestSoldier* t[3] = {world.Soldier(1, 0, 5), world.Soldier(1, 2, -1), world.Soldier(1, 4, 2)};
    for (CTestSoldier* s : t) g->AddTarget(s);
    g->TargetCentre(centre);
    // The means are (0 + 2 + 4) / 3 = 2 and (5 - 1 + 2) / 3 = 2.
    EXPECT_FLOAT_EQ(centre[0], 2.0f);
    EXPECT_FLOAT_EQ(centre[1], 2.0f);
    // Across direction (1, 0) from the origin is y.
    const float origin[2] = {0.0f, 0.0f};
    g->SortTargetsAcross(origin, 1.0f, 0.0f);
    // By y the targets run -1, 2, 5, which are t[1], t[2], t[0].
    EXPECT_EQ(g->Target(0), t[1]);
    EXPECT_EQ(g->Target(1), t[2]);
    EXPECT_EQ(g->Target(2), t[0]);
    g->MarkTargets();
    for (CTestSoldier* s : t) EXPECT_TRUE(s->IsMarked());
    g->UnmarkTargets();
    for (CTestSoldier* s : t) EXPECT_FALSE(s->IsMarked());
}

TEST(AIAgent, DisbandLetsEveryMemberGoEvenOneThatItsClassKeeps) {
    AgentWorld world;
    CWalkAgent* g = world.Filled(3);
    world.members[1]->keep = true;
    g->Disband();
    EXPECT_EQ(g->memberCount, 0u);
    EXPECT_EQ(g->State(), AGENT_PARKED);
    EXPECT_EQ(ai_kernel.parkedAgents, g);
    for (CTestSoldier* s : world.members) EXPECT_EQ(s->agent, nullptr);
    EXPECT_EQ(g->activeCount, 0);
    world.Ticks(1);  // no sequencer refers to it: destroyed
    EXPECT_EQ(ai_kernel.agentCount, 0u);
}

TEST(AIAgent, ADestroyedAgentLetsItsMembersGo) {
    AgentWorld world;
    CWalkAgent* g = world.Filled(2);
    // The destructor has to clear each member's agent pointer and flags, or the soldiers' next
    // updates would step through freed memory.
    delete g;
    for (CTestSoldier* s : world.members) {
        EXPECT_EQ(s->agent, nullptr);
        EXPECT_EQ(s->actorFlags & (ACTOR_BUSY | ACTOR_JOINED), 0u);
    }
    world.Ticks(40);  // the round robin updates them: no agent to step
}
