// Arrows in a running battle: loosed at people and at the ground, they fly
// through the simulation tick and land, wound or kill.
#include <gtest/gtest.h>

#include <vector>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_missile.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_world_player.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "engine3d/ai3d_fake.h"
#include "testsupport/test_env.h"

namespace {

// Stages small battles through CAIBattleHarness, looses arrows with aiMissile_ShootAtActor and
// aiMissile_ShootAtPoint, and ticks until ai_kernel.missileCount falls to zero. The outcome is
// read from two places that must agree: the health of the people shot at, and the sounds that the
// fake 3D engine recorded as timedEvent_Schedule calls. The fixture saves two global tuning values
// before each test and puts them back after it, so a test may overwrite them freely.
constexpr int32_t kLongBow = 12, kLongSpear = 6;
constexpr int32_t kArrowHitSound = 67, kLandingSound = 69;

class MissileBattle : public ::testing::Test {
protected:
    MissileBattle() : arrowHits(aiStat_ArrowHits.value), multiplier(aiStat_GlobalHitMultiplier.value) {
        // Light wounds: nobody dies of this volley, so every arrow ends as a
        // landing or a wound.
        aiStat_ArrowHits.value = 0.01f;
        aiStat_GlobalHitMultiplier.value = 1.0f;
    }
    ~MissileBattle() override {
        aiStat_ArrowHits.value = arrowHits;
        aiStat_GlobalHitMultiplier.value = multiplier;
    }
    static size_t Sounds(int32_t slot) {
        size_t n = 0;
        for (const Ai3dCall& c : ai3DFake_Calls())
            if (c.name == "timedEvent_Schedule" && c.ints[1] == slot) ++n;
        return n;
    }

    TempDataDir dir;
    float arrowHits, multiplier;
};

TEST_F(MissileBattle, AVolleyFliesThroughTheTickAndEveryArrowLandsOrWounds) {
    CAIBattleHarness battle;
    std::vector<CAIHuman*> archers, spearmen;
    // Archer i stands at y = 90 + 2i and so does spearman i of the front row, 15 away in x. Facing
    // 2048 is half a turn, so the two sides look at each other.
    for (int i = 0; i < 6; ++i) archers.push_back(battle.Human(0, {kLongBow, 0, 0, 0.0f, false}, 100.0f, 90.0f + 2.0f * float(i), 0));
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 6; ++i)
            spearmen.push_back(battle.Human(1, {kLongSpear, 0, 0, 0.0f, false}, 115.0f + float(row), 90.0f + 2.0f * float(i), 2048));
    // People of a size an arrow can find (the tuning here leaves them none).
    for (CAIHuman* s : spearmen) s->SetRadius(0.25f), s->SetHeight(0.6f);
    battle.Tick();
    std::vector<float> before;
    for (const CAIHuman* s : spearmen) before.push_back(s->health);

    // Two ticks ahead, so that the single tick below still comes before the loosing and the arrows
    // can be seen waiting.
    const uint32_t loose = battle.CurrentTick() + 2;
    int shots = 0;
    for (size_t i = 0; i < archers.size(); ++i) {
        // The first six spearmen are the front row, so no comrade stands between an archer and his
        // man.
        shots += aiMissile_ShootAtActor(loose, archers[i], spearmen[i], AI_MISSILE_ARROW);
        const float ground[2] = {112.0f, 88.0f + 3.0f * float(i)};
        shots += aiMissile_ShootAtPoint(loose, archers[i], ground, AI_MISSILE_ARROW);
    }
    ASSERT_EQ(shots, 12);
    EXPECT_EQ(ai_kernel.missileCount, 12u);
    // Nothing flies before its tick.
    const AIMissile waiting = ai_kernel.missiles[0];
    battle.Tick();
    EXPECT_EQ(ai_kernel.missiles[0].x, waiting.x);

    // The limit of 200 ticks turns an arrow that never comes down into a failed assertion instead
    // of an endless loop.
    for (int t = 0; t < 200 && ai_kernel.missileCount > 0; ++t) battle.Tick();
    ASSERT_EQ(ai_kernel.missileCount, 0u);

    const size_t wounds = Sounds(kArrowHitSound), landings = Sounds(kLandingSound);
    EXPECT_EQ(wounds + landings, size_t(shots));
    // A lower bound, since an arrow aimed at the ground may also strike somebody.
    EXPECT_GE(wounds, archers.size()) << "every aimed arrow finds its man";
    EXPECT_GE(landings, 1u);
    float lost = 0.0f;
    for (size_t i = 0; i < spearmen.size(); ++i) lost += before[i] - spearmen[i]->health;
    // With the global multiplier at 1, a wound costs 0.01 times the side's damage factor: six
    // wounds at a factor of 1 would take 0.06 in total.
    EXPECT_NEAR(lost, float(wounds) * 0.01f * battle.Side(1)->damageFactor, 1e-4f);
    // Each aimed arrow wounded its man.
    for (size_t i = 0; i < archers.size(); ++i) EXPECT_LT(spearmen[i]->health, before[i]) << i;
}

TEST_F(MissileBattle, AHeavyArrowKillsThePersonItStrikes) {
    // Replaces the light wound set by the fixture, whose destructor still restores the value saved
    // before it.
    aiStat_ArrowHits.value = 1000.0f;
    CAIBattleHarness battle;
    CAIHuman* archer = battle.Human(0, {kLongBow, 0, 0, 0.0f, false}, 100.0f, 100.0f, 0);
    CAIHuman* victim = battle.Human(1, {kLongSpear, 0, 0, 0.0f, false}, 112.0f, 100.0f, 2048);
    victim->SetRadius(0.25f), victim->SetHeight(0.6f);
    battle.Tick();
    ASSERT_EQ(aiMissile_ShootAtActor(battle.CurrentTick() + 1, archer, victim, AI_MISSILE_ARROW), 1);
    for (int t = 0; t < 200 && ai_kernel.missileCount > 0; ++t) battle.Tick();
    battle.Run(40);
    EXPECT_EQ(victim->health, 0.0f);
    EXPECT_NE(victim->Condition(), uint32_t(ARTEFACT_ALIVE));
    EXPECT_EQ(Sounds(kArrowHitSound), 1u);
    EXPECT_EQ(Sounds(kLandingSound), 0u);
}

}  // namespace
