// eco_horizon.cpp -- the forecast horizon.
#include "strategy/sim/eco_horizon.h"

#include <algorithm>

namespace {
// Holds one horizon for all callers, starting at the maximum; the setter clamps whatever it is
// given.
int gHorizon = ECO_HORIZON_MAX;
}  // namespace

int eco_ForecastHorizon() { return gHorizon; }

void eco_SetForecastHorizon(int days) {
    gHorizon = std::clamp(days, ECO_HORIZON_MIN, ECO_HORIZON_MAX);
}
