// clan_stat.cpp -- the "clan_stat" statement and the data script it lives in.
#include "strategy/sim/clan_stat.h"

#include <cstdint>

#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"
#include "kernel/numeric.h"
#include "strategy/sim/clan_types.h"

namespace {

constexpr int kWeaponCount = 8;

// The weapon enumeration the names are looked up in; a script without it
// cannot name any weapon.
CVariant* WeaponEnumeration(CScript* script) {
    CVariant* enumerators = script->FindMember("_Enumerator");
    CVariant* weapons = enumerators ? enumerators->FindMember("weapon_num") : nullptr;
    if (!weapons || weapons->Kind() != VARIANT_NAMESPACE)
        script->SyntaxError("clan_stat needs the enumerator weapon_num");
    return weapons;
}

}  // namespace

void rm_ClanStatStatement(CScript* script) {
    CVariant* weapons = WeaponEnumeration(script);
    script->Punctuation("(");
    int position = script->Integer();
    // Positions, not clan numbers: the first record is position 0.
    if (position < 0 || position >= CLAN_LAST)
        script->SyntaxError("clan_stat position %d is outside 0 to %d", position, CLAN_LAST - 1);
    int parts[3];
    for (int& part : parts) {
        script->Punctuation(",");
        part = script->Integer();
    }
    // Summed wide: three large counts must not wrap into a small divisor.
    int64_t total = int64_t(parts[0]) + parts[1] + parts[2];
    if (total == 0) script->SyntaxError("clan_stat shares of position %d add up to 0", position);
    uint8_t codes[kWeaponCount];
    for (uint8_t& code : codes) {
        script->Punctuation(",");
        script->Identifier();
        CVariant* member = weapons->FindMember(script->Token());
        if (!member || member->Kind() != VARIANT_INTEGER)
            script->SyntaxError("%s is not a member of weapon_num", script->Token());
        code = num_Narrow<uint8_t>(member->GetInteger());
    }
    script->Punctuation(",");
    int percent = script->Integer();
    script->Punctuation(")");

    // Everything is read and sound: only now is the record touched.
    if (!gClanTable) return;
    clan_record& clan = gClanTable->clans[position];
    float scale = 1.0f / static_cast<float>(total);
    float* const shares[3] = {&clan.taxRate, &clan.valueB, &clan.valueC};
    for (int i = 0; i < 3; ++i) *shares[i] = static_cast<float>(parts[i]) * scale;
    clan.percentage = static_cast<float>(percent) * 0.01f;
    for (int k = 0; k < kWeaponCount; ++k) clan.weapons[k] = codes[k];
}

void rm_RunScreenDataScript() {
    CScript script;
    script.Execute("hollo\\data\\2dman");
}

void clan_RegisterStatKeyword() { aiScript_CreateKeyword("clan_stat", rm_ClanStatStatement, 1); }
