// Orders: immediate rounds through the player's class choice, queued
// commands through sequencers, and a battle of two players carrying both to
// their end.
#include <gtest/gtest.h>

#include <vector>

#include "ai/runtime/ai_settings.h"
#include "ai/runtime/tests/ai_order_fixture.h"
#include "testsupport/test_env.h"

using namespace aitest;

namespace {

// The world each order test builds: two players whose class choice the test controls, with the
// crew calls installed. The base and the crews member are set up before this constructor's body,
// so the test classes are registered and the step log is empty by the time the first tick runs.
struct Orders : OrderWorld {
    Orders() {
        // The due ticks expected below are multiples of this rate, the factor 20 in them.
        ai_SetTicksPerSecond(20);
        ai_Tick();  // tick 0: orders come while the battle runs
        // The order of creation matters: the tests use me as player 0 and other as player 1 when
        // they give soldiers an owner.
        me = new CTestPlayer();
        other = new CTestPlayer();
    }
    // n soldiers of player 0 in a row at y, put in the player's selection.
    std::vector<CTestSoldier*> Squad(int n, float y = 0.0f) {
        // Only makes the soldiers, at x = 0, 1, ... n - 1; Order is what adds them to a selection.
        std::vector<CTestSoldier*> squad;
        for (int i = 0; i < n; ++i) squad.push_back(Soldier(0, float(i), y));
        return squad;
    }
    // Fills in player 0's order without issuing it; the test calls IssueOrder next. The tests pass
    // mode 0 for an order carried out at once and mode 1 for a queued one. The reset comes first
    // so that members and targets of an earlier order don't mix with the new ones.
    void Order(int32_t mode, const std::vector<CTestSoldier*>& squad, float x, float y,
               const std::vector<CAIArtefact*>& targets = {}) {
        me->ResetOrder(mode);
        for (CTestSoldier* s : squad) me->selection->Add(s);
        for (CAIArtefact* t : targets) me->orderTargets->Add(t);
        me->SetOrderPoint(x, y, 0x7FFF);
    }
    CTestPlayer* me;
    CTestPlayer* other;
    CrewCalls crews;
};

}  // namespace

// ---- Sequencers ------------------------------------------------------------------------

TEST(AISequencer, TwoDueAtOneTickStepLastScheduledFirst) {
    Orders world;
    auto* first = new CAISequencer();
    auto* second = new CAISequencer();
    first->SetPlayer(0);
    second->SetPlayer(0);
    CAISequencer::ScheduleAt(first, 5);
    // A newcomer goes ahead of those due at the same tick, so the list now runs second, first. The
    // later ones sort behind them by due tick.
    CAISequencer::ScheduleAt(second, 5);
    auto* later = new CAISequencer();
    CAISequencer::ScheduleAt(later, 6);
    // Has no tick to come due at, so it stays at the tail and must be the one survivor at the end
    // of the test.
    CAISequencer::ScheduleAt(new CAISequencer(), kSequencerWaiting);
    EXPECT_EQ(ai_kernel.activeSequencers, second);
    EXPECT_EQ(second->next, first);
    EXPECT_EQ(first->next, later);
    EXPECT_EQ(later->next->dueTick, kSequencerWaiting);
    // Each step asks the player: the order of the choices is the order of the steps.
    std::vector<CTestSoldier*> squad = world.Squad(2);
    first->selection->Reserve(1);
    second->selection->Reserve(1);
    first->selection->Add(squad[0]);
    second->selection->Add(squad[1]);
    // The commands are hung on the sequencers directly, which leaves the due tick of 5 as
    // scheduled.
    for (CAISequencer* s : {first, second}) {
        auto* c = new CAICommand();
        c->agentClass = Orders::Walk();
        s->firstCommand = s->lastCommand = c;
    }
    // The choice is still counted but answers no class, so each command is dropped without making
    // an agent.
    world.me->refuseAll = true;
    world.Ticks(5);  // through tick 5
    EXPECT_EQ(world.me->choices, 2);
    EXPECT_EQ(first->firstCommand, nullptr);
    // A dropped command leaves the sequencer due: it ends at the next tick,
    // with the later one.
    EXPECT_EQ(ai_kernel.activeSequencers, second);
    // Tick 6: the two emptied sequencers and the later one, which never had a command, all end.
    ai_Tick();
    ASSERT_NE(ai_kernel.activeSequencers, nullptr);
    EXPECT_EQ(ai_kernel.activeSequencers->dueTick, kSequencerWaiting);
    EXPECT_EQ(ai_kernel.activeSequencers->next, nullptr);
}

