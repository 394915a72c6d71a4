// ai_map.h -- the AI map: a 256 x 256 grid of cells laid over the ground,
// centred on the battle's map centre, with each cell's height, passages,
// marks, visibility and occupant list; the objects near a point; free
// places to put or send an object; and the small AI event ring.
//
// AI map points are floats in cell units: cell (x, y) covers x <= X < x + 1,
// y <= Y < y + 1; (128, 128) is the centre.
#pragma once

#include <cstdint>

class CAIArtefact;

constexpr int kAiMapSize = 256;
constexpr int kAiMapCells = kAiMapSize * kAiMapSize;
constexpr uint32_t kAiMapNoCell = 0xFFFFFFFFu;  // an empty queue link

// Cell flags.
enum : uint32_t {
    AIMAP_BACK_MASK = 0x3u,    // path search: the direction back
    AIMAP_OPEN_YM = 0x4u,      // open towards y - 1
    AIMAP_OPEN_YP = 0x8u,      // open towards y + 1
    AIMAP_OPEN_XP = 0x10u,     // open towards x + 1
    AIMAP_OPEN_XM = 0x20u,     // open towards x - 1
    AIMAP_ENTER_QUEUED = 0x40u,
    AIMAP_LEAVE_QUEUED = 0x80u,
    AIMAP_VIEWER = 0x100u,     // holds a human of the local player's side
    AIMAP_WATER = 0x200u,
    AIMAP_ZONE = 0x800u,       // building zone
    AIMAP_AREA_SHIFT = 24,     // connected-area id in the top byte
};

struct ai_map_cell {
    uint32_t pathCost;        // 0 untouched, 0xFFFF0000 closed
    int32_t pathDeviation;    // 1/65536 cells from the start-goal line
    int32_t height;           // AI height units, 16.16
    uint32_t flags;
    uint16_t visibility;      // bit 0 explored, +2 per viewer cell that sees it
    int32_t scenery;          // first small-scenery triple, -1 none (a wide site lists more than 65,535)
    CAIArtefact* firstOccupant;
    uint32_t queueNext;       // cell indices, kAiMapNoCell for none
    uint32_t queuePrevious;
};
static_assert(sizeof(ai_map_cell) <= 40, "the grid must stay within its 2.5 MB");

struct AIMapCircle {
    float x, y, radius;
};

struct aiMap_EventEntry {
    int32_t subject;
    int32_t value;
    int32_t extra;
};

// ---- Lifetime ---------------------------------------------------------------
// Registers "Map_Tracing" and the class CAIArtefact (boot registration).
void aiMap_Register();
extern int32_t gAiMapTracing;
// Once per battle: the zero-filled grid from the kernel heap, pinned there
// (the cells are addressed directly by the bridge and the artefacts); the
// path and sight modules initialised, both map flags 1, no areas, the map
// circles reset.
void aiMap_Init();
// Once per AI tick, after ai_Tick.
void aiMap_Tick();
// At the battle's end: every route request given back, the grid freed and
// forgotten.
void aiMap_End();
// Builds every cell over the installed ground (fatal without one).
void aiMap_BuildGrid(float centreX, float centreY);

// The path and sight modules' parts of the above (the sight one empties the
// rings and the blips).
void aiMap_InitPaths();
void aiMap_BuildSightTable();
void aiMap_ProcessPaths();
void aiMap_ProcessCellQueues();

// ---- Cells ------------------------------------------------------------------
ai_map_cell* aiMap_Cells();  // null before aiMap_Init
ai_map_cell* aiMap_GetCell(const float* point);
ai_map_cell* aiMap_CellAt(int x, int y);  // null off the grid
inline uint32_t aiMap_CellIndex(const ai_map_cell* c) { return static_cast<uint32_t>(c - aiMap_Cells()); }
inline int aiMap_CellX(const ai_map_cell* c) { return static_cast<int>(aiMap_CellIndex(c) & 255u); }
inline int aiMap_CellY(const ai_map_cell* c) { return static_cast<int>(aiMap_CellIndex(c) >> 8); }
void aiMap_CellCentre(const ai_map_cell* c, float* out);

