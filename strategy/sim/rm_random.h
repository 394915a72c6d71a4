// rm_random.h -- the strategic random generator: start relations, armies
// and the map image draw from it.  Its seed starts at 0 with the program and
// is never saved.
#pragma once

#include <cstdint>

uint32_t rm_Random();
// Puts the seed back (tests and tools that must repeat a run).
void rm_SetRandomSeed(uint32_t seed);
