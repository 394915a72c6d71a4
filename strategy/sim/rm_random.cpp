// rm_random.cpp -- the strategic random generator and maths helpers.
#include "strategy/sim/rm_random.h"

#include <cmath>

#include "kernel/numeric.h"

namespace {
uint32_t gSeed = 0;
// The economy's figures were tuned with this rounding of pi, not a closer one.
constexpr double kPi = 3.14159265359;
}  // namespace

uint32_t rm_Random() {
    uint32_t s = gSeed * 0x1D872B45u - 1u;
    gSeed = (s >> 1) | (s << 31);
    return gSeed;
}

void rm_SetRandomSeed(uint32_t seed) { gSeed = seed; }
uint32_t rm_RandomSeed() { return gSeed; }

long double rm_SineWave(float t, float halfPeriod, float low, float high) {
    long double angle = static_cast<long double>(t) * static_cast<long double>(kPi) /
                        static_cast<long double>(halfPeriod);
    return static_cast<long double>(low) + (std::sin(angle) + 1.0L) *
                                               (static_cast<long double>(high) - static_cast<long double>(low)) *
                                               0.5L;
}

int rm_HypotInt(int16_t x, int16_t y) {
    // Summed unsigned: two squares of -32768 make 2^31, one past the signed
    // range, and a wrapped negative sum has no root.
    uint32_t sum = uint32_t(int32_t(x) * x) + uint32_t(int32_t(y) * y);
    return num_TruncToInt(std::sqrt(static_cast<double>(sum)));
}

long double rm_Hypot(float x, float y) {
    long double lx = static_cast<long double>(x), ly = static_cast<long double>(y);
    return std::sqrt(lx * lx + ly * ly);
}
