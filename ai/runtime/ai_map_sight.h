// ai_map_sight.h -- line of sight over the AI map for the local human
// player's fog of war: a table of rays of radius 16 cells built once per
// battle, the cells one viewer cell sees, and the enter and leave rings that
// turn viewer cells coming and going into the cells' visibility counts.
//
// A cell's visibility count has bit 0 for explored and 2 for every viewer
// cell that sees it; the cell is seen while the count is 2 or more.  The
// rings are applied one entry each per AI tick (aiMap_ProcessCellQueues),
// so troops on the march cost a bounded amount a tick.
#pragma once

#include <cstdint>

struct ai_map_cell;

// One step of a ray: the sample where the ray crosses a cell edge.
struct aiMap_SightStep {
    // 0 ends a ray (two in a row end the table); otherwise kAiSightBoundsBit
    // and, in bits 0-8 and 16-24, the x and y offset (9-bit two's complement)
    // farthest from the viewer among the entry's cells on that axis, so that
    // testing those two keeps every cell of the entry on the grid.
    uint32_t bounds;
    int32_t target;  // cell offset (dy * 256 + dx) this entry decides, 0 for none
    int32_t sampleA, sampleB;  // cell offsets of the heights interpolated between
    float weightB, weightA;    // w / 65536 and (1 - w) / 65536
    float distance;            // from the viewer cell's centre, in cells
};

constexpr uint32_t kAiSightBoundsBit = 1u << 28;
// The disc of sight: every offset with dx^2 + dy^2 < 256.
constexpr int32_t kAiSightRadius = 16;
constexpr int32_t kAiSightDiscCells = 793;
constexpr int32_t kAiVisibleMax = 907;

// The visible list of the last aiMap_ComputeVisibleCells: cell indices, the
// viewer cell first.
extern uint32_t gAiVisibleCells[kAiVisibleMax];
extern int32_t gAiVisibleCount;

// (aiMap_BuildSightTable, in ai_map.h, runs from aiMap_Init: the table from
// the AI heap, both rings and the minimap blips emptied.)
// Gives the table back to the AI heap; aiMap_End calls it.
void aiMap_FreeSightTable();
// The table and its entries (terminators included, not the spare one), or
// null and 0 when there is none.
const aiMap_SightStep* aiMap_SightTable();
int32_t aiMap_SightTableEntries();
// The x and y offsets of a bounds word.
int32_t aiMap_SightBoundsX(uint32_t bounds);
int32_t aiMap_SightBoundsY(uint32_t bounds);

// The cells that viewer cell (x, y) sees; an empty list off the grid.
void aiMap_ComputeVisibleCells(int32_t x, int32_t y);

// Applies the oldest entry of one ring, if any, as a tick does.  The ring
// writers call these when a ring is full, so that no entry is ever lost.
void aiMap_ApplyEnterRing();
void aiMap_ApplyLeaveRing();
// Entries waiting in a ring.
int32_t aiMap_RingBacklog(int enterRing);
