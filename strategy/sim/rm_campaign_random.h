// rm_campaign_random.h -- the campaign's own random generator, which the
// timed campaign events draw their delays from.  Its state starts at 0 with
// the program, is never seeded by the game and is not saved: it is apart
// from the C library's generator that the rest of the strategic game uses.
#pragma once

#include <cstdint>

// One step: state = state x 1103515245 + 12345 (mod 2^32); the new state.
uint32_t rm_RandomStep();
// One step, then the state's low 31 bits.
uint32_t rm_RandomBits();
// One step, then the low 31 bits over 2^31 - 1: 0 to 1, both inclusive.
double rm_RandomUnit();
// low + (high - low) x rm_RandomUnit().
double rm_RandomUniform(double low, double high);

// Kept for the timed events still to come; nothing calls them yet.
double rm_RandomExponential(double mean);   // -ln(1 - U) x mean + 0.5
double rm_RandomExponential2(double mean);  // -ln(U) x mean
double rm_RandomGaussian(double mean, double variance);
double rm_RandomLogNormal(double mean, double variance);

// The state, for the tools and tests that must repeat a run.
uint32_t rm_CampaignRandomState();
void rm_SetCampaignRandomState(uint32_t state);
