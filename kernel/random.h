// random.h -- the core random generator: two multiplicative congruential
// generators combined, with a 32-entry shuffle table (L'Ecuyer with a
// Bays-Durham shuffle), and a seeding step of our own.  Every user owns its
// state and passes it in, so the battle's game state, the policy file's and
// the proximity code's streams run side by side without touching each other.
#pragma once

#include <cstdint>

// State words: 0 the first generator (0 or below asks for a fresh start),
// 1 the second generator, 2 the last shuffled output, 3-34 the shuffle table.
constexpr int kRandStateWords = 35;

// Seeds the state from |seed|.  A seed of 0 leaves word 0 at 0, so the first
// draw makes the fresh start.
void rand_Seed(int32_t* state, int32_t seed);

// The next value, a float in [0, x) for x > 0; the largest answer is
// 0.99999988 x x.
float rand_Float(int32_t* state, float x);
