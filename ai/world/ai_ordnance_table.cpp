// ai_ordnance_table.cpp -- what each named weapon, shield and armour
// answers: its tuning values (read at every call), kind, id, strike flags
// and, for weapons, its row of the effectiveness table.
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_ordnance.h"
#include "kernel/numeric.h"

namespace {

// Four thirds, written as such so that every machine holds the same float.
constexpr float k43 = 4.0f / 3.0f;

// Rows: weapon ids 1..17; columns: the opponent's weapon id 0..17 (0 is an
// opponent without a weapon).
const float kEffectiveness[kAiWeaponIds - 1][kAiWeaponIds] = {
    /* claymore    */ {2, 1, 1, 1, k43, 1, 1, 1, 1, k43, 1, 0.5f, 0.5f, 0.5f, k43, 1, 2, k43},
    /* broad sword */ {2, 1, 1, 0.75f, 2, 1, 1, 0.75f, 0.75f, 1, 1, 1, 1, 1, 1, 1, 1, k43},
    /* great sword */ {2, 1, 1, 1, 2, 0.75f, 0.75f, 1, k43, k43, 1, 0.5f, 0.5f, 0.5f, k43, k43, 2, k43},
    /* dagger      */ {2, 0.75f, 0.5f, 0.5f, 1, 0.75f, k43, 0.5f, 0.5f, 1, 0.5f, 2, 2, 2, 1, 0.75f, k43, 1},
    /* short spear */ {2, 1, 1, k43, k43, 1, 1, 1, k43, 1, 1, 1, 1, 1, 1, 1, k43, 1},
    /* long spear  */ {2, 1, 1, k43, 0.75f, 1, 1, 1, 2, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, k43, 0.75f, k43, k43},
    /* halberd     */ {2, 1, k43, 1, 2, 1, 1, 1, 2, 0.75f, 0.75f, 0.5f, 0.5f, 0.5f, k43, 0.5f, 1, 2},
    /* lance       */ {2, 1, k43, 0.75f, 2, 0.75f, 0.5f, 0.5f, 1, k43, 1, 0.5f, 0.5f, 0.5f, 2, k43, 2, 1},
    /* short axe   */ {2, 0.75f, 1, 0.75f, 2, 1, 2, k43, 0.75f, 1, 1, k43, k43, k43, 1, 1, 1, 1},
    /* broad axe   */ {2, 1, 1, 1, 2, 1, 2, k43, 1, 1, 1, 0.5f, 0.5f, 0.5f, 1, 1, k43, k43},
    /* short bow   */ {2, 2, 1, 2, 0.5f, 1, 2, 2, 2, 0.75f, 2, 2, 2, 2, 0.75f, 0.75f, 0.5f, 0.5f},
    /* long bow    */ {2, 2, 1, 2, 0.5f, 1, 2, 2, 2, 0.75f, 2, 2, 2, 2, 0.75f, 0.75f, 0.5f, 0.5f},
    /* cross bow   */ {2, 2, 1, 2, 0.5f, 1, 2, 2, 2, 0.75f, 2, 2, 2, 2, 0.75f, 0.75f, 0.5f, 0.5f},
    /* mace        */ {2, 0.75f, 1, 0.75f, 1, 1, 0.75f, 0.75f, 0.5f, 1, 1, k43, k43, k43, 1, 0.75f, 1, 1},
    /* flail       */ {2, 1, 1, 0.75f, k43, 1, k43, 2, 0.75f, 1, 1, 2, 2, 2, k43, 1, 2, 1},
    /* club        */ {2, 0.5f, 1, 0.5f, 0.75f, 0.75f, 0.75f, 1, 0.5f, 1, 0.75f, k43, k43, k43, 1, 0.5f, 1, 1},
    /* pitchfork   */ {1, 0.75f, 0.75f, 0.5f, 1, 1, 0.75f, 0.5f, 1, 1, 0.75f, 2, 2, 2, 1, 1, 1, 1},
};

// The opponent's id comes from another object's answer; one outside the
// table gets the bases' even value rather than a read past the row.
float EffectivenessOf(int weaponId, int opponentWeaponId) {
    if (opponentWeaponId < 0 || opponentWeaponId >= kAiWeaponIds) return 0.5f;
    return kEffectiveness[weaponId - 1][opponentWeaponId];
}

}  // namespace

