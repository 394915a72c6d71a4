// loc_abandon.h -- a location given up: what lived there finds the clan's
// other location before the record goes.
#pragma once

class loc_eco;

// The going location's leaders, its clan's agents at home there and its
// armies pass to `to` (a location of the same clan), it leaves every
// neighbour list, and the record is deleted.  Its people are not moved.
// The current location afterwards is the going one's ring successor.
void loc_GiveUp(loc_eco* going, loc_eco* to);
