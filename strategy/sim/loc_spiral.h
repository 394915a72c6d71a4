// loc_spiral.h -- the walk over the cells round a location that both the
// scattered land of a new location and the worked land follow.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "strategy/sim/loc_eco.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/territory.h"

// Square rings outward from the location's cell, each begun one cell east
// of its north-west corner and walked clockwise, until a ring has no cell
// within the radius (or none on the map).  Every cell within the radius that
// lies on the map and in the location's own territory goes to visit(x, y,
// index into the map layers), in that order; the centre is never met.
template <class Visit>
void loc_WalkOwnCells(const loc_eco* location, int radius, Visit visit) {
    const uint8_t* owners = gScreenLink.mapLayers[MAP_LAYER_TERRITORY];
    const int width = gScreenLink.mapWidth;
    const int height = gScreenLink.mapHeight;
    if (!location || !owners || width <= 0 || height <= 0) return;
    const int x0 = location->mapX;
    const int y0 = location->mapY;
    const int r2 = radius * radius;
    // Past this ring no cell is on the map.
    const int lastRing = std::max({std::abs(x0), std::abs(x0 - (width - 1)), std::abs(y0),
                                   std::abs(y0 - (height - 1))});
    bool inside = true;
    auto cell = [&](int x, int y) {
        const int dx = x - x0;
        const int dy = y - y0;
        if (dx * dx + dy * dy > r2) return;
        inside = true;
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        const size_t at = size_t(y) * size_t(width) + size_t(x);
        if (owners[at] != location->territory) return;
        visit(x, y, at);
    };
    for (int k = 1; inside && k <= lastRing; ++k) {
        inside = false;
        for (int x = x0 - k + 1; x <= x0 + k; ++x) cell(x, y0 - k);
        for (int y = y0 - k + 1; y <= y0 + k; ++y) cell(x0 + k, y);
        for (int x = x0 + k - 1; x >= x0 - k; --x) cell(x, y0 + k);
        for (int y = y0 + k - 1; y >= y0 - k; --y) cell(x0 - k, y);
    }
}
