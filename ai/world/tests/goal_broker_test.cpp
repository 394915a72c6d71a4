// The goal broker: its walk, one goal a step, the removal of final goals
// with their groups let go, the clean-up of settled dependencies, the
// dependency helpers, and a destroy goal carried from its start to its end.
#include <gtest/gtest.h>

#include <vector>

#include "ai/world/tests/goal_world.h"

using namespace goaltest;

namespace {

using GoalBroker = GoalWorld;

TEST_F(GoalBroker, ABrokerWithoutGoalsCompletesAPassOnEveryEvaluatingStep) {
    EXPECT_EQ(broker->player, PlayerOf(0));
    EXPECT_EQ(broker->state, BROKER_RESTARTING);
    const int32_t expected[] = {BROKER_EVALUATING, BROKER_CLEANING, BROKER_RESTARTING, BROKER_EVALUATING,
                                BROKER_CLEANING};
    for (int32_t state : expected) EXPECT_EQ(broker->Update(), state);
}

TEST_F(GoalBroker, TheWalkEvaluatesOneGoalAStepAndRemovesTheFinalOnes) {
    // A running, B ready to succeed, C running, in list order.
    auto* c = Add<CAIGoal>(GOAL_RUNNING);
    auto* b = Add<CAIAutoSucceedGoal>();
    auto* a = Add<CAIGoal>(GOAL_RUNNING);
    ASSERT_EQ(List(), (std::vector<CAIGoal*>{a, b, c}));
    EXPECT_EQ(broker->Update(), BROKER_EVALUATING);
    EXPECT_EQ(broker->Update(), BROKER_EVALUATING);  // A
    EXPECT_EQ(b->status, GOAL_READY) << "B's turn is the next step";
    EXPECT_EQ(broker->Update(), BROKER_EVALUATING);  // B succeeds and goes
    EXPECT_EQ(List(), (std::vector<CAIGoal*>{a, c}));
    EXPECT_EQ(a->nextGoal, c);
    EXPECT_EQ(broker->Update(), BROKER_CLEANING);  // C ends the pass
    EXPECT_EQ(broker->Update(), BROKER_RESTARTING);
    EXPECT_EQ(List(), (std::vector<CAIGoal*>{a, c}));
    // The head of the list ending is taken off the head.
    a->SetStatus(GOAL_REDUNDANT);
    c->SetStatus(GOAL_REDUNDANT);
    EXPECT_EQ(Pass(), 4);
    EXPECT_TRUE(List().empty());
}

// A final goal goes in the middle of a step that marked its groups: they
// are let go unmarked, so that the drama can give them a new goal.
TEST_F(GoalBroker, AFinalGoalsGroupsAreLetGoUnmarked) {
    CAIMnemePtr* own = Group(0, 2);
    CAIMnemePtr* foe = Group(1, 2, 50.0f, 56.0f);
    auto* fails = Add<CAIAutoFailGoal>();
    fails->AddOwnGroup(own);
    fails->SetTarget(foe);
    CAIMnemePtr* keptOwn = Group(0, 2, 60.0f);
    auto* kept = Add<CAIGoal>(GOAL_RUNNING);
    kept->AddOwnGroup(keptOwn);
    broker->MarkGroups();
    EXPECT_EQ(own->inUse + foe->inUse + keptOwn->inUse, 3);
    broker->UnmarkGroups();

    Pass();
    EXPECT_EQ(List(), (std::vector<CAIGoal*>{kept}));
    EXPECT_EQ(own->inUse, 0);
    EXPECT_EQ(foe->inUse, 0);
    EXPECT_EQ(keptOwn->inUse, 0);
    EXPECT_EQ(own->useCount, 0);
    EXPECT_EQ(foe->useCount, 0);
    EXPECT_EQ(keptOwn->useCount, 1);
}

TEST_F(GoalBroker, TheCleanUpDropsOnlySettledDependencies) {
    auto* pre = Add<CAIGoal>(GOAL_RUNNING);
    auto* other = Add<CAIGoal>(GOAL_RUNNING);
    auto* dep = Add<CAIGoal>();
    CAIDependency* settled = broker->AddDependency(pre, dep, DEPENDENCY_PLAIN);
    CAIDependency* open = broker->AddDependency(other, dep, DEPENDENCY_PLAIN);
    pre->SetStatus(GOAL_SUCCEEDED);
    EXPECT_EQ(settled->kind, DEPENDENCY_RESOLVED);
    broker->state = BROKER_CLEANING;
    EXPECT_EQ(broker->Update(), BROKER_RESTARTING);
    EXPECT_EQ(broker->dependencies, open);
    EXPECT_EQ(open->nextDependency, nullptr);
    EXPECT_EQ(broker->walkPrevious, broker->goals);
    EXPECT_EQ(dep->openPrerequisites, 1);
}

TEST_F(GoalBroker, TheDependencyHelpersFindLinkAndUnlink) {
    auto* a = Add<CAIGoal>(GOAL_RUNNING);
    auto* b = Add<CAIGoal>(GOAL_RUNNING);
    auto* x = Add<CAIGoal>();
    auto* y = Add<CAIGoal>();
    CAIDependency* ax = broker->AddDependency(a, x, DEPENDENCY_STRICT);
    CAIDependency* ay = broker->AddDependency(a, y, DEPENDENCY_PLAIN);
    CAIDependency* bx = broker->AddDependency(b, x, DEPENDENCY_PLAIN);
    EXPECT_EQ(broker->dependencies, bx);
    EXPECT_EQ(broker->FindDependency(a, y), ay);
    EXPECT_EQ(broker->FindDependency(y, a), nullptr);
    EXPECT_EQ(broker->NextWithPrerequisite(nullptr, a), ay);
    EXPECT_EQ(broker->NextWithPrerequisite(ay, a), ax);
    EXPECT_EQ(broker->NextWithPrerequisite(ax, a), nullptr);
    EXPECT_EQ(broker->NextWithDependent(nullptr, x), bx);
    EXPECT_EQ(broker->NextWithDependent(bx, x), ax);
    EXPECT_EQ(x->openPrerequisites, 2);

    // Removing resolves: x waits on a alone, y is free.
    EXPECT_EQ(broker->RemoveDependency(b, x), 1);
    EXPECT_EQ(broker->RemoveDependency(b, x), 0);
    EXPECT_EQ(x->openPrerequisites, 1);
    EXPECT_EQ(x->status, GOAL_WAITING);
    // A link already settled gives nothing back twice.
    a->SetStatus(GOAL_SUCCEEDED);
    EXPECT_EQ(x->openPrerequisites, 0);
    EXPECT_EQ(broker->RemoveDependency(a, x), 1);
    EXPECT_EQ(x->openPrerequisites, 0);
    EXPECT_EQ(broker->dependencies, ay);

    // Removing by prerequisite or dependent does not resolve.
    auto* c = Add<CAIGoal>(GOAL_RUNNING);
    auto* z = Add<CAIGoal>();
    broker->AddDependency(c, z, DEPENDENCY_PLAIN);
    broker->AddDependency(c, y, DEPENDENCY_PLAIN);
    broker->RemovePrerequisiteLinks(c);
    EXPECT_EQ(z->status, GOAL_WAITING);
    EXPECT_EQ(broker->NextWithPrerequisite(nullptr, c), nullptr);
    broker->RemoveDependentLinks(y);
    EXPECT_EQ(broker->dependencies, nullptr);
}

TEST_F(GoalBroker, ARemovedGoalIsSteppedPastAndKept) {
    auto* c = Add<CAIGoal>(GOAL_RUNNING);
    auto* b = Add<CAIGoal>(GOAL_RUNNING);
    auto* a = Add<CAIGoal>(GOAL_RUNNING);
    broker->Update();
    broker->Update();  // a evaluated; b is next
    EXPECT_EQ(broker->walkCurrent, b);
    EXPECT_EQ(broker->RemoveGoal(b), 1);
    EXPECT_EQ(broker->RemoveGoal(b), 0);
    EXPECT_EQ(broker->walkCurrent, c);
    EXPECT_EQ(List(), (std::vector<CAIGoal*>{a, c}));
    EXPECT_EQ(b->nextGoal, nullptr);
    EXPECT_EQ(broker->Update(), BROKER_CLEANING);
    delete b;
}

// A goal failed by one strict prerequisite goes at the broker's next look;
// the links on which it still waited go with it, so that the other
// prerequisite ending later touches nothing that is gone.
TEST_F(GoalBroker, AGoalThatGoesTakesTheLinksItWaitedOnAlong) {
    auto* a = Add<CAIGoal>(GOAL_RUNNING);
    auto* b = Add<CAIGoal>(GOAL_RUNNING);
    auto* g = Add<CAIGoal>();
    broker->AddDependency(a, g, DEPENDENCY_STRICT);
    broker->AddDependency(b, g, DEPENDENCY_STRICT);
    a->SetStatus(GOAL_FAILED);
    ASSERT_EQ(g->status, GOAL_PREREQUISITE_FAILED);
    Pass();
    EXPECT_EQ(List(), (std::vector<CAIGoal*>{b}));
    EXPECT_EQ(broker->dependencies, nullptr);
    b->SetStatus(GOAL_FAILED);
    EXPECT_EQ(b->openPrerequisites, 0);
}

// The battle drama's way: a destroy goal added to the broker starts the
// attack at the broker's next look, and once the target is lost the goal
// goes and every use it held is given back.
TEST_F(GoalBroker, ADestroyGoalRunsFromItsAttackToItsEnd) {
    CAIMnemePtr* own = Group(0, 3);
    CAIMnemePtr* foe = Group(1, 3, 50.0f, 56.0f);
    CAIDestroyGoal* g = Destroy(own, foe);
    EXPECT_EQ(own->useCount, 1);
    EXPECT_EQ(foe->useCount, 1);
    EXPECT_EQ(broker->Update(), BROKER_EVALUATING);
    EXPECT_EQ(broker->Update(), BROKER_CLEANING);
    EXPECT_EQ(g->status, GOAL_RUNNING);
    ASSERT_NE(g->agent, nullptr);
    CAIAgent* attack = g->agent;
    EXPECT_EQ(attack->sequencerRefs, 1);
    EXPECT_EQ(own->inUse + foe->inUse, 0);

    Pass();
    EXPECT_EQ(List(), (std::vector<CAIGoal*>{g}));
    Lose(foe);
    Pass();
    EXPECT_TRUE(List().empty());
    EXPECT_EQ(own->useCount, 0);
    EXPECT_EQ(foe->useCount, 0);
    EXPECT_EQ(own->inUse + foe->inUse, 0);
    EXPECT_EQ(attack->sequencerRefs, 0);
}

}  // namespace
