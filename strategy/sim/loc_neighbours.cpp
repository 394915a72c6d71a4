// loc_neighbours.cpp -- each location's list of the locations within its
// clan's range, which a clan reads when it rates how safe a location is.
#include "strategy/sim/loc_neighbours.h"

#include <cmath>

#include "kernel/kernel.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/sim_state.h"

namespace {

float RangeOf(const loc_eco* l) {
    const CClanData* data = clan_Data(l->clan);
    return data ? data->range : 0.0f;
}

// The real distance between the two cells, against a's clan's range.
bool InRange(const loc_eco* a, const loc_eco* b) {
    const double d2 = double(loc_DistanceSquared(a->mapX, a->mapY, b->mapX, b->mapY));
    return std::sqrt(d2) < double(RangeOf(a));
}

// The i-th location of the ring from the current one; null past the end.
loc_eco* RingAt(int i) {
    loc_eco* l = gStrat.currentLocation;
    for (; l && i > 0; --i) l = l->next;
    return l;
}

// b joins a's list when in range.  Appending allocates, so both are pinned.
void Consider(loc_eco* a, loc_eco* b) {
    if (a == b || !InRange(a, b)) return;
    CKernelPin pinA(a), pinB(b);
    a->neighbours.Append(b);
}

}  // namespace

void loc_BuildNeighbourLists() {
    const int n = gStrat.locationCount;
    for (int i = 0; i < n; ++i) {
        loc_eco* a = RingAt(i);
        if (!a) return;
        CKernelPin pinA(a);
        a->neighbours.DeleteAll();
        for (int j = 0; j < n; ++j)
            if (loc_eco* b = RingAt(j)) Consider(a, b);
    }
}

void loc_RebuildNeighbourList(loc_eco* location) {
    if (!location) return;
    CKernelPin pin(location);
    location->neighbours.DeleteAll();
    for (int j = 0; j < gStrat.locationCount; ++j)
        if (loc_eco* b = RingAt(j)) Consider(location, b);
}

void loc_AddToNeighbourLists(loc_eco* location) {
    if (!location) return;
    CKernelPin pin(location);
    for (int j = 0; j < gStrat.locationCount; ++j)
        if (loc_eco* b = RingAt(j)) Consider(b, location);
}

void loc_RemoveFromNeighbourLists(loc_eco* location) {
    if (!location) return;
    for (int j = 0; j < gStrat.locationCount; ++j)
        if (loc_eco* b = RingAt(j)) b->neighbours.Remove(location);
}
