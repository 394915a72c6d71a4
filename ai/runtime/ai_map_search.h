// ai_map_search.h -- the route search kernel: a best-first search over the
// four-way cell grid with an integer bucket queue, resumable across AI ticks
// under an expansion budget.  The cells are the queue's nodes (their key,
// deviation and two links), so an expansion allocates nothing.
//
// The request module (ai_map_path.h) sets a search up and reads its result;
// nothing else should need this header but the tests and the benchmark.
#pragma once

#include <cstdint>

struct ai_map_cell;

constexpr uint32_t kAiSearchBuckets = 65536;
constexpr uint32_t kAiClosedBucket = 65535;
// The key of a closed cell; a key at or above it never counts as open.
constexpr uint32_t kAiClosedKey = 0xFFFF0000u;
// One step, and one cell of distance from the start-goal line, weigh this.
constexpr uint32_t kAiStepCost = 65536;
// What a seen cell adds to a covert step, and a building zone on top.
constexpr uint32_t kAiCovertPenalty = 0x800000;
// Keys stop here, in the last open bucket: a few hundred covert steps
// through seen building zones would otherwise reach the closed mark and
// wrap past 32 bits, into buckets the search has already left.
constexpr uint32_t kAiLastOpenKey = 0xFFFEFFFFu;

// The key of a neighbour reached with running value v (its g plus its
// distance from the line), from the expanded cell e; never above
// kAiLastOpenKey.
using AIMapStepCost = uint32_t (*)(uint32_t v, const ai_map_cell* e, const ai_map_cell* b);
uint32_t aiMap_StepCostHeight(uint32_t v, const ai_map_cell* e, const ai_map_cell* b);
uint32_t aiMap_StepCostFlat(uint32_t v, const ai_map_cell* e, const ai_map_cell* b);
uint32_t aiMap_StepCostCovert(uint32_t v, const ai_map_cell* e, const ai_map_cell* b);
uint32_t aiMap_StepCostCovertZone(uint32_t v, const ai_map_cell* e, const ai_map_cell* b);
// By cost kind 0-3.
extern const AIMapStepCost kAiStepCosts[4];

struct AIMapSearch {
    uint32_t bucketHead[kAiSearchBuckets];  // cell indices, kAiMapNoCell when empty
    uint32_t currentBucket;                 // lowest bucket that may hold open cells
    // The highest open bucket (below the closed list's) given a cell since the
    // queue was last emptied: the reset walks no further, where a search of a
    // few hundred cells would otherwise have it visit all 65,536 heads.
    uint32_t highestBucket;
    int32_t openCount;
    int32_t budget;      // expansions left in this tick, shared by all searches
    uint32_t goalCell;   // cell index
    uint32_t foundCell;  // the goal once closed, else kAiMapNoCell
    int32_t weightY;     // deviation change of a move in y
    int32_t weightX;     // deviation change of a move in x
    AIMapStepCost stepCost;
};
extern AIMapSearch gAiSearch;

// Empties every bucket; the current bucket is the closed list's.
void aiMap_ClearSearch();
// One search alone in the queue: the start cell with key 0 in bucket 0.
// (dx, dy) is the wanted goal minus the start, not both zero.
void aiMap_BeginSearch(uint32_t startCell, uint32_t goalCell, int32_t dx, int32_t dy, int32_t costKind);
// Expands until the goal is closed, the open list is empty or the budget is
// spent.  After a stop with no open cells, the search found the goal exactly
// when the closed list's head is the goal cell.
void aiMap_ExpandPath();
// Ends the search's use of the grid: every key from the current bucket
// through the closed list back to 0.  The back directions stay, so the last
// search's tree can still be traced.
void aiMap_ResetPathQueue();
