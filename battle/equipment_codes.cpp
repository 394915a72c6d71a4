// equipment_codes.cpp -- the three equipment code tables and the kind code.
#include "battle/equipment_codes.h"

#include "ai/runtime/ai_class.h"
#include "kernel/trace.h"

namespace {

// Offence codes, with what a human on foot carrying the weapon is (its
// kind) and how it stands (its stance): the two halves of its kind code.
const char* const kWeapons[kOffenceCodes] = {
    "CAINoOffence", "CClaymore", "CBroadSword", "CGreatSword", "CDagger",  "CShortSpear",
    "CLongSpear",   "CHalberd",  "CLance",      "CShortAxe",   "CBroadAxe", "CShortBow",
    "CLongBow",     "CCrossBow", "CMace",       "CFlail",      "CClub",    "CPitchfork",
};
// Indexed by offence code, in step with kWeapons and kStance: code 2, CBroadSword, has kind 7 and
// stance 2. A weapon added to one table needs its entry at the same place in the others.
const uint8_t kFootKind[kOffenceCodes] = {6, 8, 7, 8, 17, 12, 19, 18, 19, 13, 14, 3, 4, 5, 10, 11, 9, 6};
const uint8_t kStance[kOffenceCodes] = {1, 4, 2, 4, 2, 5, 5, 5, 5, 2, 4, 7, 7, 8, 2, 6, 2, 5};
const char* const kShields[kDefenceCodes] = {"CAINoDefence", "CTarge", "CTargetShield",
                                             "CGreatShield", "CKnightShield"};
const char* const kArmours[kArmourCodes] = {"CAINoArmour", "CChainMail", "CLeather", "CPlate"};

const char* NameOf(const char* const* names, int count, int32_t code) {
    return code >= 0 && code < count ? names[code] : nullptr;
}

// Hashes each name in turn and returns the first match's index. A "none" class such as
// CAINoOffence gives 0, which is distinct from -1 for an unknown class.
int32_t CodeOf(const char* const* names, int count, uint32_t classId) {
    for (int i = 0; i < count; ++i)
        if (aiClass_Hash(names[i]) == classId) return i;
    return -1;
}

// The place of CLance in kWeapons; the two must move together.
enum { WEAPON_LANCE = 8 };
enum { STANCE_ONE_HANDED = 2, STANCE_WITH_SHIELD = 3 };
// None of these kinds occurs in kFootKind; they come from the class or from being mounted.
enum { KIND_LEADER_MOUNTED = 1, KIND_LEADER_ON_FOOT = 2, KIND_BERSERKER = 20,
       KIND_RIDER = 15, KIND_LANCER = 16 };

}  // namespace

const char* aiSetup_OffenceClassName(int32_t code) { return NameOf(kWeapons, kOffenceCodes, code); }
const char* aiSetup_DefenceClassName(int32_t code) { return NameOf(kShields, kDefenceCodes, code); }
const char* aiSetup_ArmourClassName(int32_t code) { return NameOf(kArmours, kArmourCodes, code); }

uint32_t aiSetup_OffenceClassId(int32_t code) {
    const char* name = aiSetup_OffenceClassName(code);
    // Relies on trace_Error not returning, since the hash below needs a name.
    if (!name) trace_Error("Unknown offence code");
    return aiClass_Hash(name);
}

uint32_t aiSetup_DefenceClassId(int32_t code) {
    const char* name = aiSetup_DefenceClassName(code);
    if (!name) trace_Error("Unknown defence code");
    return aiClass_Hash(name);
}

uint32_t aiSetup_ArmourClassId(int32_t code) {
    const char* name = aiSetup_ArmourClassName(code);
    if (!name) trace_Error("Unknown armour code");
    return aiClass_Hash(name);
}

int32_t aiSetup_OffenceCodeOfId(uint32_t classId) { return CodeOf(kWeapons, kOffenceCodes, classId); }
int32_t aiSetup_DefenceCodeOfId(uint32_t classId) { return CodeOf(kShields, kDefenceCodes, classId); }
int32_t aiSetup_ArmourCodeOfId(uint32_t classId) { return CodeOf(kArmours, kArmourCodes, classId); }

// Folds -1 into code 0, so the result can index kFootKind and kStance directly.
static int32_t CodeOrNone(int32_t code) { return code < 0 ? 0 : code; }

int32_t aiSetup_OffenceCode(const AIClassEntry* entry) {
    return entry ? CodeOrNone(aiSetup_OffenceCodeOfId(entry->id)) : 0;
}
int32_t aiSetup_DefenceCode(const AIClassEntry* entry) {
    return entry ? CodeOrNone(aiSetup_DefenceCodeOfId(entry->id)) : 0;
}
int32_t aiSetup_ArmourCode(const AIClassEntry* entry) {
    return entry ? CodeOrNone(aiSetup_ArmourCodeOfId(entry->id)) : 0;
}

int32_t aiSetup_HumanKindCode(uint32_t classId, uint32_t weaponId, uint32_t shieldId,
                              uint32_t armourId, int mounted) {
    (void)armourId;
    int32_t weapon = CodeOrNone(aiSetup_OffenceCodeOfId(weaponId));
    int kind;
    // The class is tested before the mount, so a leader has a mounted and a foot kind, while a
    // berserker has one kind either way.
    if (classId == aiClass_Hash("CLeader"))
        kind = mounted ? KIND_LEADER_MOUNTED : KIND_LEADER_ON_FOOT;
    else if (classId == aiClass_Hash("CBerserker"))
        kind = KIND_BERSERKER;
    else if (mounted)
        kind = weapon == WEAPON_LANCE ? KIND_LANCER : KIND_RIDER;
    else
        kind = kFootKind[weapon];
    // Read from the weapon for every human, leaders, berserkers and riders included.
    int stance = kStance[weapon];
    bool shield = shieldId != 0 && shieldId != aiClass_Hash("CAINoDefence");
    // Only stance 2 has a shield form; a claymore's 4 stays 4 with a shield.
    if (stance == STANCE_ONE_HANDED && shield) stance = STANCE_WITH_SHIELD;
    // A mace on foot gives 2 * 256 + 10 = 522, and with a shield 3 * 256 + 10 = 778. No weapon
    // gives 256 + 6 = 262, the same as KIND_VILLAGER.
    return stance * 256 + kind;
}
