// loc_scatter.cpp -- random land types around a new start location.
#include <cstddef>

#include "kernel/crand.h"
#include "kernel/numeric.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/loc_create.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_spiral.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/territory.h"

void loc_ScatterLandTypes(loc_eco* location) {
    uint8_t* territories = gScreenLink.mapLayers[MAP_LAYER_TERRITORY];
    uint8_t* land = gScreenLink.mapLayers[MAP_LAYER_RESOURCE];
    if (!location || !territories || !land) return;
    const clan_record* clan = clan_Get(location->clan);
    const bool major = clan && clan->major;
    const int r = num_TruncToInt(mapView_WorkRadius(location));
    loc_WalkOwnCells(location, r, [&](int, int, size_t at) {
        // With draws from 0 to 32767, about 15% of the cells change. A major clan's cells get a
        // second draw, which brings them to about 80%.
        bool scatter = crand_Next() < 5000;
        if (!scatter && major) scatter = crand_Next() < 25000;
        // The quotient runs from 0 to 9, as 32767 / 3277 is just under 10, so the land type is 1
        // to 10 and never 0.
        if (scatter) land[at] = uint8_t(1 + crand_Next() / 3277);
    });
}
