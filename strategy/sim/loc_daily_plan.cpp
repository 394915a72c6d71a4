// loc_daily_plan.cpp -- the buildings a location plans for itself: housing
// for its people, stores for its goods and equipment, one building of
// category 64, and category 4 for its people.
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/loc_create.h"
#include "strategy/sim/loc_daily.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_stock.h"

// Runs all three planners and reports whether one of them added a building, in which case
// loc_PeriodicUpdate no longer counts its forecast as fresh.
bool loc_PlanBuildings(loc_eco* location) {
    if (!location) return false;
    const CKernelPin pin(location);  // every building allocates
    bool planned = loc_PlanHousing(location);
    // The call stands left of || so that it runs even when housing was planned; the other way
    // round it would be skipped.
    planned = loc_PlanStores(location) || planned;
    planned = loc_PlanCategory4(location) || planned;
    return planned;
}

bool loc_PlanHousing(loc_eco* location) {
    if (!location) return false;
    // Planned capacity counts like built, so a shortfall is not ordered twice: 120.9 people less
    // 60 planned and 40 built truncates to 20.
    const int n = num_TruncToInt(location->population - float(location->planned1) - float(location->built1));
    if (n <= 0) return false;
    loc_AddRandomBuildings1(location, n, 0);
    return true;
}

bool loc_PlanStores(loc_eco* location) {
    if (!location) return false;
    const CKernelPin pin(location);
    bool planned = false;
    int n = loc_TotalBulkStock(location) - location->planned16 - location->built16;
    if (n > 0) {
        loc_AddRandomBuildings10(location, n, 0);
        planned = true;
    }
    n = loc_TotalEquipmentStock(location) - location->planned32 - location->built32;
    if (n > 0) {
        loc_AddRandomBuildings20(location, n, 0);
        planned = true;
    }
    // Goes by presence, not stock: one planned or built is enough.
    if (location->planned64 == 0 && location->built64 == 0) {
        loc_AddRandomBuildings40(location, 0);
        planned = true;
    }
    return planned;
}

bool loc_PlanCategory4(loc_eco* location) {
    if (!location) return false;
    // A shortfall below one whole person truncates to 0 and plans nothing.
    const int n = num_TruncToInt(location->population - float(location->planned4) - float(location->built4));
    if (n <= 0) return false;
    loc_AddRandomBuildings4(location, n, 0);
    return true;
}
