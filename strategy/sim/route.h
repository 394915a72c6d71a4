// route.h -- the strategic route finder: a grid of two words per map cell
// over the campaign map, a best-first search with a bucket queue of 65536
// cost levels, the roads kept for good and the openings that let land and
// water meet.
//
// Armies, caravans, messengers, scouts and spies ask for their routes here;
// the cost of each step comes from a callback the caller picks (the four
// step costs below) plus a penalty for straying from the straight line
// between start and goal.  The grid, the bucket heads and the two tables
// live in the kernel heap behind pointers registered for the strategic game,
// so they come back with its heap image after a battle.
#pragma once

#include <cstdint>

#include "kernel/relocatable.h"

struct clan_record;

// ---- the grid ----
// First word of a cell: the search cost (0 never reached, all bits: closed),
// the direction back to the cell it was reached from, and the map's own
// bits: water, road and a wall on each side.  The search keeps its costs and
// back directions in a copy of the grid of its own, outside the heap (see
// route_ForgetRoutes), so in the grid those bits stay 0.
constexpr uint32_t ROUTE_COST_MASK = 0x00FFFFFFu;
constexpr uint32_t ROUTE_CLOSED = 0x00FFFFFFu;
constexpr int ROUTE_BACK_SHIFT = 24;
constexpr uint32_t ROUTE_BACK_MASK = 3u << ROUTE_BACK_SHIFT;
constexpr uint32_t ROUTE_BACK_UP = 0;     // reached from the cell above
constexpr uint32_t ROUTE_BACK_DOWN = 1;   // from below
constexpr uint32_t ROUTE_BACK_RIGHT = 2;  // from the right
constexpr uint32_t ROUTE_BACK_LEFT = 3;   // from the left
constexpr uint32_t ROUTE_SEARCH_MASK = ROUTE_COST_MASK | ROUTE_BACK_MASK;
constexpr uint32_t ROUTE_WATER = 1u << 26;
constexpr uint32_t ROUTE_ROAD = 1u << 27;
constexpr uint32_t ROUTE_WALL_UP = 1u << 28;
constexpr uint32_t ROUTE_WALL_DOWN = 1u << 29;
constexpr uint32_t ROUTE_WALL_RIGHT = 1u << 30;
constexpr uint32_t ROUTE_WALL_LEFT = 1u << 31;
constexpr uint32_t ROUTE_WALLS = ROUTE_WALL_UP | ROUTE_WALL_DOWN | ROUTE_WALL_RIGHT | ROUTE_WALL_LEFT;

constexpr int ROUTE_BUCKETS = 65536;  // costs at or above this are cut off
constexpr int ROUTE_TABLE_SIZE = 256;  // roads, and openings

// The second word is kept for a cell's link in a search's queue and stays 0:
// the search queues its cells in entries and bucket heads of its own outside
// the heap, and the heads in the heap stay 0.  A zeroed grid is an empty
// one, and the words stay valid wherever the heap puts the grid.
struct route_cell {
    uint32_t word;
    uint32_t link;
};

// ---- routes ----
struct route_point {
    int16_t x;  // map column
    int16_t y;  // map row
};

// A found route: point 0 is the start, point count - 1 the goal.  The points
// are its own upward block, freed with it (delete, or kernel_Delete).
class route_path : public CKernelObject {
public:
    route_path() = default;
    void Relocate(const KernelRelocation& relocation) override;
    ~route_path() override;

    int32_t count = 0;
    route_point* points = nullptr;
};

// The road table: the routes kept for good, in the order laid.
class route_roads : public CKernelObject {
public:
    route_roads() = default;
    void Relocate(const KernelRelocation& relocation) override;
    // The routes are deleted by route_FreeTables, not here: a heap emptied
    // whole takes them with it.
    ~route_roads() override = default;

    int32_t count = 0;
    route_path* paths[ROUTE_TABLE_SIZE] = {};
};

// An opening: the circle round a location near water, where land and water
// have no walls between them.
struct route_opening {
    float radius;
    uint16_t x;
    uint16_t y;
};
struct route_openings {
    int32_t count;
    route_opening entries[ROUTE_TABLE_SIZE];
};

// A step cost: reads the current cell and the neighbour from gRoute and
// writes gRoute.stepCost.
using route_StepCost = void (*)();

// The finder's globals.  The four block pointers are registered for the
// strategic game; the rest is the search's scratch and the callbacks' view.
struct route_State {
    route_cell* grid;          // width x height cells, row by row
    uint32_t* buckets;         // ROUTE_BUCKETS heads (0: the search queues outside the heap)
    route_roads* roads;
    route_openings* openings;  // plain block
    int32_t width;             // the map's, when the grid was made
    int32_t height;
    int32_t queued;            // cells in the buckets
    int32_t lowest;            // no bucket below this holds a cell
    uint32_t visited;          // 0: the search keeps its closed cells itself
    // Set by the caller before a search: whose route it is.
    uint8_t clan;
    const clan_record* clanRecord;
    // What a step cost reads: the height map, the cell being expanded and
    // the neighbour being priced.
    const uint8_t* heights;
    uint32_t cell;
    int32_t cellX;
    int32_t cellY;
    uint32_t next;
    int32_t nextX;
    int32_t nextY;
    int32_t stepCost;
    // The last search: the goal's cost (0 when none was found) and the cells
    // it expanded.
    int32_t lastCost;
    int32_t lastVisited;
};
extern route_State gRoute;

