// terrain_internal.h -- what the terrain's files share: the loaded map, the
// AI-map ready flag, and the walk of a point into the map.
#pragma once

#include <cstdint>

#include "engine3d/terrain.h"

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

// The four corners of the current cell.
struct TerrainCorners {
    int32_t h00, h10, h01, h11;
};
// One subdivision step with the midpoint function mid: the quarter that
// holds (u, v), whose fractions replace (u, v).
template <int32_t (*mid)(int32_t, int32_t)>
inline void terrain_Subdivide(TerrainCorners& c, double u, double v) {
    const int32_t top = mid(c.h00, c.h10), left = mid(c.h00, c.h01);
    const int32_t right = mid(c.h10, c.h11), bottom = mid(c.h01, c.h11);
    const int32_t centre = mid(mid(top, bottom), mid(left, right));
    if (u < 0.5) {
        if (v < 0.5)
            c = {c.h00, top, left, centre};
        else
            c = {left, centre, c.h01, bottom};
    } else {
        if (v < 0.5)
            c = {top, c.h10, centre, right};
        else
            c = {centre, right, bottom, c.h11};
    }
}

// The fraction of the chosen half, in single precision.
inline float terrain_HalfFraction(float f) { return static_cast<double>(f) < 0.5 ? f * 2.0f : (f - 0.5f) * 2.0f; }
