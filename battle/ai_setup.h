// ai_setup.h -- the battle set-up: reads a battle game file (kernel/game_blocks.h)
// and builds the whole battle world from it -- players, clans, the site and its
// buildings, leaders, armies, units and their soldiers, villagers, vehicles,
// positions, levelled ground, small scenery and, in the battle states, the 3D
// side of every human, vehicle and building.
//
// Everything here runs once per battle, before the first tick; the results
// writer reads back what the set-up recorded about the file's own numbers.
#pragma once

#include <cstdint>

#include "kernel/random.h"

class CAIPlayer;
class CUnit;

// The battle's game generator: seeded by the set-up once per battle (a fixed
// seed in a multiplayer battle, so every machine simulates the same battle;
// else the time of day), drawn by every tick to reseed the AI's generator and
// by the results for their chances.
extern int32_t gBattleRandom[kRandStateWords];

// Resets every AI module, creates the AI heap and builds the battle from the
// game file `name` (the battle states pass "Dummy"), then closes the file.
// Every error -- a missing block, an unknown id, an index outside its table,
// a count the battle cannot hold -- is fatal through trace_Error.
void aiSetup_ReadGameFile(const char* name);

// With `on`, the next files read hand every side to the computer, as a
// computer side is run (its planner, goal broker and dramas), while the
// side a person would have commanded stays the one outcomes are told for.
// Headless runs use it: nobody gives that side its orders there, so left
// to itself it would stand for ever.  A battle in a window never sets it.
void aiSetup_SetComputerForEverySide(bool on);

// Where the blocks' values go: a Unit or Leader block's four tuning values
// become the human's rank, tuneB (held as 1 - value), tuneC and tuneA (a
// unit keeps them in that order in CUnit::tuning); a Building block's id,
// base value (f3 standing, f3 - 1 under construction), goods and further
// value go to CAIBuilding's buildingId, baseValue, storeCounts, blockValue.
//
// A player's id from its Player block (held in the player's reserved word;
// its order factor is its orderSpeed).
int32_t aiSetup_PlayerId(const CAIPlayer* player);

// The character total of the last file read: the soldiers of every Unit
// block plus the Leader blocks.  Above aiStat_GlobalHumanLimit the units were
// created with fewer soldiers than the file gave them.
int32_t aiSetup_CharacterTotal();
// Whether the last file's units were divided down.
bool aiSetup_DividedDown();

// The soldiers the file gave a unit of the last file read, and how many the
// set-up created for it; 0 and 0 for a unit the file did not describe (the
// villagers' units).
int32_t aiSetup_UnitFileSoldiers(const CUnit* unit);
int32_t aiSetup_UnitCreatedSoldiers(const CUnit* unit);

// A unit's soldiers on the file's own scale, given how many it has now:
// unchanged when nothing was divided down, else
// min(file count, ceil(current x file count / created)); 0 stays 0.
int32_t aiSetup_UnitSoldiersOnFileScale(const CUnit* unit, int32_t current);

// The village centre (AI cells) and radius, and the stronghold's; zeros when
// the last file had no such site.
void aiSetup_GetVillage(float* x, float* z, float* radius);
void aiSetup_GetStronghold(float* x, float* z, float* radius);

// The small scenery items the set-up found on a cell (column, row of the AI
// map): how many, and at `triples` three bytes each -- x and z within the
// cell and the item's size, in 256ths of a cell.  0 for a cell without any
// or off the map.
int32_t aiSetup_CellJunk(int32_t column, int32_t row, const uint8_t** triples);
