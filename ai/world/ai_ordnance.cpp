// ai_ordnance.cpp -- the ordnance bases, the module's registration and the
// battle's shared no-equipment objects.
#include "ai/world/ai_ordnance.h"

#include "ai/runtime/ai_class.h"

namespace {

// The handles in registration order, and where the named pieces stand in it.
const AIClassEntry* gClasses[kAiOrdnanceClasses];
// Number of filled slots in gClasses, and the upper bound aiOrdnance_ClassAt checks against, so an
// unfilled slot is not handed out.
int gClassCount = 0;

// These three are null until aiOrdnance_Init and again after aiOrdnance_Uninit, so a pointer
// fetched from the getters must not be kept from one battle to the next.
CAINoOffence* gNoOffence = nullptr;
CAINoDefence* gNoDefence = nullptr;
CAINoArmour* gNoArmour = nullptr;

template <class T>
void Register() {
    // RegisterClass has to run first, because the next line copies the value of sClassEntry, which
    // is null before registration.
    T::RegisterClass();
    // A class beyond kAiOrdnanceClasses is still registered but gets no slot, so that constant
    // must grow with the list in aiOrdnance_RegisterClasses.
    if (gClassCount < kAiOrdnanceClasses) gClasses[gClassCount++] = T::sClassEntry;
}

}  // namespace

// The no-equipment classes override nothing, so these base answers, with those of CAIOffence,
// CAIDefence and CAIArmour below, are what an unequipped human's objects give.
float CAILightOrdnance::CombatSkill() const { return 0.0f; }
float CAILightOrdnance::DefenceFactor() const { return 0.0f; }
float CAILightOrdnance::Speed() const { return 1.0f; }
int CAILightOrdnance::EquipKind() const { return EQUIP_NONE; }
int CAILightOrdnance::PolearmFlag() const { return 0; }

int CAIOffence::EquipKind() const { return EQUIP_ONE_HANDED; }
float CAIOffence::FarRange() const { return 0.0f; }
float CAIOffence::NearRange() const { return 0.0f; }
float CAIOffence::Penalty() const { return 0.0f; }
int CAIOffence::WeaponId() const { return 0; }
float CAIOffence::Effectiveness(int) const { return 0.5f; }
int CAIOffence::StrikeFlagA() const { return 0; }
int CAIOffence::StrikeFlagB() const { return 0; }

int CAIDefence::EquipKind() const { return EQUIP_SHIELD; }
int CAIDefence::ShieldId() const { return 0; }

int CAIArmour::EquipKind() const { return EQUIP_ARMOUR; }
int CAIArmour::ArmourId() const { return 0; }

// The family flags hold only for objects of the family class itself. Each named weapon overrides
// both flags with its own constants, so a change here does not reach CClaymore; likewise CPole
// answers 0 and 0 while CShortSpear answers 1 and 1.
int CBlade::StrikeFlagA() const { return 1; }
int CBlade::StrikeFlagB() const { return 1; }
int CAxe::StrikeFlagA() const { return 1; }
int CPercussion::StrikeFlagA() const { return 1; }
int CImprovised::StrikeFlagB() const { return 1; }

float CBow::RateOfFire() const { return 0.0f; }

void aiOrdnance_RegisterClasses() {
    // Starting again from 0 makes a repeated call refill the same slots instead of running out of
    // room.
    gClassCount = 0;
    // The order of these calls fixes the index for aiOrdnance_ClassAt, which is not an equipment
    // id: CClaymore stands at index 13 but has weapon id 1. Each base comes before the classes
    // derived from it.
    Register<CAILightOrdnance>();
    Register<CAIOffence>();
    Register<CAINoOffence>();
    Register<CAIDefence>();
    Register<CAINoDefence>();
    Register<CAIArmour>();
    Register<CAINoArmour>();
    Register<CBlade>();
    Register<CPole>();
    Register<CAxe>();
    Register<CBow>();
    Register<CPercussion>();
    Register<CImprovised>();
    Register<CClaymore>();
    Register<CBroadSword>();
    Register<CGreatSword>();
    Register<CDagger>();
    Register<CShortSpear>();
    Register<CLongSpear>();
    Register<CHalberd>();
    Register<CLance>();
    Register<CShortAxe>();
    Register<CBroadAxe>();
    Register<CShortBow>();
    Register<CLongBow>();
    Register<CCrossBow>();
    Register<CMace>();
    Register<CFlail>();
    Register<CClub>();
    Register<CPitchfork>();
    Register<CChainMail>();
    Register<CPlate>();
    Register<CLeather>();
    Register<CTarge>();
    Register<CTargetShield>();
    Register<CGreatShield>();
    Register<CKnightShield>();
}

