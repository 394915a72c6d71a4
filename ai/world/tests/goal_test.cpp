// Goals: their statuses and prerequisites, the dependencies that settle
// when a goal ends, the uses they hold, the automatic and end-game goals,
// and the destroy goal's attack, its end and its call to retreat.
#include <gtest/gtest.h>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_planner.h"
#include "ai/runtime/ai_player.h"
#include "ai/world/tests/goal_world.h"

using namespace goaltest;

namespace {

using Goals = GoalWorld;

// An open prerequisite is a count, not a flag. Two adds need two removals, so the first removal
// still leaves the goal WAITING and only the second, which brings openPrerequisites to 0, makes it
// READY again.
TEST_F(Goals, PrerequisitesHoldAReadyGoalBackButNotARunningOne) {
    auto* g = Add<CAIGoal>();
    EXPECT_EQ(g->creationTick, ai_kernel.tick);
    g->AddPrerequisite();
    g->AddPrerequisite();
    EXPECT_EQ(g->status, GOAL_WAITING);
    g->RemovePrerequisite();
    EXPECT_EQ(g->status, GOAL_WAITING);
    g->RemovePrerequisite();
    EXPECT_EQ(g->status, GOAL_READY);
    EXPECT_EQ(g->openPrerequisites, 0);

    // A goal already under way keeps its status through both calls. A prerequisite added late must
    // not throw it back to WAITING, and the removal must not turn RUNNING into READY, which would
    // let it start a second time.
    auto* running = Add<CAIGoal>(GOAL_RUNNING);
    running->AddPrerequisite();
    EXPECT_EQ(running->status, GOAL_RUNNING);
    running->RemovePrerequisite();
    EXPECT_EQ(running->status, GOAL_RUNNING);
}

TEST_F(Goals, AFinalStatusSettlesTheLinksOnTheGoal) {
    struct Case {
        int32_t kind;
        int32_t final;
        int32_t dependentAfter;
    };
    // A plain link only asks that the prerequisite has ended, so even GOAL_FAILED frees the
    // dependent. A strict link also accepts GOAL_REDUNDANT as a good end, but either kind of
    // failure is handed on as GOAL_PREREQUISITE_FAILED, whichever of the two the prerequisite had.
    const Case cases[] = {
        {DEPENDENCY_PLAIN, GOAL_SUCCEEDED, GOAL_READY},
        {DEPENDENCY_PLAIN, GOAL_FAILED, GOAL_READY},
        {DEPENDENCY_STRICT, GOAL_SUCCEEDED, GOAL_READY},
        {DEPENDENCY_STRICT, GOAL_REDUNDANT, GOAL_READY},
        {DEPENDENCY_STRICT, GOAL_FAILED, GOAL_PREREQUISITE_FAILED},
        {DEPENDENCY_STRICT, GOAL_PREREQUISITE_FAILED, GOAL_PREREQUISITE_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", status " << c.final);
        auto* pre = Add<CAIGoal>(GOAL_RUNNING);
        auto* dep = Add<CAIGoal>();
        // Add returns dep as READY, so it is the new link itself that puts it in WAITING. Goals
        // and links of earlier rows stay in the same broker, but those links are settled by then
        // and do not touch this pair.
        CAIDependency* d = broker->AddDependency(pre, dep, c.kind);
        EXPECT_EQ(d->kind, c.kind);
        EXPECT_EQ(dep->status, GOAL_WAITING);
        pre->SetStatus(GOAL_RUNNING);
        EXPECT_EQ(dep->status, GOAL_WAITING) << "only a final status settles";
        pre->SetStatus(c.final);
        EXPECT_EQ(pre->status, c.final);
        EXPECT_EQ(dep->status, c.dependentAfter);
        // The count is given back on failure as well as on success. The link object can still be
        // read here because settling only changes its kind to DEPENDENCY_RESOLVED; it is taken out
        // of the list by the broker's clean-up step, and nothing steps the broker in this test.
        EXPECT_EQ(dep->openPrerequisites, 0);
        EXPECT_EQ(d->kind, DEPENDENCY_RESOLVED);
    }
}

// One strict prerequisite failing fails the goal at once and, through
// strict links, the goals that wait on it; the other prerequisite ending
// later changes nothing and takes no count below 0.
TEST_F(Goals, OneStrictFailureFailsTheChainAndLaterEndsChangeNothing) {
    auto* a = Add<CAIGoal>(GOAL_RUNNING);
    auto* b = Add<CAIGoal>(GOAL_RUNNING);
    auto* g = Add<CAIGoal>();
    auto* after = Add<CAIGoal>();
    auto* loose = Add<CAIGoal>();
    // The links form a chain: a and b lead strictly to g, and g leads strictly to after and
    // plainly to loose. One failure at the top thus shows both ways in which g's own end is passed
    // on.
    broker->AddDependency(a, g, DEPENDENCY_STRICT);
    broker->AddDependency(b, g, DEPENDENCY_STRICT);
    broker->AddDependency(g, after, DEPENDENCY_STRICT);
    broker->AddDependency(g, loose, DEPENDENCY_PLAIN);
    EXPECT_EQ(g->openPrerequisites, 2);

    // The single call runs through the whole chain. The link from a settles and takes g from 2
    // open prerequisites to 1. GOAL_PREREQUISITE_FAILED is itself a final status, so g's links
    // settle in turn: after fails with it, while loose, on a plain link, becomes READY.
    a->SetStatus(GOAL_FAILED);
    EXPECT_EQ(g->status, GOAL_PREREQUISITE_FAILED);
    EXPECT_EQ(after->status, GOAL_PREREQUISITE_FAILED);
    EXPECT_EQ(loose->status, GOAL_READY);
    EXPECT_EQ(g->openPrerequisites, 1) << "b is still open";

    // The link from b was still open, so its end takes g's count from 1 to 0. Reaching 0 normally
    // makes a waiting goal READY, but g has already ended and must keep its failure.
    b->SetStatus(GOAL_FAILED);
    EXPECT_EQ(g->status, GOAL_PREREQUISITE_FAILED);
    EXPECT_EQ(g->openPrerequisites, 0);
    for (CAIGoal* x : {a, b, g, after, loose}) EXPECT_GE(x->openPrerequisites, 0);
    // Settled links stay settled: a second end of a prerequisite finds none.
    a->SetStatus(GOAL_FAILED);
    EXPECT_EQ(g->openPrerequisites, 0);
    EXPECT_EQ(after->openPrerequisites, 0);
}

// The failure of a travels to b, then to c, and then back to a over the third link. It has to stop
// there, and a must keep GOAL_FAILED instead of being overwritten with GOAL_PREREQUISITE_FAILED by
// its own echo.
TEST_F(Goals, AFailureOnACycleOfStrictLinksEnds) {
    auto* a = Add<CAIGoal>(GOAL_RUNNING);
    auto* b = Add<CAIGoal>(GOAL_RUNNING);
    auto* c = Add<CAIGoal>(GOAL_RUNNING);
    broker->AddDependency(a, b, DEPENDENCY_STRICT);
    broker->AddDependency(b, c, DEPENDENCY_STRICT);
    broker->AddDependency(c, a, DEPENDENCY_STRICT);
    a->SetStatus(GOAL_FAILED);
    EXPECT_EQ(a->status, GOAL_FAILED);
    EXPECT_EQ(b->status, GOAL_PREREQUISITE_FAILED);
    EXPECT_EQ(c->status, GOAL_PREREQUISITE_FAILED);
    for (CAIGoal* x : {a, b, c}) EXPECT_EQ(x->openPrerequisites, 0);
    for (CAIDependency* d = broker->dependencies; d; d = d->nextDependency) EXPECT_EQ(d->kind, DEPENDENCY_RESOLVED);
}

TEST_F(Goals, TheAutomaticGoalsSettleOnlyWhenReady) {
    struct Case {
        const char* className;
        int32_t before, after;
    };
    // The first three rows give each class its own end from READY. The others show that evaluation
    // leaves other statuses alone: the WAITING goals have no prerequisite at all, yet Evaluate
    // does not promote them, and a plain CAIGoal stays READY because it has nothing to settle.
    const Case cases[] = {
        {"CAIAutoSucceedGoal", GOAL_READY, GOAL_SUCCEEDED},
        {"CAIAutoRedunderateGoal", GOAL_READY, GOAL_REDUNDANT},
        {"CAIAutoFailGoal", GOAL_READY, GOAL_FAILED},
        {"CAIAutoSucceedGoal", GOAL_WAITING, GOAL_WAITING},
        {"CAIAutoFailGoal", GOAL_RUNNING, GOAL_RUNNING},
        {"CAIGoal", GOAL_READY, GOAL_READY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        // The goals are made through the class registry, so the names in the table must be
        // registered. The kind is checked before the cast because the registry answers a plain
        // CAIObject, and a static_cast to the wrong class would go unnoticed.
        CAIObject* made = aiClass_CreateByName(c.className);
        ASSERT_NE(made, nullptr);
        ASSERT_TRUE(made->IsKindOf(CAIGoal::sClassEntry->id));
        auto* g = static_cast<CAIGoal*>(made);
        broker->AddGoal(g);
        // The field is written directly, without SetStatus, so that Evaluate is the only call that
        // can bring about a change.
        g->status = c.before;
        EXPECT_EQ(g->Evaluate(), c.after);
        EXPECT_EQ(g->status, c.after);
    }
}

TEST_F(Goals, TheEndGameGoalDecidesItsPlayersBattleOnlyWhileUndecided) {
    struct Case {
        int32_t status;
        int32_t outcomeBefore, outcomeAfter;
    };
    // READY, RUNNING and SUCCEEDED all win the battle, so the goal need not have ended, only be
    // free of its prerequisites. REDUNDANT and PREREQUISITE_FAILED lose it, while WAITING and a
    // plain FAILED decide nothing. The last two rows start from a decided outcome that contradicts
    // their status, and the earlier outcome stands.
    const Case cases[] = {
        {GOAL_WAITING, AI_OUTCOME_UNDECIDED, AI_OUTCOME_UNDECIDED},
        {GOAL_READY, AI_OUTCOME_UNDECIDED, AI_OUTCOME_WON},
        {GOAL_RUNNING, AI_OUTCOME_UNDECIDED, AI_OUTCOME_WON},
        {GOAL_SUCCEEDED, AI_OUTCOME_UNDECIDED, AI_OUTCOME_WON},
        {GOAL_REDUNDANT, AI_OUTCOME_UNDECIDED, AI_OUTCOME_LOST},
        {GOAL_FAILED, AI_OUTCOME_UNDECIDED, AI_OUTCOME_UNDECIDED},
        {GOAL_PREREQUISITE_FAILED, AI_OUTCOME_UNDECIDED, AI_OUTCOME_LOST},
        {GOAL_READY, AI_OUTCOME_LOST, AI_OUTCOME_LOST},
        {GOAL_PREREQUISITE_FAILED, AI_OUTCOME_WON, AI_OUTCOME_WON},
    };
    CAIPlayer* player = ai_kernel.players[PlayerOf(0)];
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << ", outcome " << c.outcomeBefore);
        // All rows share one battle, so every player's outcome is put back first, not only that of
        // the player under test. The row's own starting outcome is then set on top and must come
        // after this loop.
        for (uint32_t i = 0; i < ai_kernel.playerCount; ++i) ai_kernel.players[i]->outcome = AI_OUTCOME_UNDECIDED;
        player->outcome = c.outcomeBefore;
        auto* g = Add<CAIEndGameGoal>();
        g->status = c.status;
        // Evaluate answers the status it found: this goal acts on the player's outcome and does
        // not move its own status.
        EXPECT_EQ(g->Evaluate(), c.status);
        EXPECT_EQ(player->outcome, c.outcomeAfter);
    }
}

