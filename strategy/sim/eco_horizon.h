// eco_horizon.h -- the forecast horizon in days.  The herds spread their cull
// allowance over it; the workers screen moves it in steps of five between 5
// and 365, and a new campaign starts it at 365.
#pragma once

constexpr int ECO_HORIZON_MIN = 5;
constexpr int ECO_HORIZON_MAX = 365;

int eco_ForecastHorizon();
// Kept within 5..365, so that nothing divides by a horizon of 0.
void eco_SetForecastHorizon(int days);
