// ai_map.cpp -- the AI map grid: its lifetime, its build over the ground,
// ground heights, the whole-map visibility flags, the building zones, the
// terrain queries that choose a map centre, and the AI event ring.
#include "ai/runtime/ai_map.h"

#include <cmath>
#include <cstring>

#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_map_path.h"
#include "ai/runtime/ai_map_sight.h"
#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/terrain.h"
#include "kernel/failure.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"

int32_t gAiMapTracing = 0;
AIMapCircle gAiMapCircles[5];
int32_t gAiAreaCount = 0;

namespace {

// The grid lives in the kernel heap; the bridge is handed this pointer's
// address, so it always reads the current grid.
void* gGrid = nullptr;
float gCentreX, gCentreY;
float gOriginX, gOriginY;
int32_t gAllExplored = 1;
int32_t gAllVisible = 1;

aiMap_EventEntry gEvents[8];
uint32_t gEventWrite, gEventRead;

ai_map_cell* Cells() { return static_cast<ai_map_cell*>(gGrid); }

void SetTracing(CScript* script) { script->IntegerArgs(&gAiMapTracing, 1); }

float CellHeight(int x, int y) { return static_cast<float>(Cells()[y * kAiMapSize + x].height) * (1.0f / 65536.0f); }

// A box corner's index, kept on the grid.  Clamping after the truncation
// gives the same box for every number and an empty one for NaN, which would
// otherwise truncate to INT_MIN and index far below the grid.
int LowIndex(float v) {
    const int i = num_TruncToInt(v);
    return i < 0 ? 0 : i;
}
int HighIndex(float v) {
    const int i = num_TruncToInt(v);
    return i > 255 ? 255 : i;
}

}  // namespace

void aiMap_Register() {
    aiScript_CreateKeyword("Map_Tracing", SetTracing, 0);
    CAIArtefact::RegisterClass();
}

ai_map_cell* aiMap_Cells() { return Cells(); }

void aiMap_Init() {
    const uint32_t bytes = static_cast<uint32_t>(sizeof(ai_map_cell)) * kAiMapCells;
    gGrid = gKernel->AllocUpNoCompact(bytes);
    memset(gGrid, 0, bytes);
    aiMap_ClearOccupied();
    // The artefacts and the bridge hold raw pointers into the cells.
    gKernel->Pin(gGrid);
    static const Ai3dCellGrid kGrid = {&gGrid, static_cast<uint32_t>(sizeof(ai_map_cell)),
                                       static_cast<uint32_t>(offsetof(ai_map_cell, height)),
                                       static_cast<uint32_t>(offsetof(ai_map_cell, flags))};
    ai3D_SetCellGrid(&kGrid);
    aiMap_InitPaths();
    aiMap_BuildSightTable();
    gAiFireLightCount = 0;
    gAllExplored = 1;
    gAllVisible = 1;
    gAiAreaCount = 0;
    for (int i = 0; i < 4; ++i) gAiMapCircles[i].radius = 0.0f;
    gAiMapCircles[4] = AIMapCircle{128.0f, 128.0f, 128.0f};
}

void aiMap_Tick() {
    aiMap_ProcessPaths();
    aiMap_ProcessCellQueues();
}

// The requests live outside the AI heap, so they are given back here; the
// sight table goes back to the AI heap, so that a map made again in the
// same heap does not leave the old one behind.
void aiMap_End() {
    aiMap_FreePaths();
    aiMap_FreeSightTable();
    // The grid goes with its battle: a world without a map must find none,
    // not the previous battle's cells.
    if (gGrid) {
        gKernel->Unpin(gGrid);
        gKernel->Free(gGrid);
        gGrid = nullptr;
        ai3D_NotifyCellHeights();
    }
    aiMap_ClearOccupied();
}

void aiMap_BuildGrid(float centreX, float centreY) {
    if (!gGrid) err_FatalError("The AI map is built before it exists");
    if (!ai3D_HasGround()) err_FatalError("No ground to build the AI map on");
    gCentreX = centreX;
    gCentreY = centreY;
    ai3D_SetMapCentre(centreX, centreY);
    gOriginX = centreX - 4000.0f;
    gOriginY = centreY - 4000.0f;
    ai_map_cell* cells = Cells();
    for (int y = 0; y < kAiMapSize; ++y)
        for (int x = 0; x < kAiMapSize; ++x) {
            uint32_t flags = 0;
            if (x > 0) flags |= AIMAP_OPEN_XM;
            if (x < 255) flags |= AIMAP_OPEN_XP;
            if (y > 0) flags |= AIMAP_OPEN_YM;
            if (y < 255) flags |= AIMAP_OPEN_YP;
            cells[y * kAiMapSize + x] = ai_map_cell{0, 0, 0, flags, 0, -1, nullptr, kAiMapNoCell, kAiMapNoCell};
        }
    aiMap_ClearOccupied();
    terrain_BuildAiMaps();
    // Water keeps to water and land to land.
    for (int y = 0; y < kAiMapSize; ++y)
        for (int x = 0; x < kAiMapSize; ++x) {
            ai_map_cell& c = cells[y * kAiMapSize + x];
            const uint32_t water = c.flags & AIMAP_WATER;
            if (x < 255) {
                ai_map_cell& right = cells[y * kAiMapSize + x + 1];
                if ((right.flags & AIMAP_WATER) != water) {
                    c.flags &= ~AIMAP_OPEN_XP;
                    right.flags &= ~AIMAP_OPEN_XM;
                }
            }
            if (y < 255) {
                ai_map_cell& below = cells[(y + 1) * kAiMapSize + x];
                if ((below.flags & AIMAP_WATER) != water) {
                    c.flags &= ~AIMAP_OPEN_YP;
                    below.flags &= ~AIMAP_OPEN_YM;
                }
            }
        }
}

