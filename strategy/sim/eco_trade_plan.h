// eco_trade_plan.h -- what the caravans plan to bring to or take from a
// location on a day of its forecast.  The market and the caravans that make
// these plans come later; until then nothing is planned.
#pragma once

#include "strategy/sim/strat_constants.h"

class loc_eco;

// Per forecast series, the amount delivered (above 0) or taken (below 0)
// on the forecast's day offset `day`.
void eco_PlannedTrade(const loc_eco* location, int day, float amounts[FORECAST_SERIES_COUNT]);
