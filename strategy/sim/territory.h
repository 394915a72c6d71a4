// territory.h -- the territories: the two tables' lifetime, the territory
// information files, the rings of territories a clan owns, and what the
// player's clan has seen of the map (the known-territory mask).
#pragma once

#include <cstdint>

#include "strategy/sim/clan_types.h"

constexpr const char* kTerritoryInfoPath1 = "hollo\\data\\bins\\terrinf1.dta";
constexpr const char* kTerritoryInfoPath2 = "hollo\\data\\bins\\terrinf2.dta";
constexpr int TERRITORY_INFO_RECORD = 28;
constexpr int TERRITORY_BRUSH_SIZE = 51;
constexpr int TERRITORY_BRUSH_PITCH = 52;
constexpr int TERRITORY_REVEAL_RADIUS = 25;
constexpr int MAP_LAYER_TERRITORY = 1;  // layer 2
constexpr int MAP_LAYER_RESOURCE = 3;   // layer 4
constexpr int MAP_LAYER_KNOWN = 4;      // layer 5

// Takes both tables, zero-filled; frees any earlier ones.
void territory_AllocTables();
void territory_FreeTables();

// Reads the campaign's territory information and builds the brush.
void territory_Init();
void territory_LoadInfo();
// The same over bytes in memory, named as the file they came from; a file
// that does not fit the campaign and its map is fatal.
void territory_LoadInfoBytes(const char* name, const uint8_t* bytes, uint32_t size);
// The information file of the campaign's territory layer (tools only):
// records in file order, appended to out; warns as the building tool does.
// Returns the number of territories found with pixels.
int territory_BuildInfo(const uint8_t* layer, int width, int height, int campaign,
                        uint8_t* out, uint32_t outSize);
void territory_BuildBrush();
const uint8_t* territory_Brush();

// Ring maintenance.
void territory_AddToClan(territory_node* node, int clan, int territory);
void territory_RemoveFromClan(territory_node* node);

// 0 when the mean of the cell's neighbours on the layer equals the cell,
// else 1; neighbours off the layer are left out.
int mapView_IsBorderPixel(const uint8_t* layer, int width, int height, int x, int y);

// The territory goes to the clan: the player hears of a loss or a gain, the
// rings change, every location in it takes the clan and the map is
// recoloured.  Nothing for a territory the clan holds already.
void territory_ChangeOwner(int clan, int territory);
// The territory under a map cell, or 0 when the cell is off the map or no
// territory's.
int territory_AtCell(int x, int y);

void territory_Reveal(int territory, int radius);
void territory_MarkSeen(int territory, int clan);
void territory_RebuildKnownMask(int clan);
void territory_RebuildSeenFlags();

// The campaign map's size in cells.
int territory_MapWidth(int campaign);
int territory_MapHeight(int campaign);