void aiMap_GetCentre(float* x, float* y) {
    *x = gCentreX;
    *y = gCentreY;
}

void aiMap_GetOrigin(float* x, float* y) {
    *x = gOriginX;
    *y = gOriginY;
}

ai_map_cell* aiMap_CellAt(int x, int y) {
    if (!gGrid || x < 0 || x > 255 || y < 0 || y > 255) return nullptr;
    return &Cells()[y * kAiMapSize + x];
}

ai_map_cell* aiMap_GetCell(const float* point) {
    return aiMap_CellAt(num_TruncToInt(point[0]), num_TruncToInt(point[1]));
}

void aiMap_CellCentre(const ai_map_cell* c, float* out) {
    out[0] = static_cast<float>(aiMap_CellX(c)) + 0.5f;
    out[1] = static_cast<float>(aiMap_CellY(c)) + 0.5f;
}

float aiMap_GroundHeightCell(int x, int y, float fx, float fy) {
    if (!gGrid || x < 0 || x > 255 || y < 0 || y > 255) return -1.0f;
    if (x == 255 || y == 255) return CellHeight(x, y);
    const float h00 = CellHeight(x, y), h10 = CellHeight(x + 1, y);
    const float h01 = CellHeight(x, y + 1), h11 = CellHeight(x + 1, y + 1);
    return h00 + fx * (h10 - h00) + fy * (h01 - h00) + fx * fy * (h00 - h10 - h01 + h11);
}

float aiMap_GroundHeight(float px, float py) {
    const int x = num_TruncToInt(px), y = num_TruncToInt(py);
    return aiMap_GroundHeightCell(x, y, px - static_cast<float>(x), py - static_cast<float>(y));
}

float aiMap_GroundHeightAt(const float* point) { return aiMap_GroundHeight(point[0], point[1]); }

// ---- Whole-map visibility -------------------------------------------------------

int32_t aiMap_GetAllExplored() { return gAllExplored; }
int32_t aiMap_GetAllVisible() { return gAllVisible; }

void aiMap_SetAllExplored(int32_t flag) {
    if (flag == gAllExplored) return;
    gAllExplored = flag;
    ai_map_cell* cells = Cells();
    for (int i = 0; i < kAiMapCells; ++i) {
        ai_map_cell& c = cells[i];
        c.visibility = flag == 1 ? static_cast<uint16_t>(c.visibility | 1u) : static_cast<uint16_t>(c.visibility & ~1u);
        ai3D_NotifyCellVisibility(i & 255, i >> 8, c.visibility > 1);
    }
}

void aiMap_SetAllVisible(int32_t flag) {
    if (flag == gAllVisible) return;
    gAllVisible = flag;
    ai_map_cell* cells = Cells();
    for (int i = 0; i < kAiMapCells; ++i) {
        ai_map_cell& c = cells[i];
        if (flag == 1) {
            c.visibility = static_cast<uint16_t>(c.visibility + 2u);
        } else {
            // A count below 2 has no viewer to take away: only the explored
            // bit is left, never a wrap to a huge count that reads as seen.
            c.visibility = c.visibility >= 2 ? static_cast<uint16_t>(c.visibility - 2u)
                                             : static_cast<uint16_t>(c.visibility & 1u);
        }
        ai3D_NotifyCellVisibility(i & 255, i >> 8, c.visibility > 1);
    }
}

// ---- Terrain queries ------------------------------------------------------------

void aiMap_MarkRadius(const float* p, float r) {
    const int x0 = LowIndex(p[0] - r), y0 = LowIndex(p[1] - r);
    const int x1 = HighIndex(p[0] + r), y1 = HighIndex(p[1] + r);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dy = p[1] - static_cast<float>(y), dx = p[0] - static_cast<float>(x);
            if (dy * dy + dx * dx <= r * r) Cells()[y * kAiMapSize + x].flags |= AIMAP_ZONE;
        }
}

int aiMap_AnyWater(const float* a, const float* b) {
    const int x0 = LowIndex(a[0]), y0 = LowIndex(a[1]);
    const int x1 = HighIndex(b[0]), y1 = HighIndex(b[1]);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (Cells()[y * kAiMapSize + x].flags & AIMAP_WATER) return 1;
    return 0;
}

float aiMap_HeightVariation(const float* a, const float* b) {
    const float corners[4][2] = {{a[0], a[1]}, {a[0], b[1]}, {b[0], a[1]}, {b[0], b[1]}};
    float h[4];
    for (int i = 0; i < 4; ++i) {
        float wx, wz;
        ai3D_AIToWorldXZ(corners[i][0], corners[i][1], &wx, &wz);
        h[i] = ai3D_GetGroundHeight(wx, wz);
    }
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) sum += std::fabs(h[i] - h[j]);
    return sum;
}

float aiMap_MeanHeight() {
    float sum = 0.0f;
    for (int i = 0; i < kAiMapCells; ++i) sum += static_cast<float>(Cells()[i].height) * (1.0f / 65536.0f);
    return sum * (1.0f / 65536.0f);
}

// ---- The AI event ring (written by the 3D side's timed events) ---------------------

void ai_ResetEventRing() { gEventWrite = gEventRead = 0; }

aiMap_EventEntry* ai_PushEvent() {
    gEventWrite = (gEventWrite + 1) & 7u;
    return &gEvents[gEventWrite];
}

aiMap_EventEntry* ai_PopEvent() {
    if (gEventRead == gEventWrite) return nullptr;
    gEventRead = (gEventRead + 1) & 7u;
    return &gEvents[gEventRead];
}
