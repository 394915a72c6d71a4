// A computer player's goals on the battle harness: a goal broker for side
// 0, groups of soldiers of either side tracked as the planner tracks them,
// and the goals that use them.  Nothing ticks unless a test runs the
// battle: the goals are evaluated by hand or through the broker.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_front.h"
#include "ai/runtime/ai_mneme.h"
#include "ai/runtime/ai_mneme_ptr.h"
#include "ai/world/ai_goal.h"
#include "ai/world/ai_goal_broker.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_world_player.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "testsupport/test_env.h"

namespace goaltest {

class GoalWorld : public ::testing::Test {
protected:
    GoalWorld() {
        broker = static_cast<CAIGoalBroker*>(aiClass_CreateByName("CAIGoalBroker"));
        broker->SetPlayer(PlayerOf(0));
    }

    int32_t PlayerOf(int side) const { return battle.Side(side)->index; }

    // n soldiers of the side in a unit of their own, in a row from (x, z),
    // tracked as one group, as the planner's sets leave it after a pass.
    CAIMnemePtr* Group(int side, int n, float x = 50.0f, float z = 50.0f) {
        CUnit* unit = battle.NewUnit(side);
        auto* mneme = new CAIMneme();
        for (int i = 0; i < n; ++i) mneme->AddMember(battle.Human(side, {3, 1, 1, 1.0f, false}, x + float(i), z, 0, unit));
        auto* group = new CAIMnemePtr();
        group->Bind(mneme);
        return group;
    }
    // A group with the members' values for the fights' sums.
    static void Set(CAIMnemePtr* group, float health, float strength, float attack, float defence) {
        for (uint32_t i = 0; i < group->currentCount; ++i) {
            auto* h = static_cast<CAIHuman*>(group->current[i]);
            h->health = health;
            h->strength = strength;
            h->attack = attack;
            h->defenceValue = defence;
        }
    }
    static void Lose(CAIMnemePtr* group) { group->trackState = MNEMEPTR_LOST; }
    // The group stands on a front of its player.
    static void OnFront(CAIMnemePtr* group) {
        auto* front = new CAIFront();
        front->AddMneme(group);
    }

    CAIDestroyGoal* Destroy(CAIMnemePtr* own, CAIMnemePtr* foe) {
        auto* goal = new CAIDestroyGoal();
        if (own) goal->AddOwnGroup(own);
        if (foe) goal->SetTarget(foe);
        broker->AddGoal(goal);
        return goal;
    }
    template <typename T>
    T* Add(int32_t status = GOAL_READY) {
        auto* goal = new T();
        broker->AddGoal(goal);
        goal->SetStatus(status);
        return goal;
    }

    // The broker's goals in list order.
    std::vector<CAIGoal*> List() const {
        std::vector<CAIGoal*> out;
        for (CAIGoal* g = broker->goals; g && out.size() < 100; g = g->nextGoal) out.push_back(g);
        return out;
    }
    // Steps the broker until its pass is over (restarting again); answers
    // the number of steps.
    int Pass() {
        int steps = 0;
        do steps += 1;
        while (broker->Update() != BROKER_RESTARTING && steps < 1000);
        return steps;
    }

    TempDataDir dir;
    CAIBattleHarness battle;
    CAIGoalBroker* broker = nullptr;
};

}  // namespace goaltest