TEST_F(Goals, TheGroupsAndTheAgentCountTheirUsersUntilTheGoalGoes) {
    CAIMnemePtr* own = Group(0, 2);
    CAIMnemePtr* other = Group(0, 2, 60.0f);
    CAIMnemePtr* foe = Group(1, 2, 50.0f, 60.0f);
    CAIMnemePtr* foe2 = Group(1, 2, 60.0f, 60.0f);
    // These two goals are not added to the broker, because the test deletes them itself to see
    // what their destructors give back.
    auto* g = new CAIGoal();
    g->AddOwnGroup(own);
    g->AddOwnGroup(other);
    g->SetTarget(foe);
    auto* h = new CAIGoal();
    h->SetTarget(foe);
    EXPECT_EQ(own->useCount, 1);
    // Both g and h aim at foe, and each counts once. When g changes its target below, foe drops
    // from 2 to 1 and not to 0, since h still holds it.
    EXPECT_EQ(foe->useCount, 2);
    g->SetTarget(foe2);
    EXPECT_EQ(foe->useCount, 1) << "the old target is given back";
    EXPECT_EQ(foe2->useCount, 1);

    CAIAgent* first = g->MakeAgent("CAIWalker");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sequencerRefs, 1);
    CAIAgent* second = g->MakeAgent("CAIWalker");
    // A goal holds one agent at a time, with one sequencer reference on it. Making the next agent
    // releases the one before.
    EXPECT_EQ(first->sequencerRefs, 0);
    EXPECT_EQ(second->sequencerRefs, 1);
    EXPECT_EQ(g->MakeAgent("CAIGoal"), nullptr) << "not an agent";
    EXPECT_EQ(g->MakeAgent("CAINoSuchAgent"), nullptr);
    // The failed calls are not without effect: the agent held before them has been released
    // although no new one took its place. A caller that gets null back therefore has no agent
    // left, and the test makes another for the destructor to release.
    EXPECT_EQ(second->sequencerRefs, 0);
    second = g->MakeAgent("CAIWalker");

    g->MarkGroups();
    EXPECT_EQ(own->inUse + other->inUse + foe2->inUse, 3);
    // Marking covers the goal's own groups and its present target. The former target stays
    // unmarked even though h still uses it, because only g was asked to mark.
    EXPECT_EQ(foe->inUse, 0);
    g->UnmarkGroups();
    EXPECT_EQ(own->inUse + other->inUse + foe2->inUse, 0);

    delete g;
    delete h;
    // Deleting g returns own, other and foe2, and deleting h returns foe. A count left above 0
    // would keep a group looking used after its goal had gone.
    for (CAIMnemePtr* x : {own, other, foe, foe2}) EXPECT_EQ(x->useCount, 0);
    EXPECT_EQ(second->sequencerRefs, 0);
}

