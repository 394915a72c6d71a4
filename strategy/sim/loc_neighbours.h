// loc_neighbours.h -- each location's neighbour list: the other locations
// nearer than its clan's range.
#pragma once

class loc_eco;

// Every location's list made anew (the start of a campaign).
void loc_BuildNeighbourLists();
// Never called: the same rule for one location -- its own list made anew,
// it joining the lists of the locations it is in range of, it leaving every
// list.
void loc_RebuildNeighbourList(loc_eco* location);
void loc_AddToNeighbourLists(loc_eco* location);
void loc_RemoveFromNeighbourLists(loc_eco* location);
