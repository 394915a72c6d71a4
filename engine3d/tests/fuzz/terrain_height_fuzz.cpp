// Fuzz target for the height queries on arbitrary floats: a map of noise,
// the AI override on or off over a grid of arbitrary cell heights, and any
// point, NaN and infinities included.  Every answer must be a number, the
// kept fine-cell corners must give the walked answer bit for bit (the point
// and its float neighbours, which share its fine cell or cross an edge),
// and the scatter must stay within its four items.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "engine3d/ai3d_services.h"
#include "engine3d/terrain.h"
#include "engine3d/terrain_internal.h"
#include "kernel/numeric.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

struct Cell {
    uint32_t cost;
    int32_t deviation;
    int32_t height;
    uint32_t flags;
};

std::vector<int32_t> gMap;
std::vector<Cell> gCells(65536);
void* gCellsPointer = gCells.data();

void Setup() {
    gMap.resize(size_t(kTerrainColumns) * kTerrainRows);
    uint32_t state = 1;
    for (int32_t& v : gMap) {
        state = state * 1103515245u + 12345u;
        v = static_cast<int32_t>(state >> 5);
    }
    gTerrainMap = gMap.data();
    terrain_ForgetHeights();
    const Ai3dCellGrid grid{&gCellsPointer, sizeof(Cell), offsetof(Cell, height), offsetof(Cell, flags)};
    ai3D_SetCellGrid(&grid);
}

float Take(const uint8_t*& p) {
    float v;
    memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (gMap.empty()) Setup();
    if (size < 1 + 5 * sizeof(float)) return 0;
    const uint8_t* p = data;
    const uint8_t mode = *p++;
    const float cx = Take(p), cz = Take(p), x = Take(p), z = Take(p), cellHeight = Take(p);
    ai3D_SetMapCentre(cx, cz);
    for (Cell& c : gCells) c.height = num_TruncToInt(cellHeight);
    ai3D_NotifyCellHeights();
    gTerrainAiReady = mode & 1;
    const int depth = (mode >> 1) & 7;
    if (std::isnan(terrain_HeightAtDepth(depth, x, z))) abort();
    if (std::isnan(terrain_HeightAt(x, z))) abort();
    const float inf = std::numeric_limits<float>::infinity();
    const float xs[3] = {x, std::nextafter(x, -inf), std::nextafter(x, inf)};
    const float zs[3] = {z, std::nextafter(z, -inf), std::nextafter(z, inf)};
    for (float px : xs)
        for (float pz : zs) {
            const float kept = terrain_HeightAt(px, pz), walked = terrain_WalkedHeightAt(6, px, pz);
            if (memcmp(&kept, &walked, sizeof kept) != 0) abort();
        }
    JunkItem items[4];
    const int n = terrain_ScatterJunk(x, z, items);
    if (n < 0 || n > 4) abort();
    return 0;
}
