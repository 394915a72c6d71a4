// equipment_tables.cpp -- the troops' equipment tables and the arithmetic
// battle's offence factors, and the equipment an army gives back.
#include "strategy/sim/equipment_tables.h"

#include "kernel/numeric.h"
#include "kernel/trace.h"
#include "strategy/sim/army.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/strat_constants.h"

// Indexed by troop type; each entry is a weapon item counted from GOODS_WEAPON_FIRST, and -1 means
// the type hands back no weapon. Item 0 is a real weapon (type 20), so test a result with >= 0,
// not for truth.
const int8_t kTroopWeapon[EQUIP_TROOP_TYPES] = {-1, -1, 8,  9,  10, -1, 1, -1, 3,  13, -1, 14,
                                                -1, 3,  -1, 4,  -1, 11, -1, 12, 0, 7,  5,  6};
// Indexed by item, with -1 for items that name no troop type. The last three entries, 30 to 32,
// lie past the 24 types listed in the troop tables, so use the range-checked accessors for a type
// read here.
const int8_t kItemTroopType[EQUIP_STORES_ITEMS] = {20, 6,  13, 8,  15, 22, 23, 21, 2,  3,  4,  17,
                                                   19, 9,  11, -1, -1, -1, -1, -1, -1, 30, 31, 32};