TEST(AISequencer, ParksWhileMembersArePendingAndStepsOneTickAfterTheLastIsDone) {
    Orders world;
    std::vector<CTestSoldier*> squad = world.Squad(4);
    world.Order(1, squad, 0.0f, 10.0f);
    world.me->IssueOrder(Orders::Walk());
    CAISequencer* s = ai_kernel.activeSequencers;
    ASSERT_NE(s, nullptr);
    ai_Tick();  // tick 1: the command is issued
    CAIAgent* g = s->agent;
    ASSERT_NE(g, nullptr);
    // While members are pending the sequencer is parked far ahead: at tick 1 that is 1 + 1 + 28800
    // * 20 = 576002.
    EXPECT_EQ(s->dueTick, 2u + 28800u * 20u);
    // Each member walks a unit a step; the one farthest from the point is
    // the last to be done.
    uint32_t lastDone = 0;
    bool oneDone = false;
    // The tick limit keeps a walk that never ends from hanging the test; lastDone then stays 0 and
    // the assertion after the loop fails.
    while (g->pendingCount > 0 && ai_kernel.tick < 100) {
        const int32_t before = g->pendingCount;
        ai_Tick();
        // Needs a tick on which exactly one member finishes. Soldier 0 is 10 from the point and is
        // done on its 10th step; the others are 10.05 to 10.44 away and need 11, so the pending
        // count goes 4, 3, 0.
        if (before == 4 && g->pendingCount == 3) {
            oneDone = true;
            // The wait shrinks as members finish: 576000 * 9 / 16 = 324000 ticks past the next
            // one. With three of four still pending, 9/16 is the square of 3/4.
            EXPECT_EQ(s->dueTick, ai_kernel.tick + 1 + 9u * 28800u * 20u / 16u);
        }
        if (g->pendingCount == 0) lastDone = ai_kernel.tick;
    }
    EXPECT_TRUE(oneDone);
    ASSERT_NE(lastDone, 0u);
    // The last member to finish pulls the parked sequencer forward to the very next tick.
    EXPECT_EQ(s->dueTick, lastDone + 1);
    ai_Tick();  // the step: no command left, the sequencer ends
    EXPECT_EQ(ai_kernel.activeSequencers, nullptr);
    EXPECT_EQ(ai_kernel.deletedSequencers, nullptr);
    // The agent outlives its sequencer, so the ending sequencer has to drop both its link and its
    // reference.
    EXPECT_EQ(g->sequencer, nullptr);
    EXPECT_EQ(g->sequencerRefs, 0);
}

TEST(AISequencer, AnAgentThatLostEveryMemberEndsTheQueue) {
    Orders world;
    std::vector<CTestSoldier*> squad = world.Squad(2);
    world.Order(1, squad, 50.0f, 0.0f);
    world.me->IssueOrder(Orders::Walk());
    // Issuing a queued order leaves the selection and the point in place, so a second call queues
    // the same walk again on the same sequencer.
    world.me->IssueOrder(Orders::Walk());
    CAISequencer* s = ai_kernel.activeSequencers;
    ai_Tick();
    CAIAgent* g = s->agent;
    ASSERT_NE(g, nullptr);
    ASSERT_NE(s->firstCommand, nullptr);
    // Goes through the squad and not the agent's own member list, which shrinks with each
    // departure.
    for (CTestSoldier* m : squad) m->LeaveAgent(g);
    // Losing the last member wakes the parked sequencer just as finishing would, but the step then
    // ends the queue and doesn't issue the next command.
    EXPECT_EQ(s->dueTick, ai_kernel.tick + 1);
    ai_Tick();
    EXPECT_EQ(ai_kernel.activeSequencers, nullptr);
    EXPECT_EQ(ai_kernel.deletedSequencers, nullptr);
    EXPECT_EQ(g->sequencerRefs, 0);
    EXPECT_EQ(world.me->choices, 1);  // the second command was never issued
}

