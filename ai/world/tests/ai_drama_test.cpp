// The dramas' turns called by hand on the harness, with the planner's
// fronts, sets and brokers filled in by the test: the English army lines up
// across the enemy's front whichever way it lies; armies send their scouts
// until enough went out; the covert site's defenders guard its buildings
// best first when the alarm is up and put their lights out a minute later,
// or go about the site; the village's people get their errands; the ambush
// sets its caravan going once, vehicles first; destroy goals go only to free
// groups against engaged enemies, and a group whose goal is done gets
// another; a siege's garrison goes for the attackers, and a crewman stays
// at his engine when his group attacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ai/agents/ai_caravan_agent.h"
#include "ai/agents/ai_formation.h"
#include "ai/agents/ai_patrol.h"
#include "ai/agents/ai_village.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_front.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_mneme.h"
#include "ai/runtime/ai_mneme_ptr.h"
#include "ai/runtime/ai_mneme_set.h"
#include "ai/runtime/ai_planner.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_settings.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_clan.h"
#include "ai/world/ai_drama.h"
#include "ai/world/ai_goal.h"
#include "ai/world/ai_goal_broker.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_world_player.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "testsupport/test_env.h"

namespace {

constexpr int32_t kBroadSword = 2, kLongBow = 12;
const AIHarnessHuman kFoot{kBroadSword, 1, 2, 0.0f, false};
const AIHarnessHuman kBow{kLongBow, 0, 2, 0.0f, false};
const AIHarnessHuman kLeader{kBroadSword, 1, 2, 0.0f, true};

template <class T>
std::vector<T*> Agents() {
    std::vector<T*> out;
    for (uint32_t i = 0; i < ai_kernel.agentCount; ++i)
        if (ai_kernel.agents[i]->IsClass(T::sClassEntry->id)) out.push_back(static_cast<T*>(ai_kernel.agents[i]));
    return out;
}

class AiDrama : public ::testing::Test {
protected:
    AiDrama() { Fresh(); }

    // A new battle whose clock runs (the drama's turns come between ticks).
    void Fresh() {
        battle.reset();
        battle.emplace();
        ai_kernel.tick = 100;
    }

    CAIBattleHarness& H() { return *battle; }
    CAIStrateejomat* Planner() { return ai_kernel.planner; }

    // A unit of n of the kind in a block about (x, y).
    CUnit* Block(int side, const AIHarnessHuman& kind, int n, float x, float y) {
        CUnit* u = H().NewUnit(side);
        // Without the shipped tuning nobody would be fast enough to scout.
        for (int i = 0; i < n; ++i)
            H().Human(side, kind, x + 0.3f * float(i % 5), y + 0.3f * float(i / 5), 0, u)->SetMaxSpeed(0.1f);
        return u;
    }

    // A tracked group of the player's set, of the kind, with these members.
    CAIMnemePtr* Group(int32_t player, int32_t kind, std::vector<CAIActor*> members) {
        CAIStrateejomat* p = Planner();
        if (!p->mnemeSets[player]) {
            p->mnemeSets[player] = new CAIMnemeSet();
            p->mnemeSets[player]->setPlayer = player;
        }
        auto* g = new CAIMnemePtr();
        g->team = player;
        g->kind = kind;
        g->current = static_cast<CAIActor**>(aiRoot_NewBuffer(uint32_t(sizeof(CAIActor*) * (members.size() + 1))));
        g->currentCapacity = int32_t(members.size() + 1);
        for (CAIActor* a : members) g->current[g->currentCount++] = a;
        g->trackState = MNEMEPTR_SYNC;
        // Appended, so that the lists read in the order made.
        CAIMnemePtr** link = &p->mnemeSets[player]->groupLists[kind];
        while (*link) link = &(*link)->nextGroup;
        *link = g;
        return g;
    }

    CAIGoalBroker* Broker(int32_t player) {
        auto* b = static_cast<CAIGoalBroker*>(aiClass_CreateByName("CAIGoalBroker"));
        b->SetPlayer(player);
        b->planner = Planner();
        Planner()->goalBrokers[player] = b;
        Planner()->seenControlType[player] = AI_CONTROL_COMPUTER;
        return b;
    }

