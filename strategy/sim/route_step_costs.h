// route_step_costs.h -- the bodies of the four step costs, inline so that the
// search can run with its cost built in; route_costs.cpp makes the callbacks
// of them.  Each prices the step from gRoute's current cell to its
// neighbour from the height map (0 water) and the two cells' road bits.
// Water steps draw from the C library's generator, so a route over water
// differs from one search to the next.
#pragma once

#include "kernel/crand.h"
#include "strategy/sim/route.h"

namespace routeCost {

// A water step's price from its draw.
inline int32_t WaterOf(int draw) { return 6 + draw / 8000; }
inline int32_t Water() { return WaterOf(crand_Next()); }

// Climbing costs three a height step, descending one.
inline int32_t Slope(int32_t d) { return d >= 0 ? 3 * d : -d; }

inline bool CellIsRoad() { return (gRoute.grid[gRoute.cell].word & ROUTE_ROAD) != 0; }
inline bool NextIsRoad() { return (gRoute.grid[gRoute.next].word & ROUTE_ROAD) != 0; }

inline void Army() {
    const int32_t hn = gRoute.heights[gRoute.next];
    if (hn == 0) {
        gRoute.stepCost = Water();
        return;
    }
    const int32_t d = hn - gRoute.heights[gRoute.cell];
    int32_t c = d > 0 ? 3 * d : d < 0 ? 2 - d : 2;
    if (CellIsRoad()) c = NextIsRoad() ? c >> 1 : c + 64;
    gRoute.stepCost = c + 1;
}

inline void Caravan() {
    const int32_t hn = gRoute.heights[gRoute.next];
    if (hn == 0) {
        gRoute.stepCost = Water();
        return;
    }
    gRoute.stepCost = Slope(hn - gRoute.heights[gRoute.cell]) + 1;
}

inline void Road() {
    const int32_t c = Slope(int32_t(gRoute.heights[gRoute.next]) - gRoute.heights[gRoute.cell]);
    if (!CellIsRoad()) gRoute.stepCost = c + 1;
    else if (NextIsRoad()) gRoute.stepCost = (c >> 1) + 1;
    else gRoute.stepCost = c + 65;
}

inline void Rough() {
    const int32_t hn = gRoute.heights[gRoute.next];
    if (hn == 0) {
        gRoute.stepCost = Water();
        return;
    }
    int32_t c = Slope(hn - gRoute.heights[gRoute.cell]);
    c += (hn * hn) >> ((crand_Next() / 8000 + 13) % 32);
    if (NextIsRoad()) c = 0;
    gRoute.stepCost = c + 1;
}

}  // namespace routeCost
