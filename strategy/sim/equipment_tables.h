// equipment_tables.h -- what troops carry: the weapon and weapon code of each
// troop type, the troop type each stores item makes, the two-handed items,
// the arithmetic battle's offence factors, and the equipment an army gives
// back to a location's stores.  One copy, read by the armies, the clans'
// recruiting and the military screen.
#pragma once

#include <cstdint>

class army;
struct army_TroopSlot;
class loc_eco;

constexpr int EQUIP_TROOP_TYPES = 24;   // 0-23
constexpr int EQUIP_STORES_ITEMS = 24;  // goods 21 + item
constexpr int EQUIP_WEAPON_CODES = 18;  // 0 none, 1-17

// The weapon (stores item 0-14) of a troop type 0-23, -1 none.
extern const int8_t kTroopWeapon[EQUIP_TROOP_TYPES];
// The troop type that a stores item makes when given to men, -1 none.
extern const int8_t kItemTroopType[EQUIP_STORES_ITEMS];
// 1 for the two-handed stores items: men who carry one carry no shield.
extern const uint8_t kItemTwoHanded[EQUIP_STORES_ITEMS];
// The battle's weapon code of each troop type 0-23.
extern const uint8_t kTroopWeaponCode[EQUIP_TROOP_TYPES];

// The weapon of a troop type, -1 for none or a type outside 0-23.
int equip_TroopWeapon(int troopType);
// The weapon code of a troop type, 0 for a type outside 0-23.
int equip_WeaponCode(int troopType);
// 1 when the stores item 0-23 is a two-handed weapon; 0 for any other number.
int equip_ItemTwoHanded(int item);

// The offence factors of a weapon code 1-17 against opposing codes 0-17;
// null for 0.  Any other code is fatal ("Unknown offence code").
const float* weapon_OffenceTable(int code);

// Each slot with men gives back its equipment to the location's stores: a
// siege engine one of its goods; otherwise its weapon, shield and armour,
// one per man.
void rmScreen_ArmyReturnEquipment(const army* a, loc_eco* location);
// The same for men of one slot (an engine slot gives back its engine).
void rmScreen_SlotReturnEquipment(const army_TroopSlot& slot, int men, loc_eco* location);
