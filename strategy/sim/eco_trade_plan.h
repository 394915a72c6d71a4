// eco_trade_plan.h -- what the caravans bring to a location on a day of its
// forecast: the goods of its sent caravans whose days left run out that day.
#pragma once

#include "strategy/sim/strat_constants.h"

class loc_eco;

// Per forecast series, the amount delivered (above 0) or taken (below 0)
// on the forecast's day offset `day`.
void eco_PlannedTrade(const loc_eco* location, int day, float amounts[FORECAST_SERIES_COUNT]);