TEST(AISequencer, AKeptSequencerWaitsForCommandsInsteadOfEnding) {
    Orders world;
    auto* s = new CAISequencer();
    s->SetPlayer(0);
    // With a keep count, running out of commands at tick 2 parks the sequencer on the active list;
    // without one it would have ended there.
    s->keepCount = 1;
    CAISequencer::ScheduleAt(s, 2);
    world.Ticks(3);
    EXPECT_EQ(s->dueTick, kSequencerWaiting);
    EXPECT_EQ(ai_kernel.activeSequencers, s);
    auto* c = new CAICommand();
    c->agentClass = Orders::Walk();
    s->selection->Reserve(1);
    // The member goes in before the command, because AddCommand makes the sequencer due at the
    // next tick and that step needs somebody to order.
    s->selection->Add(world.Soldier(0, 0, 0));
    s->AddCommand(c);
    EXPECT_EQ(s->dueTick, ai_kernel.tick + 1);
    ai_Tick();
    EXPECT_NE(s->agent, nullptr);
}

TEST(AISequencer, ALeaderFirstWeighsTheMeanRankOfAQueuedOrder) {
    Orders world;
    std::vector<CTestSoldier*> squad = world.Squad(4);
    squad[0]->state |= kArtefactLeaderBit;
    const float ranks[4] = {5.0f, 1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i) squad[size_t(i)]->rank = ranks[i];
    world.Order(1, squad, 0.0f, 5.0f);
    world.me->IssueOrder(Orders::Walk());
    CAISequencer* s = ai_kernel.activeSequencers;
    ai_Tick();
    ASSERT_NE(s->agent, nullptr);
    // The plain mean of the ranks is (5 + 1 + 1 + 1) / 4 = 2, leader included; averaging it with
    // the leader's own 5 gives 3.5.
    EXPECT_FLOAT_EQ(s->agent->orderFactor, (5.0f + 2.0f) * 0.5f);
    EXPECT_EQ(s->agent->player, 0);
    // The same squad at once: the plain mean.
    world.Order(0, squad, 0.0f, 5.0f);
    CAIAgent* g = world.me->IssueOrder(Orders::Walk());
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->orderFactor, 2.0f);
}

// ---- Orders ----------------------------------------------------------------------------

TEST(AIOrder, AQueuedOrderTwiceMakesOneSequencerAndTheSecondWaitsForTheFirst) {
    Orders world;
    std::vector<CTestSoldier*> squad = world.Squad(3);
    CTestSoldier* target = world.Soldier(1, 9, 9);
    world.Order(1, squad, 0.0f, 6.0f, {target});
    // A queued order answers null because its agent is made only when the sequencer steps.
    EXPECT_EQ(world.me->IssueOrder(Orders::Walk()), nullptr);
    world.Order(1, squad, 0.0f, 0.0f);
    world.me->IssueOrder(Orders::Walk());
    CAISequencer* s = ai_kernel.activeSequencers;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->next, nullptr);
    ASSERT_NE(s->firstCommand, nullptr);
    EXPECT_EQ(s->firstCommand->nextCommand, s->lastCommand);
    // The command keeps its own targets: the second Order has reset the player's list to none, yet
    // the first command still has one.
    EXPECT_EQ(s->firstCommand->commandTargets->count, 1);
    EXPECT_FLOAT_EQ(s->lastCommand->pointY, 0.0f);
    EXPECT_EQ(s->selection->count, 3);

    ai_Tick();
    CAIAgent* first = s->agent;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->targetCount, 1u);
    uint32_t done = 0;
    // Reading s stays valid here because the second command keeps the sequencer alive past the
    // first agent's end.
    while (s->agent == first && ai_kernel.tick < 100) {
        ai_Tick();
        if (!done && first->pendingCount == 0) done = ai_kernel.tick;
    }
    ASSERT_NE(done, 0u);
    EXPECT_EQ(ai_kernel.tick, done + 1);
    EXPECT_EQ(s->agent->memberCount, 3u);
    EXPECT_EQ(world.me->choices, 2);
}

