// route_roads.cpp -- the roads: routes kept for good, whose cells carry the
// road bit that the step costs read.
#include <algorithm>

#include "kernel/kernel.h"
#include "kernel/trace.h"
#include "strategy/sim/route.h"

namespace {

route_roads& Roads() {
    if (!gRoute.roads || !gRoute.grid) trace_Error("A road was asked for before the route grid was made");
    return *gRoute.roads;
}

void SetRoadBits(const route_path* path, bool on) {
    route_cell* g = gRoute.grid;
    int minX = gRoute.width, minY = gRoute.height, maxX = -1, maxY = -1;
    for (int32_t i = 0; i < path->count; ++i) {
        const route_point p = path->points[i];
        if (p.x < 0 || p.y < 0 || p.x >= gRoute.width || p.y >= gRoute.height) continue;
        uint32_t& word = g[p.y * gRoute.width + p.x].word;
        const uint32_t was = word;
        word = on ? word | ROUTE_ROAD : word & ~ROUTE_ROAD;
        if (word == was) continue;
        minX = std::min(minX, int(p.x));
        maxX = std::max(maxX, int(p.x));
        minY = std::min(minY, int(p.y));
        maxY = std::max(maxY, int(p.y));
    }
    // Marking the roads again after one is taken away changes no cell.
    route_ForgetRoutesIn(minX, minY, maxX, maxY);
}

}  // namespace

int route_AddRoad(int x0, int y0, int x1, int y1, route_StepCost cost) {
    if (Roads().count >= ROUTE_TABLE_SIZE)
        trace_Error("Route road table full: %d roads", ROUTE_TABLE_SIZE);
    route_path* path = route_Find(x0, y0, x1, y1, cost);
    // The search may have moved the table.  A road not found still takes
    // the slot, uncounted: the next road is written over it.
    route_roads& roads = Roads();
    delete roads.paths[roads.count];
    roads.paths[roads.count] = path;
    if (!path) return 0;
    ++roads.count;
    return route_MarkRoad(path);
}

int route_MarkRoad(const route_path* path) {
    if (!path) return 0;
    SetRoadBits(path, true);
    return 1;
}

int route_ActiveCount() { return gRoute.roads ? gRoute.roads->count : 0; }

route_path* route_GetActive(int n) {
    if (!gRoute.roads || n < 0 || n >= gRoute.roads->count) return nullptr;
    return gRoute.roads->paths[n];
}

int route_FindRoad(int x0, int y0, int x1, int y1) {
    for (int n = 0; n < route_ActiveCount(); ++n) {
        const route_path* path = gRoute.roads->paths[n];
        const route_point first = path->points[0], last = path->points[path->count - 1];
        if (first.x == x0 && first.y == y0 && last.x == x1 && last.y == y1) return n;
    }
    return -1;
}

int route_RemoveRoad(int x0, int y0, int x1, int y1) {
    const int n = route_FindRoad(x0, y0, x1, y1);
    if (n < 0) return 0;
    route_roads& roads = Roads();
    route_path* path = roads.paths[n];
    SetRoadBits(path, false);
    roads.paths[n] = roads.paths[--roads.count];
    roads.paths[roads.count] = nullptr;
    delete path;
    // Cells the removed road shared with others are roads still.
    for (int i = 0; i < roads.count; ++i) route_MarkRoad(roads.paths[i]);
    return 1;
}

void route_UnmarkAllRoads() {
    if (!gRoute.grid) return;
    route_ForgetRoutes();
    const uint32_t cells = uint32_t(gRoute.width) * uint32_t(gRoute.height);
    for (uint32_t i = 0; i < cells; ++i) gRoute.grid[i].word &= ~ROUTE_ROAD;
}