    // A square building of side 2 at (x, y) with four outline corners,
    // `doors` doors and the rank value.
    static CAIBuilding* Building(float x, float y, int doors, int32_t rank) {
        auto* b = new CAIBuilding();
        const float at[2] = {x, y};
        b->SetPosition(at, 0);
        b->radius = 1.42f;
        b->outlineCount = 4;
        b->outline = aiModel_TakeVertices(4);
        for (int i = 0; i < 4; ++i) {
            const float a = -6.2831853f * (float(i) + 0.5f) / 4.0f;
            b->outline[i].x = x + 1.42f * std::cos(a), b->outline[i].y = y + 1.42f * std::sin(a);
        }
        b->doorCount = doors;
        b->blockValue = rank;
        return b;
    }

    TempDataDir dir;
    std::optional<CAIBattleHarness> battle;
};

// ---- The battle: line-ups --------------------------------------------------------

TEST_F(AiDrama, TheEnglishArmyLinesUpAcrossTheEnemyFrontWhicheverWayItLies) {
    struct Case {
        const char* name;
        float h, l;
    };
    const Case cases[] = {
        {"due +x", 1.0f, 0.0f},
        {"due +y", 0.0f, 1.0f},
        {"diagonal", 0.70710678f, 0.70710678f},
        {"other diagonal", 0.70710678f, -0.70710678f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        H().Clan(0)->SetName("English");
        CUnit* foot[3];
        for (int u = 0; u < 3; ++u) foot[u] = Block(0, kFoot, 10, 100.0f, 96.0f + 3.0f * float(u));
        CUnit* bow = Block(0, kBow, 10, 98.0f, 100.0f);
        H().Human(1, kFoot, 180.0f, 180.0f, 0);
        aiWorld_Census();
        H().Side(0)->mainEnemy = H().Side(1);
        CArmy* army = aiWorld_GetArmy(int32_t(foot[0]->army));
        army->UpdatePosition();
        const float cx = army->liveX, cz = army->liveZ;
        auto* front = new CAIFront();
        front->centreX = cx + 30.0f * c.h, front->centreY = cz + 30.0f * c.l;
        Planner()->frontLists[H().Side(1)->index] = front;

        auto* drama = new CAIBattle();
        drama->planner = Planner();
        EXPECT_EQ(drama->Setup(), 0);

        EXPECT_EQ(bow->formationRow, 1);
        for (CUnit* u : foot) EXPECT_EQ(u->formationRow, 2);
        // Across the line 1.92 per unit, one foot row 2.048 and the bows
        // 1.024 toward the front.
        struct Expect {
            CUnit* unit;
            float across;
            int row;
        };
        const Expect expect[] = {{foot[0], 1.5f, 2}, {foot[1], 0.5f, 2}, {foot[2], -0.5f, 2}, {bow, 0.5f, 1}};
        const auto lineUps = Agents<CAILineUp>();
        ASSERT_EQ(lineUps.size(), 4u);
        for (const Expect& e : expect) {
            const CAILineUp* agent = nullptr;
            for (const CAILineUp* a : lineUps) {
                const auto* first = a->memberCount > 0 ? static_cast<CSoldier*>(a->Member(0)) : nullptr;
                if (first && first->unitIndex == int32_t(e.unit->tableIndex)) agent = a;
            }
            ASSERT_NE(agent, nullptr);
            // The same turn's scout rides out of one of them.
            EXPECT_GE(agent->memberCount, 9u);
            const float x = cx - 1.92f * e.across * c.l + 1.024f * float(e.row) * c.h;
            const float z = cz + 1.92f * e.across * c.h + 1.024f * float(e.row) * c.l;
            EXPECT_NEAR(agent->destination[0], x, 1e-3f);
            EXPECT_NEAR(agent->destination[1], z, 1e-3f);
            EXPECT_EQ(agent->finalHeading, aiMath_AngleOf(c.h, c.l) & kAiAngleMask);
        }
        uint32_t lined = 0;
        for (const CAILineUp* a : lineUps) lined += a->memberCount;
        ASSERT_NE(army->scout, nullptr);
        EXPECT_EQ(lined + army->scout->memberCount, 40u);
        // The first turn only.
        drama->Setup();
        EXPECT_EQ(Agents<CAILineUp>().size(), 4u);
    }
}

TEST_F(AiDrama, OnlyAnEnglishComputerArmyWithAFrontApartFromItLinesUp) {
    struct Case {
        const char* name;
        bool english;
        bool front;
        float frontOffset;  // from the army's centre
    };
    const Case cases[] = {
        {"not English", false, true, 20.0f},
        {"no enemy front", true, false, 0.0f},
        {"the front on the army's centre", true, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        if (c.english) H().Clan(0)->SetName("English");
        CUnit* u = Block(0, kFoot, 10, 100.0f, 100.0f);
        H().Human(1, kFoot, 180.0f, 180.0f, 0);
        aiWorld_Census();
        H().Side(0)->mainEnemy = H().Side(1);
        CArmy* army = aiWorld_GetArmy(u->army);
        army->UpdatePosition();
        if (c.front) {
            auto* front = new CAIFront();
            front->centreX = army->liveX + c.frontOffset, front->centreY = army->liveZ;
            Planner()->frontLists[H().Side(1)->index] = front;
        }
        auto* drama = new CAIBattle();
        drama->planner = Planner();
        drama->Setup();
        EXPECT_TRUE(Agents<CAILineUp>().empty());
        EXPECT_EQ(u->formationRow, 2);
    }
}

// ---- The battle: scouts ----------------------------------------------------------

TEST_F(AiDrama, AnArmySendsScoutsOneAtATimeUntilEnoughWentOut) {
    struct Case {
        const char* name;
        bool leader;
        float second;  // the leader's second statistic
        int scouts;
    };
    const Case cases[] = {
        {"leader of 0.5", true, 0.5f, 3},
        {"leader of 1", true, 1.0f, 1},
        {"no leader", false, 0.0f, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        CUnit* u = Block(0, kFoot, 5, 100.0f, 100.0f);
        if (c.leader) static_cast<CLeader*>(H().Human(0, kLeader, 101.0f, 101.0f, 0))->stats[1] = c.second;
        H().Human(1, kFoot, 180.0f, 180.0f, 0);
        aiWorld_Census();
        CArmy* army = aiWorld_GetArmy(u->army);
        auto* drama = new CAIBattle();
        drama->planner = Planner();
        int sent = 0;
        for (int call = 0; call < 12; ++call) {
            CAIAgent* before = army->scout;
            drama->Setup();
            if (army->scout && army->scout != before) {
                sent += 1;
                EXPECT_EQ(army->scout->memberCount, 1u);
                EXPECT_EQ(army->scout->sequencerRefs, 1);
                // A scout out keeps the army from sending another.
                CAIAgent* out = army->scout;
                const int32_t tries = army->scoutsSent;
                drama->Setup();
                EXPECT_EQ(army->scout, out);
                EXPECT_EQ(army->scoutsSent, tries);
                // Home again: the next turn lets it go.
                army->scout->Disband();
            }
        }
        EXPECT_EQ(sent, c.scouts);
        EXPECT_EQ(army->unengaged, 0u);
        EXPECT_EQ(army->scout, nullptr);
    }
}

TEST_F(AiDrama, NoScoutGoesFromAnArmyWhoseSoldiersAllDiedSinceTheCount) {
    CUnit* u = Block(0, kFoot, 3, 100.0f, 100.0f);
    H().Human(1, kFoot, 180.0f, 180.0f, 0);
    aiWorld_Census();
    for (uint32_t i = 0; i < u->livingCount; ++i) u->living[i]->SetCondition(ARTEFACT_DEAD);
    CArmy* army = aiWorld_GetArmy(u->army);
    auto* drama = new CAIBattle();
    drama->planner = Planner();
    drama->Setup();
    EXPECT_EQ(army->scout, nullptr);
    EXPECT_EQ(army->scoutsSent, 0);
    EXPECT_EQ(army->unengaged, 1u);
}

// ---- The battle: destroy goals ---------------------------------------------------

TEST_F(AiDrama, ADestroyGoalTakesTheFirstFreeGroupOfAnEngagedEnemy) {
    CUnit* own = Block(0, kFoot, 3, 100.0f, 100.0f);
    CUnit* quiet = Block(1, kFoot, 3, 110.0f, 100.0f);
    // A second army of the enemy's clan, which has met us.
    auto* engaged = new CArmy();
    engaged->SetClan(int32_t(H().Clan(1)->tableIndex));
    engaged->unengaged = 0;
    CUnit* met = H().NewUnit(1);
    met->SetArmy(int32_t(engaged->tableIndex));
    for (int i = 0; i < 3; ++i) H().Human(1, kFoot, 112.0f, 100.0f + 0.3f * float(i), 0, met);
    aiWorld_Census();
    ASSERT_EQ(aiWorld_GetArmy(quiet->army)->unengaged, 1u);

    const int32_t us = H().Side(0)->index, them = H().Side(1)->index;
    CAIGoalBroker* broker = Broker(us);
    CAIMnemePtr* g = Group(us, ARTEFACT_HUMAN, {own->living[0], own->living[1]});
    CAIMnemePtr* g2 = Group(us, ARTEFACT_HUMAN, {own->living[2]});
    CAIMnemePtr* mine = Group(us, ARTEFACT_HUMAN, {own->living[2]});
    CAIMnemePtr* empty = Group(them, ARTEFACT_HUMAN, {});
    CAIMnemePtr* inUse = Group(them, ARTEFACT_HUMAN, {met->living[0]});
    inUse->inUse = 1;
    CAIMnemePtr* unengaged = Group(them, ARTEFACT_HUMAN, {quiet->living[0], quiet->living[1]});
    CAIMnemePtr* target = Group(them, ARTEFACT_HUMAN, {met->living[1], met->living[2]});

    auto* drama = new CAIBattle();
    drama->planner = Planner();
    drama->MakeDestroyGoal(g);
    auto* goal = static_cast<CAIGoal*>(broker->GoalList());
    ASSERT_NE(goal, nullptr);
    EXPECT_TRUE(goal->IsClass(CAIDestroyGoal::sClassEntry->id));
    EXPECT_EQ(goal->nextGoal, nullptr);
    ASSERT_EQ(goal->ownGroupCount, 1u);
    EXPECT_EQ(goal->ownGroups[0], g);
    EXPECT_EQ(goal->target, target);
    EXPECT_EQ(g->inUse, 1);
    EXPECT_EQ(target->inUse, 1);
    EXPECT_EQ(unengaged->inUse, 0);
    EXPECT_EQ(empty->inUse, 0);
    EXPECT_EQ(mine->inUse, 0);

    // Every enemy group is now taken, unengaged or empty: no second goal.
    drama->MakeDestroyGoal(g2);
    EXPECT_EQ(broker->GoalList(), goal);
    EXPECT_EQ(goal->nextGoal, nullptr);
    EXPECT_EQ(g2->inUse, 0);
}

// A siege's garrison does not wait behind its walls for ever: every
// computer side but the local one sends its idle groups at the enemy,
// engaged or not; the local side gets nothing from it.
TEST_F(AiDrama, TheSiegeGarrisonGoesForTheAttackersAndTheLocalSideIsLeftAlone) {
    CUnit* attackers = Block(0, kFoot, 2, 100.0f, 100.0f);
    CUnit* garrison = Block(1, kFoot, 2, 120.0f, 100.0f);
    aiWorld_Census();
    const int32_t us = H().Side(0)->index, them = H().Side(1)->index;
    ai_kernel.humanPlayer = us;
    CAIGoalBroker* ours = Broker(us);
    CAIGoalBroker* theirs = Broker(them);
    CAIMnemePtr* a = Group(us, ARTEFACT_HUMAN, {attackers->living[0], attackers->living[1]});
    CAIMnemePtr* g = Group(them, ARTEFACT_HUMAN, {garrison->living[0], garrison->living[1]});
    ASSERT_EQ(aiWorld_GetArmy(attackers->army)->unengaged, 1u);

    aiDrama_DefendersSally(Planner());

    EXPECT_EQ(ours->GoalList(), nullptr);
    auto* goal = static_cast<CAIGoal*>(theirs->GoalList());
    ASSERT_NE(goal, nullptr);
    EXPECT_TRUE(goal->IsClass(CAIDestroyGoal::sClassEntry->id));
    ASSERT_EQ(goal->ownGroupCount, 1u);
    EXPECT_EQ(goal->ownGroups[0], g);
    EXPECT_EQ(goal->target, a);
    // A group with its goal gets no second one at the next turn.
    aiDrama_DefendersSally(Planner());
    EXPECT_EQ(goal->nextGoal, nullptr);
}

// The handed-over local side's idle groups go at enemy groups nobody of the
// side goes at yet; with every one taken a siege's idle group joins in
// against one already attacked (at a stockade the one goal against the last
// defenders kept 71 attackers standing by for good), another drama's waits.
class AiDramaJoin : public AiDrama, public ::testing::WithParamInterface<bool> {};

TEST_P(AiDramaJoin, AnIdleGroupJoinsInAgainstAnEnemyGroupAlreadyAttackedOnlyWhenAsked) {
    const bool join = GetParam();
    {
        CUnit* first = Block(0, kFoot, 2, 100.0f, 100.0f);
        CUnit* second = Block(0, kFoot, 2, 100.0f, 104.0f);
        CUnit* garrison = Block(1, kFoot, 2, 120.0f, 100.0f);
        aiWorld_Census();
        const int32_t us = H().Side(0)->index;
        ai_kernel.humanPlayer = us;
        CAIGoalBroker* ours = Broker(us);
        CAIMnemePtr* a1 = Group(us, ARTEFACT_HUMAN, {first->living[0], first->living[1]});
        CAIMnemePtr* a2 = Group(us, ARTEFACT_HUMAN, {second->living[0], second->living[1]});
        CAIMnemePtr* g = Group(H().Side(1)->index, ARTEFACT_HUMAN, {garrison->living[0], garrison->living[1]});

        aiDrama_AttackForHandedLocal(Planner(), join);

        auto* goal = static_cast<CAIGoal*>(ours->GoalList());
        ASSERT_NE(goal, nullptr);
        std::vector<CAIMnemePtr*> sent;
        for (auto* x = goal; x; x = static_cast<CAIGoal*>(x->nextGoal)) {
            ASSERT_TRUE(x->IsClass(CAIDestroyGoal::sClassEntry->id));
            ASSERT_EQ(x->ownGroupCount, 1u);
            EXPECT_EQ(x->target, g);
            sent.push_back(x->ownGroups[0]);
        }
        EXPECT_EQ(std::count(sent.begin(), sent.end(), a1) + std::count(sent.begin(), sent.end(), a2),
                  join ? 2 : 1);
        EXPECT_EQ(sent.size(), join ? 2u : 1u);
        // Nothing more at the next turn: both groups have their goals.
        aiDrama_AttackForHandedLocal(Planner(), join);
        size_t after = 0;
        for (auto* x = ours->GoalList(); x; x = x->nextGoal) ++after;
        EXPECT_EQ(after, sent.size());
    }
}

INSTANTIATE_TEST_SUITE_P(SiegeOrNot, AiDramaJoin, ::testing::Bool());

// Two tracked groups that follow one mneme hold the same men.  Once one of
// them is sent, the other gets no goal of its own: two goals at two enemy
// groups would each take the men for their own attack as they started, the
// other's attack left empty and its goal failed, and in the castle siege the
// last two attackers walked from one holder to the other for good.  Groups
// that follow mnemes of their own are each sent.
TEST_F(AiDrama, ATrackedGroupFollowingTheMnemeOfOneAlreadySentGetsNoGoal) {
    const struct {
        bool oneMneme;
        size_t goals;
    } kCases[] = {{true, 1}, {false, 2}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.oneMneme);
        CUnit* own = Block(0, kFoot, 2, 100.0f, 100.0f);
        CUnit* near = Block(1, kFoot, 1, 110.0f, 100.0f);
        CUnit* far = Block(1, kFoot, 1, 125.0f, 100.0f);
        aiWorld_Census();
        const int32_t us = H().Side(0)->index, them = H().Side(1)->index;
        ai_kernel.humanPlayer = us;
        CAIGoalBroker* ours = Broker(us);
        CAIMneme first, second;
        CAIMnemePtr* a1 = Group(us, ARTEFACT_HUMAN, {own->living[0], own->living[1]});
        CAIMnemePtr* a2 = Group(us, ARTEFACT_HUMAN, {own->living[0], own->living[1]});
        a1->mneme = &first;
        a2->mneme = c.oneMneme ? &first : &second;
        Group(them, ARTEFACT_HUMAN, {near->living[0]});
        Group(them, ARTEFACT_HUMAN, {far->living[0]});

        for (int turn = 0; turn < 2; ++turn) {
            aiDrama_AttackForHandedLocal(Planner(), true);
            std::vector<CAIMnemePtr*> sent;
            for (auto* x = static_cast<CAIGoal*>(ours->GoalList()); x; x = static_cast<CAIGoal*>(x->nextGoal))
                sent.push_back(x->ownGroups[0]);
            ASSERT_EQ(sent.size(), c.goals) << turn;
            EXPECT_NE(std::find(sent.begin(), sent.end(), a1), sent.end()) << turn;
        }
        a1->mneme = a2->mneme = nullptr;
        Fresh();
    }
}

// A soldier working a siege engine stays at it when his group is sent to
// attack; the rest of the group goes.
TEST_F(AiDrama, AnEnginesCrewmanStaysAtItWhenHisGroupIsSentToAttack) {
    CUnit* own = Block(0, kFoot, 3, 100.0f, 100.0f);
    CUnit* foes = Block(1, kFoot, 2, 110.0f, 100.0f);
    aiWorld_Census();
    CAIHuman* crewman = own->living[1];
    auto* engine = static_cast<CAIAgent*>(aiClass_CreateByName("CAIVehicleAgent"));
    ASSERT_NE(engine, nullptr);
    engine->AllocateMembers(4, 1);
    ASSERT_EQ(crewman->JoinAgent(engine), 1);
    const int32_t us = H().Side(0)->index, them = H().Side(1)->index;
    CAIMnemePtr* g = Group(us, ARTEFACT_HUMAN, {own->living[0], own->living[1], own->living[2]});
    CAIMnemePtr* t = Group(them, ARTEFACT_HUMAN, {foes->living[0], foes->living[1]});
    auto* goal = static_cast<CAIGoal*>(aiClass_CreateByName("CAIDestroyGoal"));
    goal->AddOwnGroup(g);
    goal->SetTarget(t);
    goal->Evaluate();
    ASSERT_EQ(goal->GetStatus(), GOAL_RUNNING);
    ASSERT_NE(goal->agent, nullptr);
    EXPECT_EQ(goal->agent->memberCount, 2u);
    EXPECT_EQ(crewman->agent, engine);
    EXPECT_EQ(own->living[0]->agent, goal->agent);
    EXPECT_EQ(own->living[2]->agent, goal->agent);
}

TEST_F(AiDrama, AGroupWhoseGoalIsDoneGetsANewOneAtTheNextTurn) {
    CUnit* own = Block(0, kFoot, 3, 100.0f, 100.0f);
    CUnit* foe = Block(1, kFoot, 4, 104.0f, 100.0f);
    aiWorld_Census();
    aiWorld_GetArmy(foe->army)->unengaged = 0;
    const int32_t us = H().Side(0)->index, them = H().Side(1)->index;
    CAIGoalBroker* broker = Broker(us);
    CAIMnemePtr* g = Group(us, ARTEFACT_HUMAN, {own->living[0], own->living[1], own->living[2]});
    CAIMnemePtr* first = Group(them, ARTEFACT_HUMAN, {foe->living[0], foe->living[1]});

    auto* drama = new CAIBattle();
    drama->planner = Planner();
    drama->Setup();
    auto* goal = static_cast<CAIGoal*>(broker->GoalList());
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->target, first);
    // Its group is busy: the next turn gives it nothing more.
    drama->Setup();
    EXPECT_EQ(broker->GoalList(), goal);
    EXPECT_EQ(goal->nextGoal, nullptr);
    EXPECT_EQ(g->inUse, 0);

    // The first foe is gone; another stands further on.
    first->trackState = MNEMEPTR_LOST;
    Planner()->mnemeSets[them]->groupLists[ARTEFACT_HUMAN] = nullptr;
    CAIMnemePtr* second = Group(them, ARTEFACT_HUMAN, {foe->living[2], foe->living[3]});
    for (int step = 0; step < 20 && broker->GoalList(); ++step) broker->Update();
    ASSERT_EQ(broker->GoalList(), nullptr) << "the goal on a vanished foe ends";

    drama->Setup();
    goal = static_cast<CAIGoal*>(broker->GoalList());
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->ownGroups[0], g);
    EXPECT_EQ(goal->target, second);
}

// ---- The covert site --------------------------------------------------------------

class AiCovert : public AiDrama {
protected:
    // n defenders of side 0's clan (the site's), and one of side 1.
    std::vector<CAIHuman*> Defenders(int n) {
        std::vector<CAIHuman*> out;
        for (int i = 0; i < n; ++i) out.push_back(H().Human(0, kFoot, 120.0f + 0.4f * float(i), 120.0f, 0));
        H().Human(1, kFoot, 140.0f, 140.0f, 0);
        aiWorld_Census();
        gAiDramaSiteClan = int32_t(H().Clan(0)->tableIndex);
        gAiMapCircles[kPatrolCircle] = AIMapCircle{128.0f, 128.0f, 8.0f};
        return out;
    }
    static bool Lit(const CAIHuman* h) { return (h->state & kArtefactFireLightBit) != 0; }
};

TEST_F(AiCovert, WithTheAlarmUpTheDefendersGuardTheBuildingsBestFirstAndPutTheirLightsOutAMinuteLater) {
    CAIBuilding* low = Building(110.0f, 110.0f, 1, 1);
    CAIBuilding* best = Building(130.0f, 110.0f, 2, 3);
    CAIBuilding* middle = Building(110.0f, 130.0f, 1, 2);
    Building(130.0f, 130.0f, 2, 0);  // no rank: not guarded
    Building(140.0f, 110.0f, 0, 5);  // no doors: not guarded
    std::vector<CAIHuman*> d = Defenders(7);
    d[6]->humanFlags |= HUMAN_ALERT;  // already about its own business

    auto* drama = new CAICovert();
    aiDrama_RaiseAlarm();
    drama->Setup();
    const auto guards = Agents<CAIGuardBE>();
    ASSERT_EQ(guards.size(), 3u);
    EXPECT_EQ(guards[0]->Target(0), best);
    EXPECT_EQ(guards[1]->Target(0), middle);
    EXPECT_EQ(guards[2]->Target(0), low);
    // A door each first (two at the best), then the other two dealt out.
    const std::vector<std::vector<CAIHuman*>> members = {{d[0], d[1], d[4]}, {d[2], d[5]}, {d[3]}};
    for (size_t k = 0; k < guards.size(); ++k) {
        ASSERT_EQ(guards[k]->memberCount, members[k].size()) << k;
        for (size_t m = 0; m < members[k].size(); ++m) EXPECT_EQ(guards[k]->Member(int32_t(m)), members[k][m]);
    }
    EXPECT_EQ(d[6]->agent, nullptr);
    for (CAIHuman* h : d) EXPECT_TRUE(Lit(h));
    EXPECT_TRUE(Agents<CAISodOff>().empty());

    const uint32_t raised = gAiDramaAlarm.tick;
    ai_kernel.tick = raised + 60 * ai_kernel.ticksPerSecond - 1;
    drama->Setup();
    EXPECT_EQ(gAiDramaAlarm.raised, 1);
    for (CAIHuman* h : d) EXPECT_TRUE(Lit(h));
    ai_kernel.tick += 1;
    drama->Setup();
    EXPECT_EQ(gAiDramaAlarm.raised, 0);
    for (CAIHuman* h : d) EXPECT_FALSE(Lit(h));
    EXPECT_EQ(Agents<CAIGuardBE>().size(), 3u);
}

TEST_F(AiCovert, DefendersBeyondEveryGuardsRoomStayWhereTheyAre) {
    Building(110.0f, 110.0f, 1, 1);  // room for 1 + 4
    std::vector<CAIHuman*> d = Defenders(9);
    auto* drama = new CAICovert();
    aiDrama_RaiseAlarm();
    drama->Setup();
    const auto guards = Agents<CAIGuardBE>();
    ASSERT_EQ(guards.size(), 1u);
    EXPECT_EQ(guards[0]->memberCount, 5u);
    for (int i = 5; i < 9; ++i) EXPECT_EQ(d[size_t(i)]->agent, nullptr);
}

TEST_F(AiCovert, WithoutTheAlarmAThirdSodsOffAndTheRestPatrol) {
    struct Case {
        int defenders, sod, patrol;
    };
    const Case cases[] = {{7, 2, 5}, {2, 1, 1}, {1, 1, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defenders);
        Fresh();
        Building(110.0f, 110.0f, 1, 1);
        Defenders(c.defenders);
        auto* drama = new CAICovert();
        drama->Setup();
        const auto sod = Agents<CAISodOff>();
        const auto patrol = Agents<CAIPatrol>();
        ASSERT_EQ(sod.size(), c.sod ? 1u : 0u);
        ASSERT_EQ(patrol.size(), c.patrol ? 1u : 0u);
        if (c.sod) {
            EXPECT_EQ(int(sod[0]->memberCount), c.sod);
        }
        if (c.patrol) {
            EXPECT_EQ(int(patrol[0]->memberCount), c.patrol);
        }
        EXPECT_TRUE(Agents<CAIGuardBE>().empty());
        // The first turn only.
        drama->Setup();
        EXPECT_EQ(Agents<CAISodOff>().size(), sod.size());
    }
}

// ---- The village ------------------------------------------------------------------

TEST_F(AiDrama, EveryVillagerButTheLocalPlayersGetsAnErrandOneStartATick) {
    Building(110.0f, 110.0f, 1, 0);
    std::vector<CAIHuman*> villagers;
    for (int i = 0; i < 12; ++i) villagers.push_back(H().Human(0, kFoot, 120.0f + 0.5f * float(i), 120.0f, 0));
    CAIHuman* visitor = H().Human(1, kFoot, 140.0f, 140.0f, 0);
    ai_SetHumanPlayer(H().Side(1)->index);
    // Idle villagers.
    for (CAIHuman* v : villagers) CAIActor::ScheduleAt(v, 0);
    auto* drama = new CAIPastoral();
    const uint32_t now = ai_kernel.tick;
    drama->Setup();
    const auto errands = Agents<CAIVillager1>();
    ASSERT_EQ(errands.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(errands[size_t(i)]->Member(0), villagers[size_t(i)]);
        EXPECT_EQ(villagers[size_t(i)]->dueTick, now + uint32_t(i) + 1) << i;
    }
    EXPECT_EQ(visitor->agent, nullptr);
}

TEST_F(AiDrama, AGatheringTakesNoMoreThanOneTurnOfTheVillage) {
    struct Case {
        const char* name;
        int villagers;
    };
    // One villager for a gathering of 2 to 5; none at all.
    const Case cases[] = {{"one villager", 1}, {"nobody", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        for (int i = 0; i < c.villagers; ++i) H().Human(0, kFoot, 120.0f, 120.0f, 0);
        H().Human(1, kFoot, 140.0f, 140.0f, 0);
        ai_SetHumanPlayer(H().Side(1)->index);
        auto* drama = new CAIPastoral();
        drama->Setup();
        // Idle villagers: one in ten turns makes a gathering.
        for (int call = 0; call < 300 && !gAiDramaGathering; ++call) {
            for (uint32_t i = 0; i < ai_kernel.actorCount; ++i) CAIActor::ScheduleAt(ai_kernel.actors[i], 0);
            drama->Setup();
        }
        const auto gatherings = Agents<CAIVillager2>();
        if (c.villagers == 0) {
            EXPECT_TRUE(gatherings.empty());
            EXPECT_EQ(gAiDramaGathering, nullptr);
            continue;
        }
        ASSERT_EQ(gatherings.size(), 1u);
        EXPECT_EQ(gAiDramaGathering, gatherings[0]);
        EXPECT_EQ(gatherings[0]->memberCount, 1u);
        EXPECT_GE(gatherings[0]->memberCapacity, 2u);
        EXPECT_EQ(gatherings[0]->sequencerRefs, 1);
    }
}

// ---- The ambush -------------------------------------------------------------------

TEST_F(AiDrama, TheAmbushSetsItsCaravanGoingOnceWithTheVehiclesFirst) {
    CAIHuman* walker = H().Human(0, kFoot, 100.0f, 100.0f, 0);
    CAIHuman* driver = H().Human(0, kFoot, 101.0f, 100.0f, 0);
    H().Human(1, kFoot, 140.0f, 140.0f, 0);
    const int32_t p = H().Side(0)->index;
    Planner()->seenControlType[p] = AI_CONTROL_COMPUTER;
    // A computer player with nobody filed: no caravan of its own.
    Planner()->seenControlType[H().Side(1)->index] = AI_CONTROL_COMPUTER;
    Group(p, ARTEFACT_HUMAN, {walker});
    // What the vehicle list holds comes first, whatever it is.
    Group(p, ARTEFACT_VEHICLE, {driver});

    auto* drama = new CAIAmbush();
    drama->planner = Planner();
    drama->Setup();
    const auto caravans = Agents<CAICaravanAgent>();
    ASSERT_EQ(caravans.size(), 1u);
    ASSERT_EQ(caravans[0]->memberCount, 2u);
    EXPECT_EQ(caravans[0]->Member(0), driver);
    EXPECT_EQ(caravans[0]->Member(1), walker);
    EXPECT_EQ(caravans[0]->destination[0], 150.0f);
    EXPECT_EQ(caravans[0]->destination[1], 150.0f);
    // Started: both are people, so neither is a cart and both wait for one.
    EXPECT_EQ(caravans[0]->Data(0)->state, CARAVAN_ESCORT_NO_CART);
    EXPECT_EQ(caravans[0]->Data(1)->state, CARAVAN_ESCORT_NO_CART);
    EXPECT_EQ(drama->started, 1);
    drama->Setup();
    EXPECT_EQ(Agents<CAICaravanAgent>().size(), 1u);
}

}  // namespace