float aiMap_GroundHeight(float px, float py);
float aiMap_GroundHeightAt(const float* point);
float aiMap_GroundHeightCell(int x, int y, float fx, float fy);

void aiMap_SetAllExplored(int32_t flag);
int32_t aiMap_GetAllExplored();
void aiMap_SetAllVisible(int32_t flag);
int32_t aiMap_GetAllVisible();

void aiMap_MarkRadius(const float* point, float radius);
int aiMap_AnyWater(const float* a, const float* b);
float aiMap_HeightVariation(const float* a, const float* b);
float aiMap_MeanHeight();

void aiMap_GetCentre(float* x, float* y);
void aiMap_GetOrigin(float* x, float* y);
extern AIMapCircle gAiMapCircles[5];
extern int32_t gAiAreaCount;

// ---- The event ring -----------------------------------------------------------
void ai_ResetEventRing();
aiMap_EventEntry* ai_PushEvent();
aiMap_EventEntry* ai_PopEvent();

// ---- Occupancy ------------------------------------------------------------------
constexpr int kAiCellRingSize = 256;
struct AICellRing {
    ai_map_cell* cells[kAiCellRingSize];
    uint32_t read;
    uint32_t write;
};
extern AICellRing gAiEnterRing;
extern AICellRing gAiLeaveRing;

void aiMap_PlaceArtefact(CAIArtefact* a);
void aiMap_RemoveArtefact(CAIArtefact* a);

// A bit a cell, set while its occupant list is not empty: a row of the grid
// is four words, bit x % 64 of word x / 64.  The queries over a wide square
// (a perception's 65 x 65 cells) walk these bits rather than the cells, most
// of which are empty.  Kept by the two calls above; all clear for a new or
// rebuilt grid.
extern uint64_t gAiOccupied[kAiMapSize][kAiMapSize / 64];
void aiMap_ClearOccupied();

// Calls f(x) for every occupied cell of row y from x0 to x1 (both on the
// grid), in order of x, until f answers true; true when it did.
template <class F>
inline bool aiMap_ForEachOccupied(int y, int x0, int x1, F&& f) {
    const uint64_t* row = gAiOccupied[y];
    for (int w = x0 >> 6; w <= x1 >> 6; ++w) {
        uint64_t bits = row[w];
        const int base = w << 6;
        if (base < x0) bits &= ~uint64_t(0) << (x0 - base);
        if (x1 - base < 63) bits &= ~(~uint64_t(0) << (x1 - base + 1));
        while (bits) {
            if (f(base + __builtin_ctzll(bits))) return true;
            bits &= bits - 1;
        }
    }
    return false;
}

// ---- Radius queries -----------------------------------------------------------------
constexpr int kAiNearRows = 256;
struct ai_near_entry {
    CAIArtefact* artefact;
    float dx, dy;
    float value;  // dx^2 + dy^2 when filled
};
// 255 rows at most and the closing null row.
extern ai_near_entry gAiNear[kAiNearRows];
extern int32_t gAiNearCount;

int aiMap_CollectNear(const float* point, float radius, const CAIArtefact* exclude);
int aiMap_CollectHumansNear(const float* point, float radius, const CAIArtefact* exclude, int restart);
int aiMap_CollectModelsNear(const float* point, float radius, const CAIArtefact* exclude, int restart);
int aiMap_CollectKind2Near(const float* point, float radius, const CAIArtefact* exclude, int restart);
void aiMap_NearToLocal(const CAIArtefact* a);
void aiMap_SortNear();

float* aiMap_FindFreeSpot(const float* point, float r, const CAIArtefact* excludeModel, float* out);
float* aiMap_FindClearSpot(const float* point, float r, const CAIArtefact* exclude, float* out);
int aiMap_IsClearOfModels(const float* point, float margin, const CAIArtefact* exclude);
CAIArtefact* aiMap_ModelAt(const float* point, float margin, const CAIArtefact* exclude);