TEST_F(Goals, TheAccessorsReachThePlayerAndItsBroker) {
    auto* g = Add<CAIGoal>();
    EXPECT_EQ(g->GetPlayer(), PlayerOf(0));
    EXPECT_EQ(g->GetStatus(), GOAL_READY);
    EXPECT_EQ(g->GetPlanner(), nullptr);
    // The goal sits in a broker, yet the accessor finds none: it goes through the planner's table
    // by player index, not back along the pointer to the broker that holds the goal. Both the
    // broker's planner and the planner's slot for the player have to be set, which the next steps
    // do one at a time.
    EXPECT_EQ(g->GetGoalBroker(), nullptr) << "no planner";
    EXPECT_EQ(g->GetGoalList(), nullptr);
    EXPECT_EQ(g->GetMnemePtrs(1), nullptr);
    broker->planner = ai_kernel.planner;
    EXPECT_EQ(g->GetGoalList(), nullptr) << "the planner holds no broker for the player";
    ai_kernel.planner->goalBrokers[PlayerOf(0)] = broker;
    EXPECT_EQ(g->GetPlanner(), ai_kernel.planner);
    EXPECT_EQ(g->GetGoalBroker(), broker);
    // The list accessor answers the head of the broker's list, which is g because it is the only
    // goal added.
    EXPECT_EQ(g->GetGoalList(), g);
    EXPECT_EQ(g->GetDependencyList(), nullptr);
    auto* front = new CAIFront();
    ai_kernel.planner->frontLists[PlayerOf(0)] = front;
    EXPECT_EQ(g->GetFronts(), front);
    // The planner belongs to the kernel, so its slots are emptied again and it is not left
    // pointing at this test's front and broker.
    ai_kernel.planner->frontLists[PlayerOf(0)] = nullptr;
    ai_kernel.planner->goalBrokers[PlayerOf(0)] = nullptr;

    // A goal that was not given to any broker has no player, shown as -1, and its accessors must
    // cope with that instead of following a null broker.
    CAIGoal loose;
    EXPECT_EQ(loose.GetPlayer(), -1);
    EXPECT_EQ(loose.GetGoalBroker(), nullptr);
}

