// Tests of a human's equipment and of the fighting values derived from it
// and its rank: a table over fixture tuning, the reach check with the
// flail's exemption, the hands, and every legal equipment code over the
// shipped tuning table.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_map.h"
#include "engine3d/ai3d_grounds.h"
#include "ai/world/tests/human_world.h"

namespace {

using AiHuman = HumanWorld;

// The fixture tuning (see human_world.h), worked by hand: R = 2^rank;
// speed factor 1 + 0.1 (R - 1); reach x (1 + 0.05 (R - 1)); O = D =
// 1 + 0.25 (R - 1).
TEST_F(AiHuman, DerivedValuesFollowTheEquipmentRankMountAndLeadership) {
    struct Case {
        const char* what;
        int weapon, shield, armour;
        float rank;
        bool mounted, leader;
        float speedFactor, handling, maxSpeed, nearRange, farRange, sight;
        float attack, defence, guarded, armourDefence, strength, rating;
        bool bowman;
    };
    // Tuning A, B, C of every human: 0.5, 0.25, 0.25.
    const Case cases[] = {
        {"claymore, targe, mail, raw, on foot", 1, 1, 1, 0.0f, false, false,
         1.0f, 0.74088f, 1.1506875f, 1.5f, 4.5f, 4.096f, 1.95f, 1.9f, 2.1f, 1.4f, 1.925f, 4.0f / 7.0f, false},
        {"the same, the best rank, mounted", 1, 1, 1, 1.0f, true, false,
         1.1f, 0.814968f, 2.5315125f, 1.575f, 4.725f, 5.12f, 2.2f, 2.15f, 2.35f, 1.65f, 2.175f, 0.8f, false},
        {"a leader with a longbow, nothing else", 12, 0, 0, 1.0f, false, true,
         1.1f, 0.968f, 1.485f, 6.3f, 31.5f, 5.12f, 1.75f, 1.3f, 1.4f, 1.25f, 6.1f, 1.6f, true},
        {"nothing at all, raw", 0, 0, 0, 0.0f, false, false,
         1.0f, 1.1f, 1.5f, 0.0f, 0.0f, 4.096f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 4.0f / 7.0f, false},
        {"nothing at all, half rank: R is the square root of 2", 0, 0, 0, 0.5f, false, false,
         1.0414214f, 1.1455635f, 1.5621321f, 0.0f, 0.0f, 4.5201547f, 1.1035534f, 1.1035534f, 1.1035534f,
         1.1035534f, 1.1035534f, (0.5f + 1.0f + 2.0f * 1.1035534f + 1.0414214f) / 7.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAIHuman* h = c.leader ? static_cast<CAIHuman*>(new CLeader()) : new CSoldier();
        h->rank = c.rank;
        h->tuneA = 0.5f, h->tuneB = 0.25f, h->tuneC = 0.25f;
        if (c.mounted) h->humanFlags |= HUMAN_MOUNTED;
        Equip(h, c.weapon, c.shield, c.armour);
        h->ComputeRanges();
        EXPECT_NEAR(h->speedFactor, c.speedFactor, 1e-5f);
        EXPECT_NEAR(h->handlingSpeed, c.handling, 1e-5f);
        EXPECT_NEAR(h->maxSpeed, c.maxSpeed, 1e-5f);
        EXPECT_NEAR(h->nearRange, c.nearRange, 1e-5f);
        EXPECT_NEAR(h->farRange, c.farRange, 1e-5f);
        EXPECT_NEAR(h->sightRadius, c.sight, 1e-5f);
        EXPECT_NEAR(h->GetAttack(), c.attack, 1e-5f);
        EXPECT_NEAR(h->GetDefence(), c.defence, 1e-5f);
        EXPECT_NEAR(h->guardedDefence, c.guarded, 1e-5f);
        EXPECT_NEAR(h->armourDefence, c.armourDefence, 1e-5f);
        EXPECT_EQ(h->armourDefence2, h->armourDefence);
        EXPECT_NEAR(h->strength, c.strength, 1e-5f);
        EXPECT_NEAR(h->GetRating(), c.rating, 1e-5f);
        EXPECT_EQ((h->humanFlags & HUMAN_BOWMAN) != 0, c.bowman);
        EXPECT_EQ(h->currentA, 0.5f);
        // Full health once, and nothing stale.
        EXPECT_EQ(h->health, 10.0f);
        EXPECT_EQ(h->humanFlags & (HUMAN_STATS_STALE | HUMAN_FULL_HEALTH), 0u);
    }
}

TEST_F(AiHuman, APlainHumanRatesNothingAndDerivesOnlyWhenStale) {
    CAIHuman* h = new CAIHuman();
    Equip(h, 1, 1, 1);
    h->ComputeRanges();
    EXPECT_EQ(h->GetRating(), 0.0f);
    // Fresh values are kept: a new rank is not seen until something is
    // equipped again, and health is full only the first time.
    h->rank = 1.0f;
    h->health = 3.0f;
    h->ComputeRanges();
    EXPECT_EQ(h->speedFactor, 1.0f);
    h->Equip(nullptr);
    h->ComputeRanges();
    EXPECT_NEAR(h->speedFactor, 1.1f, 1e-6f);
    EXPECT_EQ(h->health, 3.0f);
}

// Perception tells an actor by the flag its constructor sets: every class
// of the battle's artefacts answers it as the class walk does.
TEST_F(AiHuman, EveryArtefactClassIsAnActorExactlyWhenItIsKindOfActor) {
    for (const char* name : {"CAIArtefact", "CAIActor", "CAIHuman", "CSoldier", "CBerserker", "CLeader", "CAIModel",
                             "CAIBuilding", "CAIVehicle", "CAICatapult", "CAIRam", "CAISiegeTower"}) {
        SCOPED_TRACE(name);
        auto* a = static_cast<CAIArtefact*>(aiClass_CreateByName(name));
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->IsKindOf(CAIArtefact::sClassEntry->id));
        EXPECT_EQ(a->IsActor(), a->IsKindOf(CAIActor::sClassEntry->id) != 0);
    }
    EXPECT_FALSE((new CAIArtefact())->IsActor());
    EXPECT_TRUE((new CBerserker())->IsActor());
}

// The strengths a perception sums: each soldier, berserker and leader met
// as its class rates itself (a leader twice a soldier), a plain human and
// a human-kind artefact that is no actor nothing; and a change of any of
// the seven values a rating is the mean of shows at the next look.
TEST_F(AiHuman, PerceptionSumsEachClassRatingAndSeesEveryChangeOfItsValues) {
    aiMap_Init();
    ai3DGround_InstallFlat(0.0f);
    aiMap_BuildGrid(4000.0f, 4000.0f);
    Player();
    Player();
    auto made = [](CAIHuman* h, int32_t side, float px, float py, float rank) {
        h->owner = side;
        h->rank = rank;
        h->tuneA = 0.5f, h->tuneB = 0.25f, h->tuneC = 0.25f;
        Equip(h, 1, 1, 1);
        h->ComputeRanges();
        h->SetPositionXY(0, px, py);
        return h;
    };
    CAIHuman* me = made(new CSoldier(), 0, 10.5f, 10.5f, 0.0f);
    CAIHuman* soldier = made(new CSoldier(), 0, 11.5f, 10.5f, 0.0f);
    CAIHuman* berserker = made(new CBerserker(), 0, 10.5f, 11.5f, 1.0f);
    CAIHuman* leader = made(new CLeader(), 1, 9.5f, 10.5f, 1.0f);
    CAIHuman* enemy = made(new CSoldier(), 1, 10.5f, 9.5f, 0.0f);
    made(new CAIHuman(), 1, 11.5f, 11.5f, 1.0f);
    auto* post = new CAIArtefact();  // human by kind, no actor
    post->SetKind(ARTEFACT_HUMAN);
    post->owner = 1;
    post->SetPositionXY(0, 9.5f, 9.5f);
    const AIPerception& p = ai_kernel.perception;

    // Rank 0: (0 + 0.5 + 0.25 + 0.25 + 1 + 1 + 1) / 7; rank 1:
    // (1 + 0.5 + 0.25 + 0.25 + 1.25 + 1.25 + 1.1) / 7 = 0.8.
    CAIActor::Perceive(me, 4.0f);
    EXPECT_EQ(p.rowCount, 6);
    EXPECT_EQ(p.enemyCount, 4);
    EXPECT_FLOAT_EQ(p.friendStrength, 4.0f / 7.0f + 0.8f);
    EXPECT_FLOAT_EQ(p.enemyStrength, 1.6f + 4.0f / 7.0f);

    // Each side has two ratings besides nothing, which add the same in any
    // order: the sums are exact.
    float CAIHuman::* const inputs[] = {&CAIHuman::rank,          &CAIHuman::currentA,      &CAIHuman::currentB,
                                        &CAIHuman::currentC,      &CAIHuman::offenceFactor, &CAIHuman::defenceFactor,
                                        &CAIHuman::speedFactor};
    for (CAIHuman* changed : {soldier, berserker, leader, enemy}) {
        for (float CAIHuman::* input : inputs) {
            const float friends = p.friendStrength, enemies = p.enemyStrength;
            changed->*input += 0.375f;
            CAIActor::Perceive(me, 4.0f);
            EXPECT_EQ(p.friendStrength, soldier->GetRating() + berserker->GetRating());
            EXPECT_EQ(p.enemyStrength, leader->GetRating() + enemy->GetRating());
            const bool enemySide = changed->owner == 1;
            EXPECT_NE(enemySide ? p.enemyStrength : p.friendStrength, enemySide ? enemies : friends);
            EXPECT_EQ(enemySide ? p.friendStrength : p.enemyStrength, enemySide ? friends : enemies);
        }
    }
    EXPECT_FLOAT_EQ(leader->GetRating(), 2.0f * (0.8f + 7.0f * 0.375f / 7.0f));
    aiMap_End();
}

TEST_F(AiHuman, EqualOrInvertedReachStopsTheBattleButAWeaponWithoutReachPasses) {
    struct Case {
        float nearRange, farRange;
    };
    for (const Case c : {Case{5.0f, 4.0f}, Case{3.0f, 3.0f}, Case{1.0f, 0.0f}}) {
        SCOPED_TRACE(c.nearRange);
        Stat("ClaymoreNearRange", c.nearRange);
        Stat("ClaymoreFarRange", c.farRange);
        CAIHuman* h = new CAIHuman();
        Equip(h, 1, 0, 0);
        EXPECT_FATAL(h->ComputeRanges(), "Near range is greater than far range");
    }
    // A weapon tuned with no reach at all (the flail here): its holders
    // derive, and the battle hears of it once.
    Stat("FlailNearRange", 0.0f);
    Stat("FlailFarRange", 0.0f);
    Stat("FlailSpeed", 0.0f);
    for (int i = 0; i < 3; ++i) {
        CAIHuman* h = new CAIHuman();
        Equip(h, 15, 2, 0);
        h->ComputeRanges();
        EXPECT_EQ(h->nearRange, 0.0f);
        EXPECT_EQ(h->farRange, 0.0f);
        EXPECT_EQ(h->handlingSpeed, 0.0f);
        EXPECT_EQ(h->humanFlags & HUMAN_STATS_STALE, 0u);
    }
    int warnings = 0;
    for (const std::string& line : dir.TraceLines())
        warnings += line.find("CFlail has no reach") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    // A new battle hears of it again.
    aiWorld_Init();
    CAIHuman* h = new CAIHuman();
    Equip(h, 15, 0, 0);
    h->ComputeRanges();
    warnings = 0;
    for (const std::string& line : dir.TraceLines())
        warnings += line.find("CFlail has no reach") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 2);
}

