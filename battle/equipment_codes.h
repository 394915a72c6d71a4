// equipment_codes.h -- weapons, shields and armour as the small codes the
// battle game file carries, the AI classes they stand for, and the kind
// code (stance and kind) the set-up gives every human.
//
// A class id is the hash of the class name, so every conversion here works
// whether or not the class itself has been registered yet.
#pragma once

#include <cstdint>

struct AIClassEntry;
class CScript;

constexpr int kOffenceCodes = 18;  // 0 no weapon .. 17 pitchfork
constexpr int kDefenceCodes = 5;   // 0 none .. 4 knight shield
constexpr int kArmourCodes = 4;    // 0 none .. 3 plate

// The class name of a code, or null when the code is not in its table:
// readers of outside input ask here before they trust a code.
const char* aiSetup_OffenceClassName(int32_t code);
const char* aiSetup_DefenceClassName(int32_t code);
const char* aiSetup_ArmourClassName(int32_t code);

// The class id of a code's class; a code outside the table is fatal
// ("Unknown offence code", "Unknown defence code", "Unknown armour code").
uint32_t aiSetup_OffenceClassId(int32_t code);
uint32_t aiSetup_DefenceClassId(int32_t code);
uint32_t aiSetup_ArmourClassId(int32_t code);

// From a class id to its code, or -1 when the class is not in the table.
int32_t aiSetup_OffenceCodeOfId(uint32_t classId);
int32_t aiSetup_DefenceCodeOfId(uint32_t classId);
int32_t aiSetup_ArmourCodeOfId(uint32_t classId);

// From a class-registry entry (or none) to the code: none, or a class that
// is not in the table, gives 0.
int32_t aiSetup_OffenceCode(const AIClassEntry* entry);
int32_t aiSetup_DefenceCode(const AIClassEntry* entry);
int32_t aiSetup_ArmourCode(const AIClassEntry* entry);

// Kind code: bits 0-7 the kind, bits 8-15 the stance (the animation set).
// The armour takes no part.  A weapon id of 0 or of a class outside the
// table counts as no weapon; a shield id of 0 as no shield.
int32_t aiSetup_HumanKindCode(uint32_t classId, uint32_t weaponId, uint32_t shieldId,
                              uint32_t armourId, int mounted);

// Kind codes the set-up gives without a human's equipment.
enum {
    KIND_VILLAGER = 262,        // stance 1, kind 6
    KIND_MOUNTED_SOLDIER = 2323, // stance 9, kind 19, while a mounted unit's characters are made
    KIND_CATAPULT = 2581,       // stance 10, kind 21
    KIND_RAM = 2838,            // stance 11, kind 22
    KIND_SIEGE_TOWER = 3095,    // stance 12, kind 23
};

// The script keyword "CreateClassIDs" "(" enumeration ")": every integer
// member of the named enumeration becomes the class id of the class "C"
// followed by the member's name: a registered class's id, else the id of a
// class of the equipment tables above (registered or not yet), else 0.
// Registered from the battle's registration function.
void aiSetup_RegisterClassIdKeyword();
void aiSetup_CreateClassIds(CScript* script);
