// eco_land.h -- the land a location works.  Each time a location's jobs are
// reallocated its worked-land units are thrown away and built anew: three
// passes of a square spiral outward from the location place its herds, its
// farmers, miners, quarrymen and foresters on the cells of its own territory
// within its work radius, best land first.  What finds no land goes back to
// idle (workers) or into the pasture shortfall (herds).  The same walk fills
// the land weights and the land job caps the workforce allocation reads.
//
// The allocation order is eco_ZeroLandJobCaps, eco_TakeWorkersToPlace,
// eco_TakeHerdNeeds, eco_AllocateWorkedLand, eco_CapJobCaps.
#pragma once

#include <cstdint>

class loc_eco;

// One set of working values, used by one location's allocation at a time.
struct eco_LandAllocation {
    // Workers still to place, taken from the location's jobs at the start.
    int16_t farmers;
    int16_t miners;
    int16_t quarrymen;
    int16_t foresters;
    // Head of goods 5, 6 and 7 still without pasture: every animal needs some.
    int16_t need5;
    int16_t need6;
    int16_t need7;
};
extern eco_LandAllocation gEcoLand;

// The most workers each job can usefully take.  The land allocation clears
// and fills the first four; the crafts fill the others; the workforce
// allocation reads all eight.  They stay until the next allocation of any
// location.
enum eco_JobCap : int {
    JOBCAP_FARMERS = 0,
    JOBCAP_MINERS,
    JOBCAP_QUARRYMEN,
    JOBCAP_FORESTERS,
    JOBCAP_BAKERS,
    JOBCAP_ARMOURERS,
    JOBCAP_TAILORS,
    JOBCAP_JEWELLERS,
    JOBCAP_COUNT
};
extern int16_t gEcoJobCaps[JOBCAP_COUNT];

// The highest land type a cell can have; higher values are worked nowhere.
constexpr int ECO_LAND_TYPE_LAST = 10;
// Workers a mine, quarry, forest or plain unit takes at most, and farmers
// an arable unit takes; herders a whole pasture unit asks for.
constexpr int ECO_UNIT_WORKERS = 30;
constexpr int ECO_ARABLE_WORKERS = 20;
constexpr int ECO_PASTURE_HERDERS = 30;

// landWorkers and craftWorkers of the current location from its jobs.
void eco_SumLandWorkers();
void eco_SumCraftWorkers();

void eco_ZeroLandJobCaps();
void eco_TakeWorkersToPlace(const loc_eco* location);
// The truncated stocks of goods 5, 6 and 7.
void eco_TakeHerdNeeds(const loc_eco* location);
// Clears the worked land, then walks the spiral.
void eco_AllocateWorkedLand(loc_eco* location);
// Land weights, herders and pasture in use back to 0; every unit deleted.
void eco_ClearWorkedLand(loc_eco* location);
// The three passes of the spiral, then eco_FinishLandAllocation.
void eco_ScanWorkedLand(loc_eco* location);
// The cell handlers of the three passes, by the land value they work: 1 the
// best land, then 2, then 4.  A land type the pass does not work is left.
void eco_AllocLandValue1(loc_eco* location, int landType, int x, int y);
void eco_AllocLandValue2(loc_eco* location, int landType, int x, int y);
void eco_AllocLandValue4(loc_eco* location, int landType, int x, int y);
// The pasture shortfall from the herds left over; unplaced workers go idle.
void eco_FinishLandAllocation(loc_eco* location);
// Each of the eight caps is lowered to the population when above it.
void eco_CapJobCaps(int population);
