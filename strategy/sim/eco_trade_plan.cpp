// eco_trade_plan.cpp -- planned caravan trade for the forecast: none yet.
#include "strategy/sim/eco_trade_plan.h"

void eco_PlannedTrade(const loc_eco* location, int day, float amounts[FORECAST_SERIES_COUNT]) {
    (void)location;
    (void)day;
    for (int s = 0; s < FORECAST_SERIES_COUNT; ++s) amounts[s] = 0.0f;
}