// Registers the classes (once) and the block pointers with the kernel.
void route_Register();

// Makes the grid for the campaign map (gScreenLink's size and height layer):
// water where the height is 0, walls between water and land and round the
// edge, no roads or openings.  Nothing when the strategic game resumes from
// a battle (the kernel's previous state is 8): the grid came back with the
// heap image.  Earlier blocks of this heap are given back first.
void route_Init();
// A grid a heap image brought back into another process: its size is the
// map's again (it lives outside the heap) and the search's scratch starts
// empty.  False when the grid or the buckets are missing or smaller than the
// map needs.
bool route_Resume();
// Gives the grid, buckets and tables back (with every road's route).
void route_FreeTables();
// Walls between water and land cells (interior cells; their search words
// are cleared), then round the map's edge.
void route_BuildWalls();
// The strategic game's shutdown step: nothing, the heap goes with the state.
void route_Shutdown();

// A new route from (x0, y0) to (x1, y1) with the given step cost, or null
// when there is none (or an end lies off the map).  May compact the heap.
route_path* route_Find(int x0, int y0, int x1, int y1, route_StepCost cost);
// A stopwatch over every route_Find, kept answers included, given the
// seconds each call took: the benchmarks that share a year out between its
// parts set one.  Null, as the game leaves it, times nothing.
using route_SearchObserver = void (*)(double seconds);
void route_SetSearchObserver(route_SearchObserver observer);
// Searches that drew no random numbers are kept and answered again until
// the grid's walls or roads change; every change made through this file's
// functions calls this.  Whatever writes grid words itself must call it too:
// it also has the search's own copy of the grid's walls, roads and heights
// made again from the grid before the next search (the copy is checked
// against the grid's size, the kernel and the height map before each search
// as well, and against the grid's words in the builds the tests run).
void route_ForgetRoutes();
// Only the kept searches are forgotten, the grid being as it was: the next
// search of each runs whole (the benchmarks time searches so).
void route_ForgetKeptRoutes();
// Only the kept searches that read a cell of this box (inclusive) are
// forgotten: a search never reads a cell outside the box of cells it
// touched, so a change elsewhere leaves its answer as it was.  The search's
// copy takes the box's cells from the grid again.
void route_ForgetRoutesIn(int minX, int minY, int maxX, int maxY);

// ---- roads ----
// Finds a route and keeps it as a road; its cells get the road bit.  1 when
// a road was laid, 0 when no route was found.  A 257th road is fatal.
int route_AddRoad(int x0, int y0, int x1, int y1, route_StepCost cost);
int route_MarkRoad(const route_path* path);
int route_ActiveCount();
// Road n, or null outside 0 to count - 1.
route_path* route_GetActive(int n);
// The road whose first and last points are these, or -1.
int route_FindRoad(int x0, int y0, int x1, int y1);
// Takes that road away (its cells lose the road bit, the other roads are
// marked again); 0 when there is none.
int route_RemoveRoad(int x0, int y0, int x1, int y1);
// Every cell loses its road bit; the table stays.
void route_UnmarkAllRoads();

// ---- openings ----
// 1 when a water cell lies within r of (x, y).
int route_WaterNear(int x, int y, float r);
// Clears the walls of every cell of the circle (the map's edge keeps its).
void route_OpenCircle(int x, int y, float r);
// Appends an opening and opens its circle.  A 257th opening is fatal.
void route_AddOpening(int x, int y, float r);
// The opening at (x, y) takes radius r when r is larger, and its circle is
// opened again; nothing when there is none.
void route_GrowOpening(int x, int y, float r);
// The index of the opening at (x, y), or -1.
int route_FindOpening(int x, int y);
int route_OpeningCount();
// Opening n, or null outside 0 to count - 1.
const route_opening* route_GetOpening(int n);
// Takes the opening at (x, y) away and closes its circle again (the others
// stay open); 0 when there is none.
int route_RemoveOpening(int x, int y);
// Every opening goes and the walls stand again.
void route_CloseAllOpenings();

// ---- step costs ----
// Armies, the founding of locations, scouts and spies.
void route_ArmyStepCost();
// Caravans and messengers.
void route_CaravanStepCost();
// The fixed roads of a campaign's start.
void route_RoadStepCost();
// Heavy on high ground; nothing uses it.
void route_RoughStepCost();

// ---- campaign start ----
// route_Init, then in campaign one the 13 fixed roads between start
// positions.
void route_InitCampaign();
// Territories joined by the fixed roads of campaign one, in laying order.
constexpr int ROUTE_CAMPAIGN_ROADS = 13;
extern const uint8_t kRouteCampaignRoads[ROUTE_CAMPAIGN_ROADS][2];
