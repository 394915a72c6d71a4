// loc_water.cpp -- the opening a location near water makes in the route grid.
#include "strategy/sim/loc_water.h"

#include "strategy/sim/loc_eco.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"

void loc_UpdateWaterOpening(loc_eco* location) {
    if (!location) return;
    const float r = mapView_WorkRadius(location);
    if (!location->landClaimFlag) {
        if (route_WaterNear(location->mapX, location->mapY, r)) {
            route_AddOpening(location->mapX, location->mapY, r);
            location->landClaimFlag = 1;
        }
        return;
    }
    route_GrowOpening(location->mapX, location->mapY, r);
}