const uint8_t kItemTwoHanded[EQUIP_STORES_ITEMS] = {0, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0,
                                                    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// These codes number the rows of kOffence and are separate from the items in kTroopWeapon: type 5
// has no weapon item but still fights with code 17.
const uint8_t kTroopWeaponCode[EQUIP_TROOP_TYPES] = {1, 1,  4,  4,  4,  17, 2, 2, 3, 16, 16, 14,
                                                     14, 15, 15, 6, 6, 9, 9, 9, 4, 7,  6,  8};

namespace {
constexpr float k43 = 4.0f / 3.0f;
// One below the first shield, because shield codes start at 1: with weapons ending at goods 35,
// code 1 gives 36. Code 0 would land on a weapon, so callers must exclude it.
constexpr int kShieldFirstGoods = GOODS_WEAPON_LAST;       // + shield 1-3
constexpr int kArmourFirstGoods = GOODS_SHIELD_GREAT;      // + armour 1-3
constexpr int kCodeMax = 3;

// Row: own weapon code 1-17; column: the opponent's code 0-17.
const float kOffence[EQUIP_WEAPON_CODES - 1][EQUIP_WEAPON_CODES] = {
    {2.0f, 1.0f, 1.0f, 1.0f, k43, 1.0f, 1.0f, 1.0f, 1.0f, k43, 1.0f, 0.5f, 0.5f, 0.5f, k43, 1.0f, 2.0f, k43},  // 1
    {2.0f, 1.0f, 1.0f, 0.75f, 2.0f, 1.0f, 1.0f, 0.75f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, k43},  // 2
    {2.0f, 1.0f, 1.0f, 1.0f, 2.0f, 0.75f, 0.75f, 1.0f, k43, k43, 1.0f, 0.5f, 0.5f, 0.5f, k43, k43, 2.0f, k43},  // 3
    {2.0f, 0.75f, 0.5f, 0.5f, 1.0f, 0.75f, k43, 0.5f, 0.5f, 1.0f, 0.5f, 2.0f, 2.0f, 2.0f, 1.0f, 0.75f, k43, 1.0f},  // 4
    {2.0f, 1.0f, 1.0f, k43, k43, 1.0f, 1.0f, 1.0f, k43, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, k43, 1.0f},  // 5
    {2.0f, 1.0f, 1.0f, k43, 0.75f, 1.0f, 1.0f, 1.0f, 2.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, k43, 0.75f, k43, k43},  // 6
    {2.0f, 1.0f, k43, 1.0f, 2.0f, 1.0f, 1.0f, 1.0f, 2.0f, 0.75f, 0.75f, 0.5f, 0.5f, 0.5f, k43, 0.5f, 1.0f, 2.0f},  // 7
    {2.0f, 1.0f, k43, 0.75f, 2.0f, 0.75f, 0.5f, 0.5f, 1.0f, k43, 1.0f, 0.5f, 0.5f, 0.5f, 2.0f, k43, 2.0f, 1.0f},  // 8
    {2.0f, 0.75f, 1.0f, 0.75f, 2.0f, 1.0f, 2.0f, k43, 0.75f, 1.0f, 1.0f, k43, k43, k43, 1.0f, 1.0f, 1.0f, 1.0f},  // 9
    {2.0f, 1.0f, 1.0f, 1.0f, 2.0f, 1.0f, 2.0f, k43, 1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, k43, k43},  // 10
    {2.0f, 2.0f, 1.0f, 2.0f, 0.5f, 1.0f, 2.0f, 2.0f, 2.0f, 0.75f, 2.0f, 2.0f, 2.0f, 2.0f, 0.75f, 0.75f, 0.5f, 0.5f},  // 11
    {2.0f, 2.0f, 1.0f, 2.0f, 0.5f, 1.0f, 2.0f, 2.0f, 2.0f, 0.75f, 2.0f, 2.0f, 2.0f, 2.0f, 0.75f, 0.75f, 0.5f, 0.5f},  // 12
    {2.0f, 2.0f, 1.0f, 2.0f, 0.5f, 1.0f, 2.0f, 2.0f, 2.0f, 0.75f, 2.0f, 2.0f, 2.0f, 2.0f, 0.75f, 0.75f, 0.5f, 0.5f},  // 13
    {2.0f, 0.75f, 1.0f, 0.75f, 1.0f, 1.0f, 0.75f, 0.75f, 0.5f, 1.0f, 1.0f, k43, k43, k43, 1.0f, 0.75f, 1.0f, 1.0f},  // 14
    {2.0f, 1.0f, 1.0f, 0.75f, k43, 1.0f, k43, 2.0f, 0.75f, 1.0f, 1.0f, 2.0f, 2.0f, 2.0f, k43, 1.0f, 2.0f, 1.0f},  // 15
    {2.0f, 0.5f, 1.0f, 0.5f, 0.75f, 0.75f, 0.75f, 1.0f, 0.5f, 1.0f, 0.75f, k43, k43, k43, 1.0f, 0.5f, 1.0f, 1.0f},  // 16
    {1.0f, 0.75f, 0.75f, 0.5f, 1.0f, 1.0f, 0.75f, 0.5f, 1.0f, 1.0f, 0.75f, 2.0f, 2.0f, 2.0f, 1.0f, 1.0f, 1.0f, 1.0f},  // 17
};

// Clamps to the 16-bit range, so 40000 would be added as 32767 instead of wrapping to a negative
// amount.
void Give(loc_eco* location, int goods, int amount) {
    rm_AddLocationGoods(location, goods, num_Saturate<int16_t>(amount));
}
}  // namespace

int equip_TroopWeapon(int troopType) {
    return troopType >= 0 && troopType < EQUIP_TROOP_TYPES ? kTroopWeapon[troopType] : -1;
}

// An unknown type gives 0, for which weapon_OffenceTable has no row; as the opponent's code, 0 is
// still a valid column.
int equip_WeaponCode(int troopType) {
    return troopType >= 0 && troopType < EQUIP_TROOP_TYPES ? kTroopWeaponCode[troopType] : 0;
}

int equip_ItemTwoHanded(int item) { return item >= 0 && item < EQUIP_STORES_ITEMS ? kItemTwoHanded[item] : 0; }

const float* weapon_OffenceTable(int code) {
    if (code == 0) return nullptr;
    if (code < 1 || code >= EQUIP_WEAPON_CODES) trace_Error("Unknown offence code");
    // Rows start at code 1, but columns start at 0, so the caller indexes the row with the
    // opponent's code unshifted. Code 4 against 11 gives 2.0, while 11 against 4 gives 0.5; each
    // side needs its own lookup.
    return kOffence[code - 1];
}

// The count comes from men, not from the slot, so part of a slot can be returned. The slot is left
// unchanged: the caller must reduce it, or a second call credits the same equipment again.
void rmScreen_SlotReturnEquipment(const army_TroopSlot& s, int men, loc_eco* location) {
    if (!location || men <= 0) return;
    // An engine slot returns one engine however many men serve it, and skips the per-man equipment
    // below.
    if (s.troopType >= ARMY_ENGINE_FIRST && s.troopType <= ARMY_ENGINE_LAST) {
        Give(location, GOODS_RAM + s.troopType - ARMY_ENGINE_FIRST, 1);
        return;
    }
    // Fifty men of type 2 return fifty of item 8, which is GOODS_WEAPON_FIRST + 8.
    if (const int w = equip_TroopWeapon(s.troopType); w >= 0) Give(location, GOODS_WEAPON_FIRST + w, men);
    if (s.defenceCode > 0 && s.defenceCode <= kCodeMax) Give(location, kShieldFirstGoods + s.defenceCode, men);
    if (s.armourCode > 0 && s.armourCode <= kCodeMax) Give(location, kArmourFirstGoods + s.armourCode, men);
}

void rmScreen_ArmyReturnEquipment(const army* a, loc_eco* location) {
    if (!a || !location) return;
    for (const army_TroopSlot& s : a->slots)
        if (s.men > 0) rmScreen_SlotReturnEquipment(s, s.men, location);
}
