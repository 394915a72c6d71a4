// loc_ring.h -- the ring of locations and its current location: making a
// location current, walking the ring, finding locations, deleting them all,
// and the start-up consistency checks.
#pragma once

#include "strategy/sim/loc_eco.h"

// Makes the location current: the old one goes back to the 30-day update
// period, the new one takes a period of 1; the daily step is told the
// current location changed and the current clan becomes its owner.
void loc_MakeCurrent(loc_eco* location);

// The next location in the ring with the same owner, or null when the walk
// comes back to the location.
loc_eco* loc_NextOfSameClan(loc_eco* location);
// From the current location, the first location of the clan other than
// `except`, or null.
loc_eco* loc_FindOtherOfClan(const loc_eco* except, int clan);
loc_eco* loc_FindByName(const char* name);

// Deletes as many locations as the count says, each time the current one,
// at the end of a campaign: none of them rehomes its caravans.
void loc_DeleteAll();

// Warns about every ordered pair of distinct locations on the same cell.
void loc_CheckSamePlace();
// Traces and warns when the ten jobs do not add up to the population.
void loc_CheckWorkers(const loc_eco* location);

int loc_DistanceSquared(int x1, int y1, int x2, int y2);

// Registers with the kernel, for the strategic game's heap image, the
// current-location pointer and the map view's five object pointers.
void loc_RegisterPointers();

// Registers the class keys of the location record and its companions, by
// which a heap image names them in place of their virtual tables.
void loc_RegisterClasses();
