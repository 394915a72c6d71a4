// The battle harness: the world it stands up, the humans it makes and the
// tick it runs.
#include <gtest/gtest.h>

#include <vector>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_math.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_world.h"
#include "ai/world/ai_world_player.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "battle/equipment_codes.h"
#include "testsupport/test_env.h"

namespace {

class BattleHarness : public ::testing::Test {
protected:
    TempDataDir dir;
};

TEST_F(BattleHarness, MakesTwoEnemySidesOfEquippedHumansThatTheCensusCounts) {
    CAIBattleHarness battle;
    const int32_t a = battle.Side(0)->index, b = battle.Side(1)->index;
    ASSERT_NE(a, b);
    EXPECT_EQ(ai_kernel.relations[a][b], AI_RELATION_ENEMY);
    EXPECT_EQ(ai_kernel.relations[b][a], AI_RELATION_ENEMY);

    struct Made {
        int side;
        AIHarnessHuman kind;
    };
    const Made made[] = {
        {0, {3, 1, 2, 1.0f, false}},
        {1, {10, 0, 0, 0.0f, false}},
        {1, {5, 2, 1, 2.0f, true}},
    };
    std::vector<CAIHuman*> humans;
    for (const Made& m : made) humans.push_back(battle.Human(m.side, m.kind, 100.0f, 120.0f, 512));
    for (size_t i = 0; i < humans.size(); ++i) {
        const CAIHuman* h = humans[i];
        const AIHarnessHuman& k = made[i].kind;
        EXPECT_STREQ(h->offence->GetClassName(), aiSetup_OffenceClassName(k.weapon)) << i;
        EXPECT_STREQ(h->defence->GetClassName(), aiSetup_DefenceClassName(k.shield)) << i;
        EXPECT_STREQ(h->armour->GetClassName(), aiSetup_ArmourClassName(k.armour)) << i;
        EXPECT_FLOAT_EQ(h->rank, k.rank);
        EXPECT_EQ(h->object3D, int32_t(i));
        EXPECT_EQ(h->facing, 512);
        EXPECT_NE(h->GetCell(), nullptr) << "placed on the map";
        EXPECT_EQ(h->dueTick, 1u);
    }
    battle.Tick();
    EXPECT_EQ(battle.CurrentTick(), 0u);
    // Both sides still in play: each has its soldier in its own tree.
    EXPECT_EQ(aiWorld_GetSide(a)->soldiers.current, 1u);
    EXPECT_EQ(aiWorld_GetSide(b)->soldiers.current, 1u);
    EXPECT_EQ(aiWorld_GetSide(b)->leaders.current, 1u);
    EXPECT_EQ(battle.Side(0)->outcome, AI_OUTCOME_UNDECIDED);
    EXPECT_EQ(humans[0]->owner, a);
    EXPECT_EQ(humans[2]->owner, b);
}

TEST_F(BattleHarness, FillsUnitsToTheirRosterAndArmiesToTheirSlots) {
    CAIBattleHarness battle;
    const int perSide = 10 * kAiUnitRoster + 1;  // one more than an army holds
    for (int i = 0; i < perSide; ++i) battle.Human(0, {}, 20.0f + float(i % 50), 20.0f + float(i / 50), 0);
    battle.Tick();
    EXPECT_EQ(aiWorld_UnitCount(), 11);
    EXPECT_EQ(aiWorld_ArmyCount(), 2);
    EXPECT_EQ(aiWorld_GetUnit(0)->rosterCount, uint32_t(kAiUnitRoster));
    EXPECT_EQ(aiWorld_GetUnit(10)->rosterCount, 1u);
    EXPECT_EQ(aiWorld_GetSide(battle.Side(0)->index)->soldiers.current, uint32_t(perSide));
}

// The AI's generator is reseeded from the core generator every tick: the
// same seed gives the same draws tick by tick, another seed others.
TEST_F(BattleHarness, ReseedsTheAIGeneratorFromTheSeedEveryTick) {
    auto draws = [](int32_t seed) {
        AIBattleConfig config;
        config.seed = seed;
        CAIBattleHarness battle(config);
        std::vector<float> out;
        for (int t = 0; t < 8; ++t) {
            battle.Tick();
            out.push_back(aiMath_Random(1.0f));
        }
        return out;
    };
    const std::vector<float> first = draws(7);
    EXPECT_EQ(first, draws(7));
    EXPECT_NE(first, draws(8));
    // Reseeded, not run on: draws of one tick do not carry into the next.
    EXPECT_NE(first[0], first[1]);
}

TEST_F(BattleHarness, GivesTheKernelBackWhenDone) {
    CKernel* before = gKernel;
    {
        CAIBattleHarness battle;
        EXPECT_NE(gKernel, before);
        battle.Run(3);
        EXPECT_EQ(battle.CurrentTick(), 2u);
    }
    EXPECT_EQ(gKernel, before);
}

}  // namespace
