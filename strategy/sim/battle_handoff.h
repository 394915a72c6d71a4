// battle_handoff.h -- a campaign battle handed to the 3D battle as the game
// file "Dummy", and the battle's "Results" taken back into leaders, armies,
// clans and buildings.
//
// The battle's member functions (battle_list.h) read and write through the
// battle described here, so that the file's contents are the same whoever
// holds the battle: the battle list, a visit launched from the map, a test.
//
// Ids written into the file index two tables of the last file written: the
// armies and the buildings in the order they were registered.  The tables
// are one record of the strategic heap, so that compaction and the battle's
// heap image move their entries with the records; a record being deleted
// leaves its entry empty.
#pragma once

#include <cstdint>

#include "strategy/sim/strat_constants.h"

class army;
class caravan;
class loc_eco;
class loc_building;
struct CArmyReferenceList;

constexpr int HANDOFF_TABLE_SIZE = 100;
constexpr int HANDOFF_FATES = 68;
constexpr int HANDOFF_PLUNDER = 50;
constexpr int HANDOFF_WEAPON_TYPES = 24;
// The vehicle type of a caravan's wagons, which the battle cannot build.
constexpr int HANDOFF_WAGON_TYPE = 71;

struct handoff_Fate {
    int32_t leader;  // 0-based
    int32_t fate;    // 0 killed, 1 goes over, 2 prisoner
    int32_t clan;
};

// A battle as the game file sees it.  What the results give back lands in
// the lower half.
struct handoff_Battle {
    uint8_t mission;     // the opening army's order code
    loc_eco* location;   // null in the field
    int32_t x, y;        // the target point, map cells
    CArmyReferenceList* attackers;
    CArmyReferenceList* defenders;
    caravan* firstCaravan;  // of the battle's caravan references, null none
    int32_t caravanCount;

    uint32_t attackerOutcome;
    uint32_t defenderOutcome;
    int32_t plunder[HANDOFF_PLUNDER];
    handoff_Fate fates[HANDOFF_FATES];
    int32_t fateCount;
};

// ---- the id tables ----
// Makes the tables' record when there is none.  It allocates, so a writer
// calls it before it holds records by plain pointers (the file writer
// itself calls it first of all).
void handoff_PrepareTables();
// Appends and answers the id; a 101st entry is a fatal error naming the table.
int handoff_RegisterArmy(army* a);
int handoff_RegisterBuilding(loc_building* b);
// The entry of an id of the last file written; null outside or emptied.
army* handoff_ArmyById(int id);
loc_building* handoff_BuildingById(int id);
// The army's id; when absent, the warning "Caravan Army could not be found"
// and 0.
int handoff_ArmyIdOf(const army* a);
// Counts 0, every entry emptied (nothing without tables).
void handoff_ClearTables();
// Forgets the tables without giving them back, for a heap that is thrown
// away (the kernel does so for the strategic heap it empties).
void handoff_ForgetTables();
int handoff_ArmyCount();
int handoff_BuildingCount();
// A record being deleted leaves the tables.
void handoff_ForgetRecord(const void* record);
// The tables' class key (once) and their pointer for the strategic heap
// (boot sequence).
void handoff_RegisterClasses();
void handoff_RegisterPointers();

// ---- equipment codes ----
// The offence code of troop type 0-23; 0 outside.
int handoff_WeaponCode(int troopType);
// The first troop type 0-23 carrying the code; "Invalid weapon code" fatal
// for none.
int handoff_WeaponTypeFromCode(int code);

// ---- writing ----
// The map centre of a target point: (x / 2 + 1, y / 2 + 7), integer halves.
void handoff_MapCentre(int32_t x, int32_t y, float* centreX, float* centreZ);
// The whole "Dummy" file, left open for the battle's start; the tables are
// emptied first.  The caller has made the tables (handoff_PrepareTables)
// before describing the battle.
void handoff_WriteGameFile(const handoff_Battle& battle);
// (A side's Leader and Army blocks are CArmyReferenceList::WriteLeaderBlocks
// and WriteArmyBlocks; mission 14 turns the army point (x, y) into
// (x * 0.5 - 0.08, y * 0.5 - 0.08).)
// A siege-engine slot's Vehicle block, whatever its men.
void handoff_WriteEngine(const army* a, int armyId, int slot);
// The location's Village block at the map centre and its plain buildings.
void handoff_WriteVillage(const loc_eco* location, int mission, float centreX, float centreZ);
// A building of the location: a stronghold group with its parts, or one
// Building block.
void handoff_WriteBuilding(const loc_eco* location, loc_building* b);
// The wagons of a caravan battle stay out of the file (the battle builds
// none); they are traced.
void handoff_WriteWagons(const handoff_Battle& battle);

// The scout's visit to a picked building: (x, y) the picked map point (moved
// by (2, 14) first and given back moved), the picked location, and whether
// the map view chose its stronghold.  Writes the whole file and leaves it
// open.
void handoff_WriteVisitSetup(int32_t* x, int32_t* y, const loc_eco* location, int strongholdMode);
// The picked location's site: its stronghold and parts in stronghold mode
// (when it has one), else its village and plain buildings; no ids.
void rm_WriteBattleSite(const loc_eco* location, int strongholdMode, float centreX, float centreZ);

// ---- reading ----
// "Results" back into the battle's armies, leaders, clans and buildings;
// outcomes, plunder and fates into the battle.  Every index the file gives
// is checked: a bad one is a fatal error naming the file.
void handoff_ReadResults(handoff_Battle* battle, const char* fileName = "Results");
void handoff_ReadLeaders(handoff_Battle* battle);
void handoff_ReadUnits();
void handoff_ReadPlunder(handoff_Battle* battle);
void handoff_ReadVehicles();
void handoff_ReadBuildings();
void handoff_ReadPlayers(handoff_Battle* battle);
