// ai_map_walls.h -- seeded walls on a built AI map, as buildings will stand
// on it: straight segments along cell edges, each with gaps to pass
// through, the passages across them closed on both sides.  The route tool
// and the route benchmark use them to give searches something to go round.
#pragma once

#include <cstdint>

constexpr int kAiTestWalls = 24;

// Closes the passages of kAiTestWalls segments drawn from seed; answers the
// number of cell pairs it closed.
int aiMap_BuildTestWalls(uint32_t seed);
// Closes the passage between (x, y) and its neighbour dx or dy away (one of
// them 0, the other +1 or -1) on both sides; nothing off the grid.
void aiMap_ClosePassage(int x, int y, int dx, int dy);
