// ai_map_area.h -- connected areas of the AI map: two cells share an area id
// exactly when a walk along open passages joins them, so the AI can tell at
// a glance whether a place can be reached at all.
//
// The id lives in the top byte of each cell's flags (0 none, 1-255 in use);
// the area count is gAiAreaCount (ai_map.h).
#pragma once

#include <cstdint>

constexpr int kAiMapAreaRows = 256;

// A cell of the area to flood it again from, and its size; a row without an
// area reads {-1, -1, 0}.
struct aiMap_AreaRow {
    int32_t seedX;
    int32_t seedY;
    int32_t count;
};
extern aiMap_AreaRow aiMap_Area[kAiMapAreaRows];

// Labels every cell (battle set-up, after the buildings stand).  More than
// 255 areas is fatal ("Too many areas").
void aiMap_ComputeAreas();
// Gives id to every cell joined to (x, y) and answers how many it counted;
// 0 when (x, y) already has the id.  A cell taken from another area lowers
// that area's count, and its row is emptied when none of it is left.
int32_t aiMap_FloodArea(int x, int y, uint32_t id);
// Passages between areas a and b were opened: the smaller is refilled with
// the larger's id.  Nothing happens for an empty area or for a == b.
void aiMap_MergeAreas(uint32_t a, uint32_t b);
// The id of cell (x, y), 0 off the grid; the unchecked form trusts (x, y).
uint32_t aiMap_GetAreaAt(int x, int y);
uint32_t aiMap_GetAreaAtUnchecked(int x, int y);