// A first queued order waits for the order the group is carrying out, when
// that order's agent holds the whole group and no sequencer drives it;
// otherwise it starts at the next tick.
TEST(AIOrder, AQueuedOrderWaitsForTheOrderGivenAtOnceThatTheGroupCarriesOut) {
    struct Case {
        const char* what;
        int ordered;       // soldiers of the squad given the order at once
        bool waits;
    };
    const Case cases[] = {
        {"the whole group in the agent", 3, true},
        {"a part of the group in it", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world for each case, so no agent or sequencer of the case before can be picked
        // up.
        Orders world;
        std::vector<CTestSoldier*> squad = world.Squad(3);
        // Takes the first c.ordered soldiers: all three, or soldiers 0 and 1 with soldier 2 left
        // idle.
        world.Order(0, {squad.begin(), squad.begin() + c.ordered}, 0.0f, 6.0f);
        CAIAgent* now = world.me->IssueOrder(Orders::Walk());
        ASSERT_NE(now, nullptr);
        world.Order(1, squad, 6.0f, 6.0f);
        world.me->IssueOrder(Orders::Walk());
        CAISequencer* s = ai_kernel.activeSequencers;
        ASSERT_NE(s, nullptr);
        // To wait, the new sequencer takes the running agent as its own, so that agent's pending
        // members hold it back as they would for a command it had issued itself.
        EXPECT_EQ(s->agent == now, c.waits);
        if (!c.waits) {
            EXPECT_EQ(s->dueTick, ai_kernel.tick + 1);
            continue;
        }
        EXPECT_EQ(now->sequencer, s);
        EXPECT_GT(s->dueTick, ai_kernel.tick + 20 * 3600);
        // The walk given at once runs to its end before the queued one starts.
        uint32_t done = 0;
        while (s->agent == now && ai_kernel.tick < 100) {
            for (CTestSoldier* m : squad) ASSERT_EQ(m->agent, now);
            ai_Tick();
            if (!done && now->pendingCount == 0) done = ai_kernel.tick;
        }
        ASSERT_NE(done, 0u);
        EXPECT_EQ(ai_kernel.tick, done + 1);
        // Both orders end at y = 6, so this holds whether or not the second walk has already taken
        // a step.
        for (CTestSoldier* m : squad) EXPECT_FLOAT_EQ(m->y, 6.0f);
        // From (0, 6) to (6, 6) is six steps, so 20 ticks leave room for the walk and for the
        // sequencer to end.
        world.Ticks(20);
        for (CTestSoldier* m : squad) {
            EXPECT_FLOAT_EQ(m->x, 6.0f);
            EXPECT_FLOAT_EQ(m->y, 6.0f);
        }
        EXPECT_EQ(ai_kernel.activeSequencers, nullptr);
    }
}

TEST(AIOrder, AnImmediateOrderReusesAReusableAgentReplacingItsTargetsAndRestartingIt) {
    Orders world;
    std::vector<CTestSoldier*> squad = world.Squad(3);
    CTestSoldier* oldTarget = world.Soldier(1, 9, 9);
    CTestSoldier* newTarget = world.Soldier(1, 8, 8);
    world.Order(0, squad, 0.0f, 4.0f, {oldTarget});
    CAIAgent* g = world.me->IssueOrder(Orders::Formation());
    ASSERT_NE(g, nullptr);
    // Unlike a queued order, one carried out at once empties the selection, so the squad has to be
    // added again for the next.
    EXPECT_EQ(world.me->selection->count, 0);
    world.Ticks(10);
    EXPECT_EQ(g->pendingCount, 0);
    world.Order(0, squad, 0.0f, 0.0f, {newTarget});
    // The same agent is taken again although its walk is over. No tick runs before the checks
    // below, so all three members are pending anew.
    EXPECT_EQ(world.me->IssueOrder(Orders::Formation()), g);
    EXPECT_EQ(ai_kernel.agentCount, 1u);
    EXPECT_EQ(g->targetCount, 1u);
    EXPECT_EQ(g->Target(0), newTarget);
    EXPECT_EQ(static_cast<CWalkAgent*>(g)->starts, 2);
    EXPECT_EQ(g->pendingCount, 3);
    // Not reusable: a new agent each time.
    world.Order(0, squad, 0.0f, 0.0f);
    CAIAgent* stroll = world.me->IssueOrder(Orders::Stroll());
    EXPECT_NE(stroll, g);
    world.Order(0, squad, 0.0f, 0.0f);
    EXPECT_NE(world.me->IssueOrder(Orders::Stroll()), stroll);
}

TEST(AIOrder, ARefusingMemberLeavesTheSelectionUncounted) {
    Orders world;
    std::vector<CTestSoldier*> squad = world.Squad(3);
    squad[0]->rank = 2.0f;
    squad[1]->rank = 4.0f;
    squad[2]->rank = 9.0f;
    squad[2]->refuse = true;
    world.Order(0, squad, 0.0f, 0.0f);
    CAIAgent* g = world.me->IssueOrder(Orders::Walk());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->memberCapacity, 3u);
    EXPECT_EQ(g->memberCount, 2u);
    // (2 + 4) / 2 = 3; counting the refusing soldier's 9 would give 5. The capacity above is still
    // 3, since room is made before the members are asked to join.
    EXPECT_FLOAT_EQ(g->orderFactor, 3.0f);
    EXPECT_EQ(world.me->selection->count, 0);
    EXPECT_EQ(g->player, 0);
}

