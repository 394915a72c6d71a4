// crand.cpp -- the C library generator.  Unsigned arithmetic gives the
// modulo 2^32 for free.
#include "kernel/crand.h"

static uint32_t gCrandState = 1;

void crand_Seed(uint32_t seed) { gCrandState = seed; }
uint32_t crand_State() { return gCrandState; }

int crand_Next() { return crand_NextOf(&gCrandState); }

double crand_Fraction() { return crand_Next() / 32767.0; }