// ---- The destroy goal -------------------------------------------------------------

TEST_F(Goals, AReadyDestroyGoalSendsItsGroupAgainstTheTarget) {
    CAIMnemePtr* own = Group(0, 3);
    CAIMnemePtr* foe = Group(1, 4, 50.0f, 56.0f);
    Set(own, 50.0f, 1.0f, 1.0f, 1.0f);
    Set(foe, 40.0f, 1.0f, 1.0f, 1.0f);
    CAIDestroyGoal* g = Destroy(own, foe);
    EXPECT_EQ(g->Evaluate(), GOAL_RUNNING);
    // The start records each group's summed health as the mark for measuring later losses: 3
    // members of 50 give 150, and 4 of 40 give 160.
    EXPECT_FLOAT_EQ(g->ownBestHealth, 150.0f);
    EXPECT_FLOAT_EQ(g->targetBestHealth, 160.0f);
    ASSERT_NE(g->agent, nullptr);
    EXPECT_STREQ(g->agent->GetClassName(), "CAIAttackH");
    EXPECT_EQ(g->agent->sequencerRefs, 1);
    ASSERT_EQ(g->agent->memberCount, 3u);
    ASSERT_EQ(g->agent->targetCount, 4u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(g->agent->Member(int32_t(i))->agent, g->agent);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(g->agent->Target(int32_t(i)), foe->current[i]);
    EXPECT_EQ(g->agent->State(), AGENT_ACTIVE);
    // Running and not yet in contact on a front: it goes on.
    EXPECT_EQ(g->Evaluate(), GOAL_RUNNING);
}

TEST_F(Goals, AReadyDestroyGoalStartsOnlyWithBothGroupsThere) {
    enum There { NONE, HERE, LOST };
    struct Case {
        There own, foe;
        int32_t after;
    };
    // The target is judged first: lost or not set, it makes the goal REDUNDANT whatever the state
    // of the own group. Only with a target present does the own group matter, and there a missing
    // one differs from a lost one: NONE may still be filled and leaves the goal READY, LOST ends
    // it.
    const Case cases[] = {
        {HERE, HERE, GOAL_RUNNING},
        {HERE, LOST, GOAL_REDUNDANT},  // the target vanished before the start
        {NONE, LOST, GOAL_REDUNDANT},
        {HERE, NONE, GOAL_REDUNDANT},  // nothing to destroy
        {NONE, HERE, GOAL_READY},      // waits for a group of its own
        {LOST, HERE, GOAL_REDUNDANT},  // nobody to send: the target is freed for another
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "own " << c.own << ", foe " << c.foe);
        CAIMnemePtr* own = c.own != NONE ? Group(0, 2) : nullptr;
        CAIMnemePtr* foe = c.foe != NONE ? Group(1, 2, 50.0f, 56.0f) : nullptr;
        if (c.own == LOST) Lose(own);
        if (c.foe == LOST) Lose(foe);
        CAIDestroyGoal* g = Destroy(own, foe);
        EXPECT_EQ(g->Evaluate(), c.after);
        // An agent exists only if the goal really started. The rows that end or wait must not
        // leave an attack behind.
        EXPECT_EQ(g->agent != nullptr, c.after == GOAL_RUNNING);
    }
}

