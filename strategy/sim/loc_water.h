// loc_water.h -- a location's work area meets the water: once water lies
// within its work radius the route grid gets an opening there, so that
// land and water routes join at the location, and the opening grows with
// the location.
#pragma once

class loc_eco;

// One day's look at the water round the location (its landClaimFlag says
// whether its opening is made).
void loc_UpdateWaterOpening(loc_eco* location);
