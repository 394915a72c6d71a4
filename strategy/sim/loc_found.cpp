// loc_found.cpp -- a crowded location sends people out to found a new one:
// a random spot of its own territory, scored by how well the land round it
// suits the location's needs, far enough from every other location and
// reachable over land.
#include <cstddef>
#include <cstdint>

#include "kernel/crand.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/loc_create.h"
#include "strategy/sim/loc_daily.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"

namespace {

constexpr double kFoundingScoreScale = 0.1 * 32768.0;
constexpr double kFoundersShare = 0.15;
constexpr float kScoreCells = 36.0f;

// A cell of a map layer, or -1 off the map or without the layer.
int Cell(int layer, int x, int y) {
    const uint8_t* map = gScreenLink.mapLayers[layer];
    const int w = gScreenLink.mapWidth;
    const int h = gScreenLink.mapHeight;
    if (!map || x < 0 || y < 0 || x >= w || y >= h) return -1;
    return map[size_t(y) * size_t(w) + size_t(x)];
}

// A spot between a territory's bounds: min + trunc(r x (max - min) / 32768).
int Between(int32_t low, int32_t high) {
    return int(low + int32_t(int64_t(crand_Next()) * (high - low) / 32768));
}

}  // namespace

void loc_FoundNewLocation(loc_eco* location) {
    if (!location) return;
    // The flag outlives a fall of the people (a plague): a location too
    // small to send one founder founds nothing, or the new one would stand
    // empty.
    const int founders = num_TruncToInt(double(location->population) * kFoundersShare);
    if (founders < 1) return;
    const territory_record* t = territory_Get(location->territory);
    if (!t || t->locationCount >= LOC_TERRITORY_LOCATIONS_MAX) return;
    const int x = Between(t->minX, t->maxX);
    const int y = Between(t->minY, t->maxY);
    if (Cell(MAP_LAYER_TERRITORY, x, y) != location->territory) return;
    if (double(crand_Next()) >= double(loc_FoundingScore(location, x, y)) * kFoundingScoreScale) return;
    if (!loc_SpotIsFree(x, y)) return;
    // The search and the new location allocate.
    const CKernelPin pin(location);
    gRoute.clan = gStrat.currentClan;
    route_path* path = route_Find(location->mapX, location->mapY, x, y, route_ArmyStepCost);
    if (!path) return;
    {
        const CKernelPin keepPath(path);
        loc_FoundFrom(location, x, y, founders);
    }
    delete path;
}

float loc_FoundingScore(const loc_eco* location, int x, int y) {
    if (!location) return 0.0f;
    const float* w = location->landWeights;
    float sum = 0.0f;
    for (int cy = y - LOC_FOUNDING_WINDOW; cy <= y + LOC_FOUNDING_WINDOW; ++cy) {
        for (int cx = x - LOC_FOUNDING_WINDOW; cx <= x + LOC_FOUNDING_WINDOW; ++cx) {
            switch (Cell(MAP_LAYER_RESOURCE, cx, cy)) {
            case 0: sum += w[4]; break;
            case 2: sum += w[0]; break;
            case 3: sum += 2.0f * w[0]; break;
            case 4: sum += 3.0f * w[0]; break;
            case 5: sum += w[3]; break;
            case 6: sum += 2.0f * w[3]; break;
            case 7: sum += w[1]; break;
            case 8: sum += 2.0f * w[1]; break;
            case 9: sum += w[2]; break;
            case 10: sum += 2.0f * w[2]; break;
            default: break;  // land type 1, higher types and cells off the map
            }
        }
    }
    return sum * (1.0f / kScoreCells);
}

int loc_SpotIsFree(int x, int y) {
    const loc_eco* l = gStrat.currentLocation;
    for (int i = 0; l && i < gStrat.locationCount; ++i, l = l->next)
        if (loc_DistanceSquared(x, y, l->mapX, l->mapY) < LOC_FOUNDING_SPACING_SQUARED) return 0;
    return 1;
}
