// loc_rehome.h -- what becomes of the caravans of a location that goes.
#pragma once

class loc_eco;

// Called by the location's destructor before the location leaves the ring.
// Each caravan it sent passes to the next location of its clan in ring
// order, which takes it into its list and calls it home (at speed 1 from
// where it stands), or is deleted with its goods when the clan holds no
// other location.  Every caravan heading for it turns back.
void loc_RehomeCaravans(loc_eco* going);
