// loc_daily_plan.cpp -- the buildings a location plans for itself: housing
// for its people, stores for its goods and equipment, one building of
// category 64, and category 4 for its people.
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/loc_create.h"
#include "strategy/sim/loc_daily.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_stock.h"

void loc_PlanBuildings(loc_eco* location) {
    if (!location) return;
    const CKernelPin pin(location);  // every building allocates
    loc_PlanHousing(location);
    loc_PlanStores(location);
    loc_PlanCategory4(location);
}

void loc_PlanHousing(loc_eco* location) {
    if (!location) return;
    const int n = num_TruncToInt(location->population - float(location->planned1) - float(location->built1));
    if (n > 0) loc_AddRandomBuildings1(location, n, 0);
}

void loc_PlanStores(loc_eco* location) {
    if (!location) return;
    const CKernelPin pin(location);
    int n = loc_TotalBulkStock(location) - location->planned16 - location->built16;
    if (n > 0) loc_AddRandomBuildings10(location, n, 0);
    n = loc_TotalEquipmentStock(location) - location->planned32 - location->built32;
    if (n > 0) loc_AddRandomBuildings20(location, n, 0);
    if (location->planned64 == 0 && location->built64 == 0) loc_AddRandomBuildings40(location, 0);
}

void loc_PlanCategory4(loc_eco* location) {
    if (!location) return;
    const int n = num_TruncToInt(location->population - float(location->planned4) - float(location->built4));
    if (n > 0) loc_AddRandomBuildings4(location, n, 0);
}
