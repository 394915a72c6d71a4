// battle_site.h -- a battle's site on the AI map: a stronghold built from
// the pieces of its definition, or a village of scattered buildings; and the
// ground levelled under every building and softened around it.
//
// Everything here runs once per battle while the set-up builds the world,
// before the first tick.  Positions are AI map cells (x across, z the map's
// y); a stronghold's pieces and walls are given from its corner.
#pragma once

#include <cstdint>

#include "kernel/random.h"

class CAIModel;

// Cell flags set by the levelling; the terrain reads them back.
enum : uint32_t { AIMAP_LEVELLED = 0x1000u, AIMAP_LEVELLED_MARK = 0x2000u };

enum : int32_t { SITE_VILLAGE = 0, SITE_STRONGHOLD = 2 };

struct BattleSite {
    int32_t kind;
    float x, z;  // AI map cells
    int32_t clan;
    int32_t stronghold;  // definition, 1 to 6
    float radius;
    int32_t buildingCount;
    int32_t villagerCount;
    int32_t random[kRandStateWords];  // the village's own generator
};
extern BattleSite gBattleSite;

// Zeroes the site record (the set-up's first step with it).
void aiSetup_ResetSite();

// The cell (column, row) a stronghold of the definition's size is centred
// on: the flattest rectangle without water in the middle of the map, of
// equally flat ones the first found (rows ascending, then columns).  Fatal
// when no rectangle qualifies.
void aiSetup_FindFlattestSpot(int32_t stronghold, int32_t* column, int32_t* row);

// Closes the movement edges along every wall of the site's stronghold.
void aiSetup_CloseStrongholdWalls();
// Creates the site's next stronghold piece as a building of the model type
// and sets it at its offset and turn; answers 1 when it ends a levelling
// group.  "Malformed stronghold" when no piece is left.
int aiSetup_PlaceStrongholdPiece(int32_t modelType);
// Creates a village building of the model type and sets it at a random free
// spot around the site; answers 1 when placed, 0 when the search left the
// map (the building stays unplaced and is not counted).
int aiSetup_PlaceVillageBuilding(int32_t modelType);

// Base heights for the models first to end - 1 (buildings only), each
// levelled as soon as it has one: mode 0 each building by itself, mode 1
// one height for the group, its highest ground.
void aiSetup_SetBaseHeights(int32_t first, int32_t end, int32_t mode);
// Flattens the cells under one building to its base height; a cell already
// levelled keeps the height it was given first.
void aiSetup_LevelUnderModel(CAIModel* model);
// Softens the ground around every levelled cell; never lowers a cell.
void aiSetup_SmoothLevelledGround();

// The stronghold part of the set-up once the site record holds it: the
// walls closed, one piece per model type (in the definition's order), each
// levelling group levelled as it ends, the contacts found and the ground
// smoothed.  Answers the largest distance from the centre to a piece.
float aiSetup_BuildStronghold(const int32_t* modelTypes, int32_t count);
// The village part: each building placed and, when placed, levelled alone.
// Answers how many were placed.
int32_t aiSetup_BuildVillage(const int32_t* modelTypes, int32_t count);