const AIClassEntry* aiOrdnance_ClassAt(int index) {
    return index >= 0 && index < gClassCount ? gClasses[index] : nullptr;
}

void aiOrdnance_Init() {
    gNoOffence = new CAINoOffence();
    gNoDefence = new CAINoDefence();
    gNoArmour = new CAINoArmour();
}

// The objects go with the AI heap; forgetting them here keeps a later
// battle from reaching into a heap that is gone.
void aiOrdnance_Uninit() {
    gNoOffence = nullptr;
    gNoDefence = nullptr;
    gNoArmour = nullptr;
}

CAINoOffence* aiOrdnance_NoOffence() { return gNoOffence; }
CAINoDefence* aiOrdnance_NoDefence() { return gNoDefence; }
CAINoArmour* aiOrdnance_NoArmour() { return gNoArmour; }

const AIClassEntry* aiOrdnance_WeaponClass(int32_t id) {
    // The table holds the addresses of the sClassEntry members, not their values. It is set up
    // once, so stored values could stay null for classes registered later; the extra dereference
    // on return reads the current handle. Position is the id: entry 7 is CHalberd, whose WeaponId
    // answers 7.
    static const AIClassEntry* const* const kWeapons[kAiWeaponIds] = {
        &CAINoOffence::sClassEntry, &CClaymore::sClassEntry, &CBroadSword::sClassEntry, &CGreatSword::sClassEntry,
        &CDagger::sClassEntry,      &CShortSpear::sClassEntry, &CLongSpear::sClassEntry, &CHalberd::sClassEntry,
        &CLance::sClassEntry,       &CShortAxe::sClassEntry, &CBroadAxe::sClassEntry,  &CShortBow::sClassEntry,
        &CLongBow::sClassEntry,     &CCrossBow::sClassEntry, &CMace::sClassEntry,      &CFlail::sClassEntry,
        &CClub::sClassEntry,        &CPitchfork::sClassEntry,
    };
    // Id 0 gives the CAINoOffence class, not null; null means an id such as -1 or 18, or a class
    // not yet registered.
    return id >= 0 && id < kAiWeaponIds ? *kWeapons[id] : nullptr;
}

const AIClassEntry* aiOrdnance_ShieldClass(int32_t id) {
    // The order must follow what ShieldId answers, from CTarge at 1 to CKnightShield at 4.
    static const AIClassEntry* const* const kShields[kAiShieldIds] = {
        &CAINoDefence::sClassEntry, &CTarge::sClassEntry, &CTargetShield::sClassEntry, &CGreatShield::sClassEntry,
        &CKnightShield::sClassEntry,
    };
    return id >= 0 && id < kAiShieldIds ? *kShields[id] : nullptr;
}

const AIClassEntry* aiOrdnance_ArmourClass(int32_t id) {
    // Ordered by ArmourId, with CLeather at 2 and CPlate at 3; registration takes these two the
    // other way round, so neither list can be copied from the other.
    static const AIClassEntry* const* const kArmours[kAiArmourIds] = {
        &CAINoArmour::sClassEntry, &CChainMail::sClassEntry, &CLeather::sClassEntry, &CPlate::sClassEntry,
    };
    return id >= 0 && id < kAiArmourIds ? *kArmours[id] : nullptr;
}