TEST_F(Goals, ARunningDestroyGoalEndsWithTheGroupThatGoes) {
    struct Case {
        bool ownLost, foeLost;
        int32_t after;
    };
    // With both groups lost the target's loss counts first, so the goal has SUCCEEDED. Lose
    // changes only the group's trackState; the soldiers and the attack are still there, so the
    // result rests on the tracking alone.
    const Case cases[] = {
        {false, false, GOAL_RUNNING},
        {false, true, GOAL_SUCCEEDED},
        {true, false, GOAL_FAILED},
        {true, true, GOAL_SUCCEEDED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ownLost << c.foeLost);
        CAIMnemePtr* own = Group(0, 2);
        CAIMnemePtr* foe = Group(1, 2, 50.0f, 56.0f);
        CAIDestroyGoal* g = Destroy(own, foe);
        ASSERT_EQ(g->Evaluate(), GOAL_RUNNING);
        if (c.ownLost) Lose(own);
        if (c.foeLost) Lose(foe);
        EXPECT_EQ(g->Evaluate(), c.after);
    }
}

// The attack it made loses every member (to a rout, a retreat, another
// order) while both groups are still tracked: the goal fails, and the
// drama is free to give the group a new one.  An attack that parks, or
// whose every target is dead while the target group lives on in others,
// the same.
TEST_F(Goals, ARunningDestroyGoalWhoseAttackIsDesertedFails) {
    enum How { EMPTIED, PARKED, TARGETS_DEAD, ONE_TARGET_LEFT };
    for (const How how : {EMPTIED, PARKED, TARGETS_DEAD, ONE_TARGET_LEFT}) {
        SCOPED_TRACE(how);
        CAIMnemePtr* own = Group(0, 2);
        CAIMnemePtr* foe = Group(1, 2, 50.0f, 56.0f);
        CAIDestroyGoal* g = Destroy(own, foe);
        ASSERT_EQ(g->Evaluate(), GOAL_RUNNING);
        ASSERT_NE(g->agent, nullptr);
        if (how == PARKED) CAIAgent::ScheduleAt(g->agent, kAINever);
        // The loop goes over the group's list and not the agent's, because the agent's is the one
        // being emptied. The group itself stays tracked, so the failure cannot come from a lost
        // group.
        if (how == EMPTIED)
            for (uint32_t i = 0; i < own->currentCount; ++i) own->current[i]->LeaveAgent(g->agent);
        // With two targets, TARGETS_DEAD starts at 0 and kills both, while ONE_TARGET_LEFT starts
        // at 1 and spares Target(0). One living target is enough to keep the goal RUNNING.
        if (how == TARGETS_DEAD || how == ONE_TARGET_LEFT)
            for (uint32_t i = how == ONE_TARGET_LEFT ? 1 : 0; i < g->agent->targetCount; ++i)
                g->agent->Target(int32_t(i))->SetCondition(ARTEFACT_DEAD);
        EXPECT_EQ(g->Evaluate(), how == ONE_TARGET_LEFT ? GOAL_RUNNING : GOAL_FAILED);
    }
}