TEST(AIOrder, AVehicleCountsItsOwnCrewInTheRoom) {
    Orders world;
    auto* ram = new CTestVehicle();
    ram->owner = 0;
    // The middle occupant belongs to player 1 and must not be counted.
    gCrews[ram] = {world.Soldier(0, 0, 0), world.Soldier(1, 0, 0), world.Soldier(0, 0, 0)};
    std::vector<CTestSoldier*> squad = world.Squad(1);
    world.me->ResetOrder(0);
    world.me->selection->Add(ram);
    world.me->selection->Add(squad[0]);
    CAIAgent* g = world.me->IssueOrder(Orders::Walk());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->memberCapacity, 4u);  // the ram, its two own crew, the soldier
    // The crew only takes up room: the ram and the soldier are the ones that join.
    EXPECT_EQ(g->memberCount, 2u);
    EXPECT_EQ(g->Member(0), squad[0]);  // humans before vehicles
}

TEST(AIOrder, ChoicesThatLeaveMembersOutMakeRoundsAndOneThatLeavesAllOutEndsTheOrder) {
    Orders world;
    std::vector<CTestSoldier*> squad = world.Squad(3);
    world.me->markAllButFirst = true;
    world.Order(0, squad, 0.0f, 0.0f);
    world.me->IssueOrder(Orders::Walk());
    // Each round makes an agent for the first soldier and carries the marked rest into the next:
    // rounds of 3, 2 and 1 members give three choices and three agents.
    EXPECT_EQ(world.me->choices, 3);
    EXPECT_EQ(ai_kernel.agentCount, 3u);
    for (CTestSoldier* s : squad) {
        EXPECT_FALSE(s->IsMarked());
        ASSERT_NE(s->agent, nullptr);
        EXPECT_EQ(s->agent->memberCount, 1u);
    }

    world.me->markAllButFirst = false;
    world.me->markAll = true;
    world.Order(0, world.Squad(2), 0.0f, 0.0f);
    EXPECT_EQ(world.me->IssueOrder(Orders::Walk()), nullptr);
    // Just one more choice: a round that leaves everybody out would otherwise repeat without end.
    // The marks are cleared on this way out too.
    EXPECT_EQ(world.me->choices, 4);
    EXPECT_EQ(ai_kernel.agentCount, 3u);
    EXPECT_FALSE(world.me->selection->AnyMarked());

    // No choice, or nobody alive: nothing happens.
    world.me->markAll = false;
    world.me->refuseAll = true;
    world.Order(0, world.Squad(1), 0.0f, 0.0f);
    EXPECT_EQ(world.me->IssueOrder(Orders::Walk()), nullptr);
    std::vector<CTestSoldier*> dead = world.Squad(1);
    dead[0]->SetCondition(ARTEFACT_DEAD);
    world.Order(1, dead, 0.0f, 0.0f);
    world.me->IssueOrder(Orders::Walk());
    // A queued order with no living member doesn't even make a sequencer.
    EXPECT_EQ(ai_kernel.activeSequencers, nullptr);
    EXPECT_EQ(ai_kernel.agentCount, 3u);
}

