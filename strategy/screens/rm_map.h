// rm_map.h -- the campaign map's layers and palettes as a campaign starts
// or a game loads, and the colour of one clan's relation toward another.
#pragma once

#include <cstdint>

#include "strategy/sim/map_files.h"

// Reads the campaign's three map images into layers 1 to 3 (allocating the
// five layers first and the map image after, unless loading: a loaded heap
// image already holds them, and only the palettes are read) and the four
// palettes, then draws the clans' colours.  Images that do not fit the
// campaign's map, and territory numbers above 68, are fatal.
void rm_LoadMapLayers(int loading);
// Three draws of the strategic generator for each clan 1 to 68, kept as a
// 565 colour (low 5, 6 and 5 bits).
void mapView_RandomClanColours();
uint16_t mapView_RandomClanColour(int clan);
// Reads the campaign's resource file into layer 4; land types above 10 are
// fatal.
void rm_LoadResourceLayer();
// The map size of the running campaign, into the map plane holder and the
// copy kept beside it, with the map scale.
void rm_SetCampaignMapSize();

// Checks the bytes of one map image against the campaign's map (width 0:
// any size) and reads
// them: the palette into palette[768], the cells into cells (width x
// height, when not null), rows reversed, inverted when asked.  Returns 0 and
// sets *why on a bad image.
int rm_ReadMapImage(const uint8_t* bytes, uint32_t size, int width, int height, uint8_t* palette,
                    uint8_t* cells, int invert, const char** why);

// Clan a's relation toward b in the relation colours; (30, 30, 30) for the
// same clan; black for a clan outside 1-68 or no clan table.
uint16_t pix16_RelationColour(int a, int b);