TEST_F(AiHuman, HandsFollowWhatIsEquippedAndUnequipped) {
    CAIHuman* h = new CAIHuman();
    EXPECT_EQ(h->offence, aiOrdnance_NoOffence());
    EXPECT_EQ(h->defence, aiOrdnance_NoDefence());
    EXPECT_EQ(h->armour, aiOrdnance_NoArmour());
    CAIObject* targe = aiClass_CreateByName("CTarge");
    CAIObject* claymore = aiClass_CreateByName("CClaymore");
    h->Equip(targe);
    EXPECT_EQ(h->humanFlags & (HUMAN_SHIELD_HAND | HUMAN_WEAPON_HAND), HUMAN_SHIELD_HAND);
    // A two-handed weapon after a shield: the shield stays the defence, both
    // hands are busy.
    h->Equip(claymore);
    EXPECT_EQ(h->defence, targe);
    EXPECT_EQ(h->offence, claymore);
    EXPECT_EQ(h->humanFlags & (HUMAN_SHIELD_HAND | HUMAN_WEAPON_HAND), HUMAN_SHIELD_HAND | HUMAN_WEAPON_HAND);
    h->ComputeRanges();
    // Taking it off frees both hands and gives the bare hands back.
    h->UnEquip(claymore);
    EXPECT_EQ(h->offence, aiOrdnance_NoOffence());
    EXPECT_EQ(h->humanFlags & (HUMAN_SHIELD_HAND | HUMAN_WEAPON_HAND | HUMAN_STATS_STALE), HUMAN_STATS_STALE);
    CAIObject* mail = aiClass_CreateByName("CChainMail");
    h->Equip(mail);
    EXPECT_EQ(h->armour, mail);
    EXPECT_NE(h->humanFlags & HUMAN_ARMOUR_WORN, 0u);
    h->UnEquip(mail);
    EXPECT_EQ(h->armour, aiOrdnance_NoArmour());
    EXPECT_EQ(h->humanFlags & HUMAN_ARMOUR_WORN, 0u);
    // What is not light ordnance is refused, though the values go stale.
    h->ComputeRanges();
    h->Equip(new CUnit());
    EXPECT_EQ(h->offence, aiOrdnance_NoOffence());
    EXPECT_NE(h->humanFlags & HUMAN_STATS_STALE, 0u);
}

