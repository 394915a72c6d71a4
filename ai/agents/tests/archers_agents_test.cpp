// The archers' attack and defence, step by step on the harness: who is
// let go, where the stand goes for a new target, where the defence
// watches, and how a defender turns, waits, shoots and reloads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/agents/agent_mechanics.h"
#include "ai/agents/ai_archers.h"
#include "ai/agents/tests/attack_world.h"
#include "ai/runtime/ai_math.h"
#include "ai/world/ai_ordnance.h"
#include "engine3d/ai3d_fake.h"

namespace {

using ArcherAgents = AttackWorld;

// The low bytes of the actions played by a character since the calls were
// last cleared.
std::vector<uint32_t> Played(int32_t character) {
    std::vector<uint32_t> out;
    for (const Ai3dCall& c : ai3DFake_Calls())
        if (c.name == "motion_Queue" && c.ints[0] == character) out.push_back(uint32_t(c.ints[1]) & 0xFFu);
    return out;
}

CBow* Bow(CAIHuman* h) { return static_cast<CBow*>(h->offence); }

TEST_F(ArcherAgents, AMemberWithoutABowIsLetGoAtOnce) {
    for (const char* name : {"CAIAttackWA", "CAIDefendWA"}) {
        SCOPED_TRACE(name);
        CAIHuman* archer = Bowman(0, 100.0f, 100.0f);
        CAIHuman* swordsman = Swordsman(0, 100.0f, 100.4f);
        CAIHuman* enemy = Swordsman(1, 102.0f, 100.2f, kWest);
        CAIAgent* agent = Agent(name, {archer, swordsman}, {enemy});
        EXPECT_TRUE(archers_IsArcher(archer));
        EXPECT_FALSE(archers_IsArcher(swordsman));
        EXPECT_EQ(Step(agent, 1), STEP_DONE);
        EXPECT_NE(Step(agent, 0), STEP_DONE);
    }
}

// The stand starts where the archers are.  A new target within the band of
// their reach leaves it there; one beyond it brings the stand to the
// band's middle on the same bearing from the target.
TEST_F(ArcherAgents, ANewTargetMovesTheStandOnlyWhenItLiesOutsideTheBand) {
    const struct {
        float enemyX;
        bool moves;
    } cases[] = {{102.0f, false}, {110.0f, true}, {100.3f, true}};
    float y = 100.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enemyX);
        y += 10.0f;
        CAIHuman* a = Bowman(0, 100.0f, y - 0.2f);
        CAIHuman* b = Bowman(0, 100.0f, y + 0.2f);
        CAIHuman* enemy = Swordsman(1, c.enemyX, y, kWest);
        auto* wa = static_cast<CAIAttackWA*>(Agent("CAIAttackWA", {a, b}, {enemy}));
        EXPECT_FLOAT_EQ(wa->standX, 100.0f);
        EXPECT_FLOAT_EQ(wa->standY, y);
        const AIRangeBand band = archers_Band(wa);
        ASSERT_LT(band.minNear, 2.0f);
        ASSERT_GT(band.maxFar, 2.0f);
        ASSERT_LT(band.maxFar, 10.0f);
        a->actorFlags &= ~ACTOR_FIRST_STEP;
        wa->Think();
        EXPECT_EQ(wa->newTarget, 0);
        EXPECT_FLOAT_EQ(wa->targetX, c.enemyX);
        EXPECT_EQ(wa->bearing, aiMath_AngleOf(100.0f - c.enemyX, 0.0f));
        if (c.moves) {
            const float middle = (band.minNear + band.maxFar) * 0.5f;
            EXPECT_NEAR(wa->standX, c.enemyX + middle * aiMath_Cos(wa->bearing), 1e-4f);
            EXPECT_NEAR(wa->standY, y, 1e-4f);
        } else {
            EXPECT_FLOAT_EQ(wa->standX, 100.0f);
        }
        EXPECT_NE(a->actorFlags & ACTOR_FIRST_STEP, 0u) << "every member plans again";
    }
}

// When the target dies, the nearest enemy about where it stood takes its
// place (a friend nearer still is passed over) and counts as new.
TEST_F(ArcherAgents, ADeadTargetGivesWayToTheNearestEnemyAboutItsPoint) {
    CAIHuman* archer = Bowman(0, 100.0f, 100.0f);
    CAIHuman* first = Swordsman(1, 102.0f, 100.0f, kWest);
    Swordsman(0, 102.2f, 100.0f);
    CAIHuman* nearer = Swordsman(1, 102.0f, 101.0f, kWest);
    Swordsman(1, 102.0f, 97.5f, kWest);
    auto* wa = static_cast<CAIAttackWA*>(Agent("CAIAttackWA", {archer}, {first}));
    wa->Think();
    first->SetCondition(ARTEFACT_DEAD);
    wa->standX = 90.0f;  // out of reach, so that the new target moves the stand
    wa->Think();
    ASSERT_EQ(wa->targetCount, 1u);
    EXPECT_EQ(wa->Target(0), nearer);
    EXPECT_FLOAT_EQ(wa->targetX, nearer->x);
    EXPECT_GT(wa->standX, 90.0f);
}