// In contact on a front the group weighs the fight: first the losses
// against the strengths, then health per member against the offences and
// its own defence.  Two members a side; the values are per member.
TEST_F(Goals, AGroupInContactOnAFrontFightsOnOrRetreats) {
    struct Side {
        float bestHealth, health, strength, attack, defence;
    };
    struct Case {
        const char* what;
        Side own, foe;
        bool fightsOn;
    };
    // In the third row the group has lost 4 a member to the foe's 1, but its strength of 5 to 1
    // keeps it fighting. The sixth row repeats the fifth with a foe defence of 100 and still
    // retreats. In the last the foe stands at 12 against a best of 10, a loss of -2, which must
    // not send an unhurt group away.
    const Case cases[] = {
        {"lost less for its strength", {10, 9, 1, 1, 1}, {10, 8, 1, 1, 1}, true},
        {"lost as much", {10, 9, 1, 1, 1}, {10, 9, 1, 1, 1}, true},
        {"a stronger group may lose more", {10, 6, 5, 1, 3}, {10, 9, 1, 1, 1}, true},
        {"lost more, but the foe's offence squared outweighs", {10, 6, 1, 1, 1}, {10, 9, 1, 3, 1}, true},
        {"lost more and cannot outlast", {10, 6, 1, 3, 3}, {10, 9, 1, 1, 1}, false},
        {"the foe's defence plays no part", {10, 6, 1, 3, 3}, {10, 9, 1, 1, 100}, false},
        {"the foe healed past its best", {10, 10, 1, 3, 3}, {10, 12, 1, 1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAIMnemePtr* own = Group(0, 2);
        CAIMnemePtr* foe = Group(1, 2, 50.0f, 56.0f);
        // Health is set twice, and the order matters. These values are in place when the first
        // Evaluate records the best sums, 2 times 10 making 20; the later Set lowers the members,
        // for example to 6 each, so that the next weighing sees 12 of 20.
        Set(own, c.own.bestHealth, c.own.strength, c.own.attack, c.own.defence);
        Set(foe, c.foe.bestHealth, c.foe.strength, c.foe.attack, c.foe.defence);
        CAIDestroyGoal* g = Destroy(own, foe);
        ASSERT_EQ(g->Evaluate(), GOAL_RUNNING);
        CAIAgent* attack = g->agent;
        Set(own, c.own.health, c.own.strength, c.own.attack, c.own.defence);
        Set(foe, c.foe.health, c.foe.strength, c.foe.attack, c.foe.defence);
        EXPECT_EQ(g->Evaluate(), GOAL_RUNNING) << "not on a front: no weighing";
        OnFront(own);
        if (c.fightsOn) {
            EXPECT_EQ(g->Evaluate(), GOAL_RUNNING);
            EXPECT_EQ(g->agent, attack);
        } else {
            EXPECT_EQ(g->Evaluate(), GOAL_FAILED);
            ASSERT_NE(g->agent, nullptr);
            // The goal fails but keeps an agent: the retreat has replaced the attack, whose
            // reference is given back, and the members now belong to the retreat. The group is
            // thus led away although its goal is over.
            EXPECT_STREQ(g->agent->GetClassName(), "CAIRetreat");
            EXPECT_EQ(attack->sequencerRefs, 0);
            ASSERT_EQ(g->agent->memberCount, 2u);
            for (uint32_t i = 0; i < own->currentCount; ++i) EXPECT_EQ(own->current[i]->agent, g->agent);
        }
    }
}

TEST_F(Goals, ContactMeansBothGroupsSettledForThePass) {
    CAIMnemePtr* own = Group(0, 2);
    CAIMnemePtr* foe = Group(1, 2, 50.0f, 56.0f);
    // These are the values of a group that cannot outlast its foe: it will fall from 10 to 6 a
    // member while the foe loses nothing. Any evaluation that weighs the fight must therefore
    // fail, and RUNNING below means that no weighing took place.
    Set(own, 10.0f, 1.0f, 3.0f, 3.0f);
    Set(foe, 10.0f, 1.0f, 1.0f, 1.0f);
    CAIDestroyGoal* g = Destroy(own, foe);
    ASSERT_EQ(g->Evaluate(), GOAL_RUNNING);
    Set(own, 6.0f, 1.0f, 3.0f, 3.0f);
    OnFront(own);
    foe->trackState = MNEMEPTR_SYNC;
    EXPECT_EQ(g->Evaluate(), GOAL_RUNNING);
    foe->trackState = MNEMEPTR_RESET;
    own->trackState = MNEMEPTR_PICK;
    EXPECT_EQ(g->Evaluate(), GOAL_RUNNING);
    own->trackState = MNEMEPTR_RESET;
    // Nothing but the track states has changed since the two RUNNING answers. With both groups at
    // MNEMEPTR_RESET the fight is weighed at last and the goal fails.
    EXPECT_EQ(g->Evaluate(), GOAL_FAILED);
}

// A group whose members have all left it (not yet found lost) has no health
// per member to weigh: it does not retreat on a division by nothing.
TEST_F(Goals, AnEmptiedGroupInContactDoesNotRetreat) {
    CAIMnemePtr* own = Group(0, 2);
    CAIMnemePtr* foe = Group(1, 2, 50.0f, 56.0f);
    Set(own, 10.0f, 1.0f, 1.0f, 1.0f);
    Set(foe, 10.0f, 1.0f, 1.0f, 1.0f);
    CAIDestroyGoal* g = Destroy(own, foe);
    ASSERT_EQ(g->Evaluate(), GOAL_RUNNING);
    OnFront(own);
    // Only the count is cleared. The group is not marked lost and its soldiers have not left the
    // attack, so neither of those ends applies and the evaluation gets as far as the fight with 0
    // members to divide by.
    own->currentCount = 0;
    EXPECT_EQ(g->Evaluate(), GOAL_RUNNING);
}

}  // namespace
