// ai3d_cells.cpp -- the bridge's side of the AI map: the ground it is built
// on, the sampling of that ground into the cells, and the cell calls on the
// grid that the AI runtime hands over.
#include <cstring>

#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_services.h"
#include "kernel/numeric.h"

namespace {

constexpr int kCells = 256;

Ai3dGround gGround;
Ai3dCellGrid gGrid;
bool gHaveGrid;
uint32_t gHeightsEpoch;

// The cell (x, y) of the handed-over grid, or null without one.
unsigned char* Cell(int x, int y) {
    if (!gHaveGrid || !*gGrid.cells) return nullptr;
    const size_t index = static_cast<size_t>(y) * static_cast<size_t>(kCells) + static_cast<size_t>(x);
    return static_cast<unsigned char*>(*gGrid.cells) + index * gGrid.cellSize;
}

bool OnGrid(int x, int y) { return x >= 0 && x < kCells && y >= 0 && y < kCells; }

int32_t ReadHeight(const unsigned char* cell) {
    int32_t v;
    memcpy(&v, cell + gGrid.heightOffset, sizeof v);
    return v;
}

uint32_t ReadFlags(const unsigned char* cell) {
    uint32_t v;
    memcpy(&v, cell + gGrid.flagsOffset, sizeof v);
    return v;
}

float WorldHeightOf(int32_t height) {
    return ai3D_AIToWorldHeight(static_cast<float>(height) / 65536.0f);
}

// A world coordinate's cell on one axis, kept on the grid: a point strictly
// inside the rectangle can still round to 256 (or NaN give INT_MIN).
int CellIndex(float ai) {
    const int32_t i = num_TruncToInt(ai);
    return i < 0 ? 0 : i > kCells - 1 ? kCells - 1 : i;
}

}  // namespace

void ai3D_SetGround(Ai3dGround ground) { gGround = ground; }

int ai3D_HasGround() { return gGround ? 1 : 0; }

float ai3D_GetGroundHeight(float worldX, float worldZ) {
    if (gGround) return gGround(worldX, worldZ);
    ai3DFake_Record("ai3D_GetGroundHeight", 0, 0, worldX, worldZ);
    return 0.0f;
}

void ai3D_SampleGround() {
    const int size = ai3D_MapSize();
    for (int z = 0; z < size; ++z)
        for (int x = 0; x < size; ++x) {
            const float h = ai3D_GetGroundHeight(ai3D_AIToWorldX(static_cast<float>(x)),
                                                 ai3D_AIToWorldZ(static_cast<float>(z)));
            if (h < kAi3dWaterLevel) ai3D_MarkWater(x, z);
            ai3D_SetCellHeight(x, z, h);
        }
}

void ai3D_SetCellGrid(const Ai3dCellGrid* grid) {
    gHaveGrid = grid != nullptr;
    gGrid = grid ? *grid : Ai3dCellGrid{};
    ai3D_NotifyCellHeights();
}

void ai3D_NotifyCellHeights() { ++gHeightsEpoch; }

uint32_t ai3D_CellHeightsEpoch() { return gHeightsEpoch; }

void ai3D_MarkWater(int x, int y) {
    if (!gHaveGrid) return ai3DFake_Record("ai3D_MarkWater", x, y, 0, 0);
    unsigned char* cell = OnGrid(x, y) ? Cell(x, y) : nullptr;
    if (!cell) return;
    const uint32_t flags = ReadFlags(cell) | 0x200u;
    memcpy(cell + gGrid.flagsOffset, &flags, sizeof flags);
}

void ai3D_SetCellHeight(int x, int y, float worldHeight) {
    if (!gHaveGrid) return ai3DFake_Record("ai3D_SetCellHeight", x, y, worldHeight, 0);
    unsigned char* cell = OnGrid(x, y) ? Cell(x, y) : nullptr;
    if (!cell) return;
    const int32_t height = num_TruncToInt(worldHeight * 0.032f * 10.0f * 65536.0f);
    memcpy(cell + gGrid.heightOffset, &height, sizeof height);
    ai3D_NotifyCellHeights();
}

float ai3D_GetCellHeight(int x, int y) {
    if (!gHaveGrid) {
        ai3DFake_Record("ai3D_GetCellHeight", x, y, 0, 0);
        return 0.0f;
    }
    const unsigned char* cell = OnGrid(x, y) ? Cell(x, y) : nullptr;
    return cell ? WorldHeightOf(ReadHeight(cell)) : 0.0f;
}

void ai3D_GetGroundInfo(float worldX, float worldZ, float* height, int* flag1, int* flag2) {
    *height = 0.0f;
    *flag1 = 0;
    *flag2 = 0;
    if (!gHaveGrid) return ai3DFake_Record("ai3D_GetGroundInfo", 0, 0, worldX, worldZ);
    const unsigned char* cell = Cell(CellIndex(ai3D_WorldToAIX(worldX)), CellIndex(ai3D_WorldToAIZ(worldZ)));
    if (!cell) return;
    const uint32_t flags = ReadFlags(cell);
    *height = WorldHeightOf(ReadHeight(cell));
    *flag1 = static_cast<int>(flags & 0x1000u);
    *flag2 = static_cast<int>(flags & 0x2000u);
}
