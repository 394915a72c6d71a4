// rm_random.h -- the strategic game's small numeric helpers: its random
// generator (start relations, armies and the map image draw from it; the
// seed starts at 0 with the program and a saved game keeps it), a sine swing
// between two bounds and two distances.
#pragma once

#include <cstdint>

uint32_t rm_Random();
// Puts the seed back (tests and tools that must repeat a run).
void rm_SetRandomSeed(uint32_t seed);
// The seed as it stands (a saved game keeps it, so that it goes on alike).
uint32_t rm_RandomSeed();

// low + (sin(t pi / halfPeriod) + 1) (high - low) / 2: runs from low to high
// and back once every two half periods.  Worked in extended precision, with
// pi rounded as the economy's figures were tuned with.
long double rm_SineWave(float t, float halfPeriod, float low, float high);
// The distance truncated to an integer; the squares are summed as 32-bit
// integers (unsigned, so the corners of the range stay exact).
int rm_HypotInt(int16_t x, int16_t y);
long double rm_Hypot(float x, float y);
