// crand.h -- the C library's random numbers, kept as our own generator so
// that the strategic game, the terrain, the effects and the sound banks draw
// the same numbers on every machine: 0..32767 from a 32-bit linear
// congruential state.  Like the C library's, the state starts as if seeded
// with 1.  Draw order matters: callers make every draw their formulas name.
#pragma once

#include <cstdint>

void crand_Seed(uint32_t seed);
// The state as it stands: crand_Seed of it goes on with the same numbers.
uint32_t crand_State();
// The next number, 0 to 32767.
int crand_Next();
// The next number of a state held by the caller (a copy taken with
// crand_State, given back with crand_Seed), which it steps: a hot loop
// draws without a call for each number and keeps the same sequence.
inline int crand_NextOf(uint32_t* state) {
    *state = *state * 1103515245u + 12345u;
    return int((*state >> 16) & 32767u);
}
// The next number as a fraction of 32767, 0 to 1 inclusive.
double crand_Fraction();