TEST_F(ArcherAgents, TheDefenceWatchesItsFirstTargetElseItsOwnStand) {
    CAIHuman* a = Bowman(0, 100.0f, 100.0f);
    CAIHuman* b = Bowman(0, 101.0f, 100.0f);
    CAIHuman* enemy = Swordsman(1, 104.0f, 103.0f, kWest);
    auto* watching = static_cast<CAIDefendWA*>(Agent("CAIDefendWA", {a, b}, {enemy}));
    EXPECT_FLOAT_EQ(watching->standX, 100.5f);
    EXPECT_FLOAT_EQ(watching->watchX, 104.0f);
    EXPECT_FLOAT_EQ(watching->watchY, 103.0f);

    CAIHuman* c = Bowman(0, 120.0f, 120.0f);
    auto* idle = static_cast<CAIDefendWA*>(Agent("CAIDefendWA", {c}, {}, 1));
    EXPECT_FLOAT_EQ(idle->watchX, 120.0f);
    EXPECT_FLOAT_EQ(idle->watchY, 120.0f);
    // With nobody about, it waits; an enemy within its bows' shortest reach
    // becomes its target and the point it watches.
    idle->Think();
    EXPECT_EQ(idle->targetCount, 0u);
    CAIHuman* comer = Swordsman(1, 122.0f, 120.0f, kWest);
    idle->Think();
    ASSERT_EQ(idle->targetCount, 1u);
    EXPECT_EQ(idle->Target(0), comer);
    EXPECT_FLOAT_EQ(idle->watchX, 122.0f);

    // Made by name with no room for a target, it cannot take one: it keeps
    // waiting rather than ending the battle.
    CAIHuman* d = Bowman(0, 140.0f, 140.0f);
    Swordsman(1, 141.0f, 140.0f, kWest);
    CAIAgent* roomless = Agent("CAIDefendWA", {d}, {});
    roomless->Think();
    EXPECT_EQ(roomless->targetCount, 0u);
    EXPECT_FALSE(Parked(roomless));
}

// An archer more than an eighth of a turn off the watch point turns towards
// it first: anticlockwise turns one way, clockwise the other.
TEST_F(ArcherAgents, ADefenderFacingAwayTurnsBeforeShooting) {
    const struct {
        float dy;
        uint32_t action;
    } cases[] = {{3.0f, HUMAN_ACTION_TURN_RIGHT}, {-3.0f, HUMAN_ACTION_TURN_LEFT}};
    float x = 100.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dy);
        x += 10.0f;
        CAIHuman* archer = Bowman(0, x, 100.0f, kEast);
        CAIHuman* enemy = Swordsman(1, x, 100.0f + c.dy, kWest);
        CAIAgent* defence = Agent("CAIDefendWA", {archer}, {enemy});
        ai3DFake_BeginBattle();
        EXPECT_EQ(Step(defence, 0), STEP_CARRY_ON);
        EXPECT_EQ(Played(archer->object3D), std::vector<uint32_t>{c.action});
        EXPECT_EQ(archer->facing, aiMath_AngleOf(0.0f, c.dy));
        EXPECT_EQ(Bow(archer)->readyTick, 0u) << "no shot yet";
    }
}

// Facing the watch point: nobody within the spread there is done; somebody
// there is shot at (action 32) and the bow reloads.
TEST_F(ArcherAgents, AReadyDefenderShootsAtWhoIsThereOrIsDone) {
    CAIHuman* archer = Bowman(0, 100.0f, 100.0f, kEast);
    CAIHuman* enemy = Swordsman(1, 103.0f, 100.0f, kWest);
    CAIAgent* defence = Agent("CAIDefendWA", {archer}, {enemy});
    ai3DFake_BeginBattle();
    EXPECT_EQ(Step(defence, 0), STEP_CARRY_ON);
    EXPECT_EQ(Played(archer->object3D), std::vector<uint32_t>{32});
    EXPECT_GT(Bow(archer)->readyTick, ai_kernel.tick);

    const float away[2] = {130.0f, 100.0f};
    enemy->SetPosition(away, kWest);
    Bow(archer)->readyTick = 0;
    ai3DFake_BeginBattle();
    EXPECT_EQ(Step(defence, 0), STEP_DONE);
    EXPECT_TRUE(Played(archer->object3D).empty());
}

// The order's factor lengthens both the wait before an unready bow is
// looked at again and the reload after a shot.
TEST_F(ArcherAgents, AHigherOrderFactorWaitsAndReloadsLonger) {
    const uint32_t now = ai_kernel.tick, tps = ai_kernel.ticksPerSecond;
    uint32_t waits[2] = {}, reloads[2] = {};
    const float factors[2] = {0.0f, 1.0f};
    for (int k = 0; k < 2; ++k) {
        const float y = 100.0f + 10.0f * float(k);
        CAIHuman* archer = Bowman(0, 100.0f, y, kEast);
        CAIHuman* enemy = Swordsman(1, 103.0f, y, kWest);
        CAIAgent* defence = Agent("CAIDefendWA", {archer}, {enemy});
        defence->orderFactor = factors[k];
        Bow(archer)->readyTick = now + 1000;
        EXPECT_EQ(Step(defence, 0), STEP_CARRY_ON);
        waits[k] = archer->dueTick - now;
        Bow(archer)->readyTick = 0;
        EXPECT_EQ(Step(defence, 0), STEP_CARRY_ON);
        reloads[k] = Bow(archer)->readyTick - now;
    }
    EXPECT_EQ(waits[0], tps / 2);
    EXPECT_EQ(waits[1], tps);
    EXPECT_EQ(reloads[0], 4 * tps) << "half of eight seconds with no factor";
    EXPECT_GT(reloads[1], reloads[0]);
}

}  // namespace
