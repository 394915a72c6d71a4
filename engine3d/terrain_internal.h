// terrain_internal.h -- what the terrain's files share: the loaded map, the
// AI-map ready flag, and the walk of a point into the map.
#pragma once

#include <cstdint>

#include "engine3d/terrain.h"
#include "engine3d/terrain_lod.h"

extern int32_t* gTerrainMap;
extern int32_t gTerrainAiReady;

inline int32_t terrain_Sample(int c, int r) {
    return gTerrainMap[static_cast<long>(r) * kTerrainColumns + c];
}

// A query point moved into the map, its sample cell and its fractions.
struct TerrainPoint {
    float x, z;   // the point used (moved inside when it was outside)
    int ix, iz;   // its sample cell: 0-758, 0-863
    float u, v;   // its fractions in the cell
};
TerrainPoint terrain_Locate(float x, float z);

// The height query without its kept corners: every step walked.
float terrain_WalkedHeightAt(int32_t depth, float x, float z);
// Drops the corners kept from earlier queries and their memory.  Whoever
// points gTerrainMap at other samples, or writes the samples, calls it; a
// change of the map's address, of the AI-map flag or of the AI cells is
// seen without it.
void terrain_ForgetHeights();

// The four corners of the current cell.
struct TerrainCorners {
    int32_t h00, h10, h01, h11;
};
// One subdivision step with the midpoint function mid: the quarter that
// holds (u, v) becomes the cell.  The quarter is picked by index, not by
// branches: the halves a point falls in are a coin toss to the processor.
template <int32_t (*mid)(int32_t, int32_t)>
inline void terrain_Subdivide(TerrainCorners& c, double u, double v) {
    const int32_t top = mid(c.h00, c.h10), left = mid(c.h00, c.h01);
    const int32_t right = mid(c.h10, c.h11), bottom = mid(c.h01, c.h11);
    const int32_t centre = mid(mid(top, bottom), mid(left, right));
    const int32_t grid[3][3] = {{c.h00, top, c.h10}, {left, centre, right}, {c.h01, bottom, c.h11}};
    const int i = u < 0.5 ? 0 : 1, j = v < 0.5 ? 0 : 1;
    c = {grid[j][i], grid[j][i + 1], grid[j + 1][i], grid[j + 1][i + 1]};
}

// The fraction of the chosen half, in single precision.
// (f - 0.5) x 2 is exactly 2f - 1 for f in [0.5, 1).
inline float terrain_HalfFraction(float f) {
    return f * 2.0f - (static_cast<double>(f) < 0.5 ? 0.0f : 1.0f);
}

// A corner value at world (px, pz) taken from the AI cell under it when the
// point lies strictly inside the AI rectangle (the query's override).
void terrain_AiCorner(int32_t* value, float px, float pz);

// A sample with its indexes clamped into the map: the grid's windows and
// mirrored noise reads reach past the edges near them.
inline int32_t terrain_ClampedSample(int32_t c, int32_t r) {
    c = c < 0 ? 0 : c > kTerrainColumns - 1 ? kTerrainColumns - 1 : c;
    r = r < 0 ? 0 : r > kTerrainRows - 1 ? kTerrainRows - 1 : r;
    return terrain_Sample(c, r);
}

// Whether a level's window stands where the last scroll put it: false after
// a clear until the level is next made.
bool terrain_LodLevelBuilt(int level);

// ---- The grid's contents (terrain_contents.cpp) ----------------------------
// The lists of the four quads round a new corner of level 3 to 5: release,
// copy down, add, scatter.
void terrain_UpdateContents(int level, int32_t ringX, int32_t ringZ);
// Empties one quad's list as a rebuild does.
void terrain_ReleaseQuad(int level, int32_t ringX, int32_t ringZ);
// Forgets that an empty pool was reported (one warning a battle).
void terrain_ResetContentsWarnings();
