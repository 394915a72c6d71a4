// rm_campaign_random.cpp -- the campaign's own random generator.
#include "strategy/sim/rm_campaign_random.h"

#include <cmath>

namespace {
uint32_t gState = 0;
// 1 / (2^31 - 1): the largest draw maps to exactly 1.
constexpr double kUnitScale = 4.656612875245797e-10;
}  // namespace

uint32_t rm_RandomStep() {
    gState = gState * 1103515245u + 12345u;
    return gState;
}

uint32_t rm_RandomBits() { return rm_RandomStep() & 0x7FFFFFFFu; }

double rm_RandomUnit() { return double(rm_RandomBits()) * kUnitScale; }

double rm_RandomUniform(double low, double high) { return low + (high - low) * rm_RandomUnit(); }

double rm_RandomExponential(double mean) { return -std::log(1.0 - rm_RandomUnit()) * mean + 0.5; }

double rm_RandomExponential2(double mean) { return -std::log(rm_RandomUnit()) * mean; }

double rm_RandomGaussian(double mean, double variance) {
    double p = 0.0, q = 0.0, s = 0.0;
    // The polar method.  A pair at the very centre (s = 0) is drawn again
    // too: ln(0) / 0 has no value.
    do {
        p = 2.0 * rm_RandomUnit() - 1.0;
        q = 2.0 * rm_RandomUnit() - 1.0;
        s = p * p + q * q;
    } while (s > 1.0 || s == 0.0);
    (void)p;
    return std::sqrt(-2.0 * std::log(s) / s) * q * std::sqrt(variance) + mean;
}

double rm_RandomLogNormal(double mean, double variance) { return std::exp(rm_RandomGaussian(mean, variance)); }

uint32_t rm_CampaignRandomState() { return gState; }
void rm_SetCampaignRandomState(uint32_t state) { gState = state; }
