// loc_scatter.cpp -- random land types around a new start location.
#include <cstddef>

#include "kernel/crand.h"
#include "kernel/numeric.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/loc_create.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/territory.h"

namespace {

// Walks the square rings around (x0, y0), ring k from (x0 - k + 1, y0 - k)
// east, south, west and north, handing each cell within distance r to
// visit; stops after a ring with no such cell.  The centre is never met.
template <class Visit>
void WalkSpiral(int x0, int y0, int r, Visit visit) {
    const int r2 = r * r;
    for (int k = 1;; ++k) {
        bool inside = false;
        auto cell = [&](int x, int y) {
            const int dx = x - x0, dy = y - y0;
            if (dx * dx + dy * dy > r2) return;
            inside = true;
            visit(x, y);
        };
        for (int x = x0 - k + 1; x <= x0 + k; ++x) cell(x, y0 - k);
        for (int y = y0 - k + 1; y <= y0 + k; ++y) cell(x0 + k, y);
        for (int x = x0 + k - 1; x >= x0 - k; --x) cell(x, y0 + k);
        for (int y = y0 + k - 1; y >= y0 - k; --y) cell(x0 - k, y);
        if (!inside) return;
    }
}

}  // namespace

void loc_ScatterLandTypes(loc_eco* location) {
    uint8_t* territories = gScreenLink.mapLayers[MAP_LAYER_TERRITORY];
    uint8_t* land = gScreenLink.mapLayers[MAP_LAYER_RESOURCE];
    const int w = gScreenLink.mapWidth, h = gScreenLink.mapHeight;
    if (!location || !territories || !land) return;
    const clan_record* clan = clan_Get(location->clan);
    const bool major = clan && clan->major;
    const int r = num_TruncToInt(mapView_WorkRadius(location));
    WalkSpiral(location->mapX, location->mapY, r, [&](int x, int y) {
        // The map's edge may cut the circle.
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        const size_t at = size_t(y) * size_t(w) + size_t(x);
        if (territories[at] != location->territory) return;
        bool scatter = crand_Next() < 5000;
        if (!scatter && major) scatter = crand_Next() < 25000;
        if (scatter) land[at] = uint8_t(1 + crand_Next() / 3277);
    });
}