// Two players of 20 soldiers each: one marches at once, the other through a
// queue of two marches; every tick step runs its own body to the end.
TEST(AIOrder, TwoPlayersCarryImmediateAndQueuedOrdersToTheirEnd) {
    Orders world;
    std::vector<CTestSoldier*> mine, theirs;
    for (int i = 0; i < 20; ++i) mine.push_back(world.Soldier(0, 10.0f + float(i % 5), 10.0f + float(i / 5)));
    for (int i = 0; i < 20; ++i) theirs.push_back(world.Soldier(1, 40.0f + float(i % 5), 40.0f + float(i / 5)));
    world.Order(0, mine, 20.0f, 20.0f);
    CAIAgent* march = world.me->IssueOrder(Orders::Formation());
    ASSERT_NE(march, nullptr);
    world.other->ResetOrder(1);
    for (CTestSoldier* s : theirs) world.other->selection->Add(s);
    world.other->SetOrderPoint(30.0f, 30.0f, 0x7FFF);
    world.other->IssueOrder(Orders::Walk());
    // Only the point changes; the selection still holds all 20 soldiers for the second march.
    world.other->SetOrderPoint(35.0f, 20.0f, 0x7FFF);
    world.other->IssueOrder(Orders::Walk());

    int ticks = 0;
    // The queued side is finished when its sequencer is gone; the side ordered at once has none,
    // so its agent's pending count is watched instead. The longest queued walk takes about 20
    // steps and then 12, far below the limit of 1000.
    while ((ai_kernel.activeSequencers || march->pendingCount > 0) && ticks < 1000) {
        ai_Tick();
        ++ticks;
    }
    EXPECT_LT(ticks, 1000);
    EXPECT_EQ(world.other->choices, 2);
    for (CTestSoldier* s : mine) {
        EXPECT_FLOAT_EQ(s->x, 20.0f);
        EXPECT_FLOAT_EQ(s->y, 20.0f);
        EXPECT_EQ(s->actorFlags & ACTOR_BUSY, 0u);
    }
    for (CTestSoldier* s : theirs) {
        EXPECT_FLOAT_EQ(s->x, 35.0f);
        EXPECT_FLOAT_EQ(s->y, 20.0f);
    }
    EXPECT_EQ(ai_kernel.deletedSequencers, nullptr);
    EXPECT_EQ(ai_kernel.idleSequencers, nullptr);
}
