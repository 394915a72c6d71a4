// loc_clan_queries.cpp -- questions about a location that its clan's list
// and its leaders answer.
#include <cstdio>

#include "kernel/failure.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_buildings.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/screen_link.h"

// Takes the first match in the clan list's order, which need not be the nearest. Distance runs
// from the stronghold's own cell, so one belonging to another location of the clan can cover this
// one.
loc_building* loc_FindClanStrongholdNear(const loc_eco* location) {
    if (!location) return nullptr;
    const CClanLocationsList* list = clan_LocationList(location->clan);
    if (!list) return nullptr;
    for (const CLocationReference* ref = list->head; ref; ref = ref->next) {
        loc_building* first = ref->location ? ref->location->buildingRing : nullptr;
        if (!first) continue;
        loc_building* b = first;
        do {
            if (b->complete == 1 && b->type >= BUILDING_GROUP_FIRST) {
                int r = mapView_StrongholdRadius(b->type - BUILDING_GROUP_FIRST);
                // Comparing squares avoids a root, and the edge itself is outside: with r = 5, a
                // stronghold 3 across and 4 down gives 25 < 25, which fails.
                if (loc_DistanceSquared(b->mapX, b->mapY, location->mapX, location->mapY) < r * r)
                    return b;
            }
            b = b->next;
        } while (b && b != first);
    }
    return nullptr;
}

int loc_CheckLeaderAssignment(const loc_eco* location, int leader) {
    if (!location) return 0;
    // The count is capped so the scan stays within LOC_MAX_LEADERS entries.
    int n = location->leaderCount > LOC_MAX_LEADERS ? LOC_MAX_LEADERS : location->leaderCount;
    int found = 0;
    for (int i = 0; i < n; ++i)
        if (location->leaders[i] == leader) ++found;
    if (found <= 1) return found;
    char name[80];
    // The leader is 0-based here, but the name lookup takes a number counted from 1.
    leader_FullName(leader + 1, name, sizeof name);
    char text[192];
    std::snprintf(text, sizeof text, "Leader %s is assigned location %.*s multiple times", name,
                  LOC_NAME_SIZE, location->name);
    err_Warning(text);
    return 0;
}
