// route_openings.cpp -- openings: the circles round locations near water
// where land and water have no walls between them, and the water test that
// decides whether a location gets one.
#include <algorithm>
#include <cmath>

#include "kernel/trace.h"
#include "strategy/sim/route.h"

namespace {

route_openings& Openings() {
    if (!gRoute.openings || !gRoute.grid) trace_Error("An opening was asked for before the route grid was made");
    return *gRoute.openings;
}

// Calls f(cell) for every map cell of the circle of radius r round (x, y):
// whole offsets i, j from -trunc(r) to r with i^2 + j^2 <= r^2.  Cells
// beyond the map's edge are no cells.
template <class F>
void ForCircle(int x, int y, float r, F f) {
    if (!(r >= 0.0f) || r > 65535.0f) return;
    const int reach = int(r);
    const float r2 = r * r;
    for (int j = -reach; j <= reach; ++j) {
        const int row = y + j;
        if (row < 0 || row >= gRoute.height) continue;
        for (int i = -reach; i <= reach; ++i) {
            const int col = x + i;
            if (col < 0 || col >= gRoute.width || float(i * i + j * j) > r2) continue;
            if (f(uint32_t(row * gRoute.width + col), col, row)) return;
        }
    }
}

}  // namespace

int route_WaterNear(int x, int y, float r) {
    if (!gRoute.grid) return 0;
    int found = 0;
    ForCircle(x, y, r, [&found](uint32_t cell, int, int) {
        found = (gRoute.grid[cell].word & ROUTE_WATER) != 0;
        return found != 0;
    });
    return found;
}

void route_OpenCircle(int x, int y, float r) {
    if (!gRoute.grid) return;
    const int w = gRoute.width, h = gRoute.height;
    int minX = w, minY = h, maxX = -1, maxY = -1;
    ForCircle(x, y, r, [&](uint32_t cell, int col, int row) {
        // The walls round the map stay: no search may step off it.
        uint32_t keep = 0;
        if (row == 0) keep |= ROUTE_WALL_UP;
        if (row == h - 1) keep |= ROUTE_WALL_DOWN;
        if (col == w - 1) keep |= ROUTE_WALL_RIGHT;
        if (col == 0) keep |= ROUTE_WALL_LEFT;
        const uint32_t was = gRoute.grid[cell].word;
        gRoute.grid[cell].word = was & ~(ROUTE_WALLS & ~keep);
        if (gRoute.grid[cell].word != was) {
            minX = std::min(minX, col);
            maxX = std::max(maxX, col);
            minY = std::min(minY, row);
            maxY = std::max(maxY, row);
        }
        return false;
    });
    // A circle opened again (a grown opening, the openings reopened after
    // one is taken away) mostly opens nothing new.
    route_ForgetRoutesIn(minX, minY, maxX, maxY);
}

void route_AddOpening(int x, int y, float r) {
    route_openings& openings = Openings();
    if (openings.count >= ROUTE_TABLE_SIZE)
        trace_Error("Route opening table full: %d openings", ROUTE_TABLE_SIZE);
    openings.entries[openings.count++] = route_opening{r, uint16_t(x), uint16_t(y)};
    route_OpenCircle(x, y, r);
}

int route_FindOpening(int x, int y) {
    if (!gRoute.openings) return -1;
    for (int n = 0; n < gRoute.openings->count; ++n) {
        const route_opening& o = gRoute.openings->entries[n];
        if (o.x == x && o.y == y) return n;
    }
    return -1;
}

void route_GrowOpening(int x, int y, float r) {
    const int n = route_FindOpening(x, y);
    if (n < 0) return;
    route_opening& o = Openings().entries[n];
    if (!(r > o.radius)) return;
    o.radius = r;
    route_OpenCircle(x, y, r);
}

int route_OpeningCount() { return gRoute.openings ? gRoute.openings->count : 0; }

const route_opening* route_GetOpening(int n) {
    if (n < 0 || n >= route_OpeningCount()) return nullptr;
    return &gRoute.openings->entries[n];
}

int route_RemoveOpening(int x, int y) {
    const int n = route_FindOpening(x, y);
    if (n < 0) return 0;
    route_openings& openings = Openings();
    openings.entries[n] = openings.entries[--openings.count];
    // Walls stand again everywhere, then the other openings open theirs.
    route_BuildWalls();
    for (int i = 0; i < openings.count; ++i)
        route_OpenCircle(openings.entries[i].x, openings.entries[i].y, openings.entries[i].radius);
    return 1;
}

void route_CloseAllOpenings() {
    if (!gRoute.openings) return;
    gRoute.openings->count = 0;
    route_BuildWalls();
}
