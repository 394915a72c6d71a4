// route_costs.cpp -- the four step costs the route finder's callers choose
// from.  Each prices the step from gRoute's current cell to its neighbour
// from the height map (0 water) and the two cells' road bits.  Water steps
// draw from the C library's generator, so a route over water differs from
// one search to the next.
#include "kernel/crand.h"
#include "strategy/sim/route.h"

namespace {

int32_t WaterCost() { return 6 + crand_Next() / 8000; }

// Climbing costs three a height step, descending one.
int32_t Slope(int32_t d) { return d >= 0 ? 3 * d : -d; }

bool CellIsRoad() { return (gRoute.grid[gRoute.cell].word & ROUTE_ROAD) != 0; }
bool NextIsRoad() { return (gRoute.grid[gRoute.next].word & ROUTE_ROAD) != 0; }

}  // namespace

void route_ArmyStepCost() {
    const int32_t hn = gRoute.heights[gRoute.next];
    if (hn == 0) {
        gRoute.stepCost = WaterCost();
        return;
    }
    const int32_t d = hn - gRoute.heights[gRoute.cell];
    int32_t c = d > 0 ? 3 * d : d < 0 ? 2 - d : 2;
    if (CellIsRoad()) c = NextIsRoad() ? c >> 1 : c + 64;
    gRoute.stepCost = c + 1;
}

void route_CaravanStepCost() {
    const int32_t hn = gRoute.heights[gRoute.next];
    if (hn == 0) {
        gRoute.stepCost = WaterCost();
        return;
    }
    gRoute.stepCost = Slope(hn - gRoute.heights[gRoute.cell]) + 1;
}

void route_RoadStepCost() {
    const int32_t c = Slope(int32_t(gRoute.heights[gRoute.next]) - gRoute.heights[gRoute.cell]);
    if (!CellIsRoad()) gRoute.stepCost = c + 1;
    else if (NextIsRoad()) gRoute.stepCost = (c >> 1) + 1;
    else gRoute.stepCost = c + 65;
}

void route_RoughStepCost() {
    const int32_t hn = gRoute.heights[gRoute.next];
    if (hn == 0) {
        gRoute.stepCost = WaterCost();
        return;
    }
    int32_t c = Slope(hn - gRoute.heights[gRoute.cell]);
    c += (hn * hn) >> ((crand_Next() / 8000 + 13) % 32);
    if (NextIsRoad()) c = 0;
    gRoute.stepCost = c + 1;
}
