// loc_buildings.cpp -- buildings of a location: the ring node and the
// accounting of capacity by category.
#include "strategy/sim/loc_buildings.h"
#include "strategy/sim/ring_links.h"
#include "kernel/numeric.h"

#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"

namespace {
// Pairs a category flag with pointers to the three loc_eco members that hold its totals, so one
// loop can serve all five categories instead of a branch for each.
struct CategoryFields {
    int flag;
    int16_t loc_eco::*built;
    int16_t loc_eco::*planned;
    int16_t loc_eco::*count;
};
const CategoryFields kCategoryFields[BCAT_COUNT] = {
    {BCAT_1, &loc_eco::built1, &loc_eco::planned1, &loc_eco::count1},
    {BCAT_4, &loc_eco::built4, &loc_eco::planned4, &loc_eco::count4},
    {BCAT_16, &loc_eco::built16, &loc_eco::planned16, &loc_eco::count16},
    {BCAT_32, &loc_eco::built32, &loc_eco::planned32, &loc_eco::count32},
    {BCAT_64, &loc_eco::built64, &loc_eco::planned64, &loc_eco::count64},
};
}  // namespace

// The results point into the location record itself: writing through them changes its totals, and
// they go stale if the kernel moves the record.
bool loc_CategoryTotalsOf(loc_eco* location, int categoryFlag, loc_CategoryTotals* out) {
    if (!location || !out) return false;
    for (const CategoryFields& f : kCategoryFields) {
        if (f.flag != categoryFlag) continue;
        out->built = &(location->*f.built);
        out->planned = &(location->*f.planned);
        out->count = &(location->*f.count);
        return true;
    }
    return false;
}

int loc_BuildingAmount(int type, int categoryFlag) {
    const strat_BuildingType* bt = strat_BuildingTypeOf(type);
    if (!bt || !(bt->categories & categoryFlag)) return 0;
    return bcat_Amount(categoryFlag, bt->capacity);
}

// The building joins gStrat.currentLocation, not a location passed in, so the right one must be
// current beforehand. Its capacity counts as planned until loc_CompleteBuilding moves it to built.
loc_building::loc_building(int buildingType, loc_building* neighbour, int buildingFlag) {
    flag = static_cast<uint8_t>(buildingFlag);
    type = static_cast<int16_t>(buildingType);
    daysLeft = -1;
    location = gStrat.currentLocation;
    // The last category in this order that the type has gives the building
    // its own capacity.
    const strat_BuildingType* bt = strat_BuildingTypeOf(buildingType);
    for (int cat : kBuildingCategoryOrder) {
        if (!bt || !(bt->categories & cat)) continue;
        int amount = loc_BuildingAmount(buildingType, cat);
        capacity = amount;
        loc_CategoryTotals totals;
        if (loc_CategoryTotalsOf(location, cat, &totals))
            *totals.planned = num_Narrow<int16_t>(*totals.planned + amount);
    }
    // Linking before the ring's head puts the building at the tail; the head changes below only
    // when the ring was empty.
    ring_LinkBefore(this, neighbour);
    if (location) {
        mapX = location->mapX;
        mapY = location->mapY;
        territory = location->territory;
        ++location->buildingCount;
        if (!location->buildingRing) location->buildingRing = this;
    }
}

// Called when the kernel moves blocks: a pointer into its heap that is not passed on here would
// keep the old address.
void loc_building::Relocate(const KernelRelocation& relocation) {
    relocation.Move(location);
    relocation.Move(next);
    relocation.Move(prev);
}

// The successor becomes the ring's head whichever building goes, so the head marks no fixed
// building. Only the ring and its count change here, not the category totals.
loc_building::~loc_building() {
    loc_building* successor = ring_Unlink(this);
    if (location) {
        --location->buildingCount;
        location->buildingRing = successor;
    }
    screenLink_ForgetRecord(this);
}

// The amount is worked out again from the type, just as the constructor did, so the planned share
// cancels exactly if the location is the one the building joined. With an amount of 40, planned
// falls by 40, built rises by 40 and count by 1. The early return keeps a second call from moving
// it twice.
void loc_CompleteBuilding(loc_eco* location, loc_building* building) {
    if (!location || !building || building->complete == 1) return;
    building->complete = 1;
    building->progress = 1.0f;
    for (const CategoryFields& f : kCategoryFields) {
        const strat_BuildingType* bt = strat_BuildingTypeOf(building->type);
        if (!bt || !(bt->categories & f.flag)) continue;
        int amount = loc_BuildingAmount(building->type, f.flag);
        location->*f.planned = num_Narrow<int16_t>(location->*f.planned - amount);
        location->*f.built = num_Narrow<int16_t>(location->*f.built + amount);
        location->*f.count += 1;
    }
}

// Completion is not tested, so a stronghold still under construction is found too. The walk ends
// on returning to the head or at a null link.
loc_building* loc_FindGroupBuildingAt(loc_eco* location, int x, int y) {
    if (!location || !location->buildingRing) return nullptr;
    loc_building* b = location->buildingRing;
    do {
        if (b->type >= BUILDING_GROUP_FIRST && b->mapX == x && b->mapY == y) return b;
        b = b->next;
    } while (b && b != location->buildingRing);
    return nullptr;
}
