// loc_buildings.h -- a location's building accounting by category and the
// queries over its building ring.
#pragma once

#include <cstdint>

#include "strategy/sim/loc_eco.h"

// A location's three totals of one category.
struct loc_CategoryTotals {
    int16_t* built;    // capacity built (category 64: buildings completed)
    int16_t* planned;  // capacity under construction (64: buildings)
    int16_t* count;    // buildings completed
};

// The totals of a category flag (1, 4, 16, 32 or 64); false, with nothing
// filled in, for any other value or no location.
bool loc_CategoryTotalsOf(loc_eco* location, int categoryFlag, loc_CategoryTotals* out);

// What a building of the type adds in the category: its Capacity times the
// category's multiplier, or 1 in category 64; 0 when the type does not have
// the category or is not a building type.
int loc_BuildingAmount(int type, int categoryFlag);

// Marks the building finished and moves its capacity from planned to built
// in every category of its type, counting it there.  A building already
// finished is left alone.
void loc_CompleteBuilding(loc_eco* location, loc_building* building);

// The stronghold building (type 1000 or above) standing at the cell, or null.
loc_building* loc_FindGroupBuildingAt(loc_eco* location, int x, int y);

// Among the locations of the location's clan, the first completed
// stronghold strictly within the stronghold radius of the location's cell,
// or null.
loc_building* loc_FindClanStrongholdNear(const loc_eco* location);
// 1 when the leader (0-based) is once in the location's leader list, 0 when
// not; more than once warns and gives 0.
int loc_CheckLeaderAssignment(const loc_eco* location, int leader);
