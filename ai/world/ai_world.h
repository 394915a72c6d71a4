// ai_world.h -- the battle world's tables and its census.
//
// A battle's sides form a tree: a player owns clans, a clan owns armies, an
// army holds up to ten units (and ten vehicles) in formation slots and one
// leader, a unit holds up to 25 soldiers.  Every object lives in a fixed
// table and names its parent by table index, never by pointer.  The census
// rebuilds every downward list from those indices, counts what still lives
// at every level, pushes owners down, marks defeated players and rates each
// side's strength.  It runs only when the world has been marked changed
// (gAiWorldChanged, which dying artefacts raise too).
#pragma once

#include <cstdint>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_kernel.h"

class CClan;
class CArmy;
class CUnit;
class CSoldier;
class CLeader;

constexpr int kAiMaxClans = 16;
constexpr int kAiMaxArmies = 16;
constexpr int kAiMaxUnits = 160;
constexpr int kAiMaxSoldiers = 416;
constexpr int kAiMaxLeaders = 16;
// An army's formation: two ranks of five unit slots, and as many vehicle slots.
constexpr int kAiArmySlots = 10;
constexpr int kAiUnitRoster = 25;
constexpr int kAiClanArmies = 6;
// Units, armies, clans and sides: in the battle, or gone.
enum : uint32_t { AI_WORLD_IN_PLAY = 0, AI_WORLD_GONE = 3 };
// An angle that names no facing.
constexpr int32_t kAiWorldNoFacing = 0x7FFF;

// A census count: now, the first non-zero value any census saw, and the most.
struct aiWorld_Count {
    uint32_t current;
    uint32_t initial;
    uint32_t maximum;
};
// Records the current value into the initial and maximum.
void aiWorld_Note(aiWorld_Count* count);

// What the census keeps of a side: the top of its clan tree.  A side is a
// player of the player table; its record is kept here by player index.
struct aiWorld_Side {
    uint32_t status;  // AI_WORLD_GONE until a census finds soldiers
    CClan* clans[kAiMaxClans];
    uint32_t clanCount;
    aiWorld_Count livingClans;  // initial: the first non-zero clan count
    aiWorld_Count leaders;
    aiWorld_Count livingArmies;
    aiWorld_Count livingUnits;
    aiWorld_Count soldiers;
};
// The side of a player index, or null outside the player table.
aiWorld_Side* aiWorld_GetSide(int32_t player);

// The six trace switches ("Clan_Tracing" ... "Building_Tracing").
extern int32_t gAiClanTracing, gAiArmyTracing, gAiUnitTracing, gAiHumanTracing, gAiAnimalTracing,
    gAiBuildingTracing;

// The six trace keywords and the world's classes, from the boot.
void aiWorld_RegisterClasses();
// Per battle, before any world object is made: empty tables, empty sides,
// the world marked changed.  Answers 1.
int aiWorld_Init();
// End of battle: the AI heap goes whole, so nothing to undo.
void aiWorld_Uninit();
// Recounts the world when it is marked changed; clears the mark.
void aiWorld_Census();

// The tables.  Get answers null for an index outside the table's used part.
int32_t aiWorld_ClanCount();
int32_t aiWorld_ArmyCount();
int32_t aiWorld_UnitCount();
int32_t aiWorld_SoldierCount();
int32_t aiWorld_LeaderCount();
CClan* aiWorld_GetClan(int32_t index);
CArmy* aiWorld_GetArmy(int32_t index);
CUnit* aiWorld_GetUnit(int32_t index);
CSoldier* aiWorld_GetSoldier(int32_t index);
CLeader* aiWorld_GetLeader(int32_t index);

// The constructors' appends: a full table is fatal, naming it.  Each
// answers the new entry's index.
uint32_t aiWorld_AddClan(CClan* clan);
uint32_t aiWorld_AddArmy(CArmy* army);
uint32_t aiWorld_AddUnit(CUnit* unit);
uint32_t aiWorld_AddSoldier(CSoldier* soldier);
uint32_t aiWorld_AddLeader(CLeader* leader);
// A destructor's leave: the entry becomes empty (the count stays).
void aiWorld_Forget(const CAIObject* object);

// The setters' check: -1 (none) or an index below the capacity, else fatal
// naming the call and the value.
void aiWorld_CheckIndex(const char* call, int32_t index, int32_t capacity);
// A formation slot 0-9, else fatal naming the call and the value.
void aiWorld_CheckSlot(const char* call, int32_t slot);