#define NAMED_WEAPON(X, Kind, Id, FlagA, FlagB)                                              \
    float C##X::CombatSkill() const { return aiStat_##X##CombatSkill.value; }                 \
    float C##X::DefenceFactor() const { return aiStat_##X##DefenceFactor.value; }             \
    float C##X::Speed() const { return aiStat_##X##Speed.value; }                             \
    int C##X::EquipKind() const { return Kind; }                                              \
    float C##X::FarRange() const { return aiStat_##X##FarRange.value; }                       \
    float C##X::NearRange() const { return aiStat_##X##NearRange.value; }                     \
    float C##X::Penalty() const { return aiStat_##X##Penalty.value; }                         \
    int C##X::WeaponId() const { return Id; }                                                 \
    float C##X::Effectiveness(int opponent) const { return EffectivenessOf(Id, opponent); }   \
    int C##X::StrikeFlagA() const { return FlagA; }                                           \
    int C##X::StrikeFlagB() const { return FlagB; }

NAMED_WEAPON(Claymore, EQUIP_TWO_HANDED, 1, 1, 1)
NAMED_WEAPON(BroadSword, EQUIP_ONE_HANDED, 2, 1, 1)
NAMED_WEAPON(GreatSword, EQUIP_TWO_HANDED, 3, 1, 1)
NAMED_WEAPON(Dagger, EQUIP_ONE_HANDED, 4, 1, 1)
NAMED_WEAPON(ShortSpear, EQUIP_TWO_HANDED, 5, 1, 1)
NAMED_WEAPON(LongSpear, EQUIP_TWO_HANDED, 6, 0, 1)
NAMED_WEAPON(Halberd, EQUIP_TWO_HANDED, 7, 0, 1)
NAMED_WEAPON(Lance, EQUIP_ONE_HANDED, 8, 0, 1)
NAMED_WEAPON(ShortAxe, EQUIP_ONE_HANDED, 9, 1, 0)
NAMED_WEAPON(BroadAxe, EQUIP_TWO_HANDED, 10, 1, 0)
NAMED_WEAPON(ShortBow, EQUIP_TWO_HANDED, 11, 0, 0)
NAMED_WEAPON(LongBow, EQUIP_TWO_HANDED, 12, 0, 0)
NAMED_WEAPON(CrossBow, EQUIP_TWO_HANDED, 13, 0, 0)
NAMED_WEAPON(Mace, EQUIP_ONE_HANDED, 14, 1, 0)
NAMED_WEAPON(Flail, EQUIP_ONE_HANDED, 15, 1, 0)
NAMED_WEAPON(Club, EQUIP_ONE_HANDED, 16, 1, 0)
NAMED_WEAPON(Pitchfork, EQUIP_TWO_HANDED, 17, 0, 1)
#undef NAMED_WEAPON

int CLongSpear::PolearmFlag() const { return 1; }
int CHalberd::PolearmFlag() const { return 1; }

// A bow's quiver is counted once, when the bow is made; an out-of-range
// tuning value gives the checked conversion's answer, never undefined
// behaviour.
CShortBow::CShortBow() { arrowCount = num_TruncToInt(aiStat_ShortBowQuiverSize.value); }
CLongBow::CLongBow() { arrowCount = num_TruncToInt(aiStat_LongBowQuiverSize.value); }
CCrossBow::CCrossBow() { arrowCount = num_TruncToInt(aiStat_CrossBowQuiverSize.value); }
float CShortBow::RateOfFire() const { return aiStat_ShortBowRateOfFire.value; }
float CLongBow::RateOfFire() const { return aiStat_LongBowRateOfFire.value; }
float CCrossBow::RateOfFire() const { return aiStat_CrossBowRateOfFire.value; }

#define NAMED_PROTECTION(X, IdOperation, Id)                                      \
    float C##X::CombatSkill() const { return aiStat_##X##CombatSkill.value; }     \
    float C##X::DefenceFactor() const { return aiStat_##X##DefenceFactor.value; } \
    float C##X::Speed() const { return aiStat_##X##Speed.value; }                 \
    int C##X::IdOperation() const { return Id; }

NAMED_PROTECTION(Targe, ShieldId, 1)
NAMED_PROTECTION(TargetShield, ShieldId, 2)
NAMED_PROTECTION(GreatShield, ShieldId, 3)
NAMED_PROTECTION(KnightShield, ShieldId, 4)
NAMED_PROTECTION(ChainMail, ArmourId, 1)
NAMED_PROTECTION(Leather, ArmourId, 2)
NAMED_PROTECTION(Plate, ArmourId, 3)
#undef NAMED_PROTECTION
