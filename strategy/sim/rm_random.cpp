// rm_random.cpp -- the strategic random generator.
#include "strategy/sim/rm_random.h"

namespace {
uint32_t gSeed = 0;
}  // namespace

uint32_t rm_Random() {
    uint32_t s = gSeed * 0x1D872B45u - 1u;
    gSeed = (s >> 1) | (s << 31);
    return gSeed;
}

void rm_SetRandomSeed(uint32_t seed) { gSeed = seed; }