TEST_F(AiHuman, RangeClassesByReachAndSide) {
    CAIHuman* h = new CAIHuman();
    EXPECT_EQ(h->RangeClass(1.0f, 0.0f, 2.0f, 0), 0);  // unarmed
    Equip(h, 1, 0, 0);
    h->ComputeRanges();
    h->facing = 1024;  // facing the second axis
    struct Case {
        float x, z, distance;
        int frame, want;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 4.5f, 0, 2},  {1.0f, 0.0f, 1.5f, 0, 1},  {-1.0f, 0.0f, 3.0f, 0, 4},
        {2.0f, 1.0f, 3.0f, 0, 5},  {1.0f, 2.0f, 3.0f, 0, 3},  // as given
        {0.0f, 2.0f, 3.0f, 1, 5},  {0.0f, -2.0f, 3.0f, 1, 4}, // turned into its frame
    };
    for (const Case& c : cases)
        EXPECT_EQ(h->RangeClass(c.x, c.z, c.distance, c.frame), c.want) << c.x << " " << c.z << " " << c.frame;
}

// Over the tuning table the game ships: every legal code of weapon, shield
// and armour, at both ends of the ranks, mounted or on foot, soldier or
// leader, derives finite values without a fatal.
TEST_F(AiHuman, EveryLegalEquipmentDerivesOverTheShippedTuning) {
    namespace fs = std::filesystem;
    fs::copy(fs::path(GLEN_SOURCE_DIR) / "data" / "corvelai", "corvelai",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    aiStat_Reset();
    ai_LoadTuning();
    CAIHuman* people[2] = {new CSoldier(), new CLeader()};
    CAIObject* weapons[kOffenceCodes];
    CAIObject* shields[kDefenceCodes];
    CAIObject* armours[kArmourCodes];
    for (int i = 0; i < kOffenceCodes; ++i) weapons[i] = aiClass_CreateById(aiSetup_OffenceClassId(i));
    for (int i = 0; i < kDefenceCodes; ++i) shields[i] = aiClass_CreateById(aiSetup_DefenceClassId(i));
    for (int i = 0; i < kArmourCodes; ++i) armours[i] = aiClass_CreateById(aiSetup_ArmourClassId(i));
    int derived = 0;
    for (CAIHuman* h : people)
        for (CAIObject* w : weapons)
            for (CAIObject* s : shields)
                for (CAIObject* a : armours)
                    for (float rank : {0.0f, 1.0f})
                        for (bool mounted : {false, true}) {
                            h->UnEquip(w), h->UnEquip(s), h->UnEquip(a);
                            h->Equip(w), h->Equip(s), h->Equip(a);
                            h->rank = rank;
                            h->humanFlags = mounted ? h->humanFlags | HUMAN_MOUNTED : h->humanFlags & ~HUMAN_MOUNTED;
                            h->ComputeRanges();
                            ASSERT_EQ(h->offence, w);
                            const float values[] = {h->speedFactor, h->handlingSpeed, h->maxSpeed,  h->nearRange,
                                                    h->farRange,    h->sightRadius,   h->attack,    h->defenceValue,
                                                    h->guardedDefence, h->armourDefence, h->strength, h->GetRating()};
                            for (float v : values)
                                ASSERT_TRUE(std::isfinite(v)) << w->GetClassName() << " " << s->GetClassName() << " "
                                                              << a->GetClassName() << " rank " << rank;
                            EXPECT_GT(h->sightRadius, 0.0f);
                            EXPECT_GT(h->strength, 0.0f);
                            ++derived;
                        }
    EXPECT_EQ(derived, 2 * kOffenceCodes * kDefenceCodes * kArmourCodes * 4);
}

}  // namespace
