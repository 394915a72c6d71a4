// eco_production.h -- what a location's worked land and herds make.  Every
// formula takes a day of the year and a number of days, so that the daily
// work (one day) and the economy forecast (a step of several days) share
// them.  Seasons come from the calendar's day of the year.
#pragma once

#include <cstdint>

#include "strategy/sim/strat_constants.h"

class loc_eco;
class unit_of_worked_land;

// The land's outputs of one sum, by goods type (0 to 4, 9 to 11 and 13 are
// the ones land makes; the rest stay 0).
struct eco_LandOutput {
    float goods[GOODS_PRODUCED_COUNT];
};
extern eco_LandOutput gEcoLandOutput;

void eco_ZeroLandOutput();
// Clears the sums, then adds every unit's outputs by its kind.  Arable land
// follows the harvest of `day`; the goods-6 herds follow the pasture season
// of the calendar's day plus `offset`.
void eco_SumLandOutput(const loc_eco* location, int day, int offset, int days);

// A forecast of the location in steps of `days` days starts and ends: in
// between, its land output (eco_ForecastLandOutput) and its herd steps take
// what stays the same over the forecast from what the start worked out.
// The location's land, herders and culls must not change in between.
void eco_BeginProductionForecast(const loc_eco* location, int days);
void eco_EndProductionForecast();
// The land output of one step of a forecast: as eco_SumLandOutput makes it.
void eco_ForecastLandOutput(const loc_eco* location, int day, int offset, int days);

float eco_ArableYield(const unit_of_worked_land* unit, int day, int days);   // goods 10
float eco_PastureDailyYield(const unit_of_worked_land* unit, int days);      // goods 13
float eco_PastureSeasonYield(const unit_of_worked_land* unit, int offset, int days);  // goods 9
float eco_PlainYield(const unit_of_worked_land* unit, int days);             // goods 11
float eco_MineYield(const unit_of_worked_land* unit, int days);              // goods 2
float eco_MineSecondYield(const unit_of_worked_land* unit, int days);        // goods 3
float eco_QuarryYield(const unit_of_worked_land* unit, int days);            // goods 1
float eco_QuarrySecondYield(const unit_of_worked_land* unit, int days);      // goods 4
float eco_ForestYield(const unit_of_worked_land* unit, int days);            // goods 0

// One day of the land into the stores, firewood burnt from goods 0 (which
// may go below 0).
void eco_DailyLandProduction(loc_eco* location);
// Timber burnt as firewood: most at the turn of the year, least in summer.
float eco_FirewoodNeed(const loc_eco* location, int offset, int days);

// One day of the three herds, goods 5, 6, 7 in that order.
void eco_DailyHerds(loc_eco* location);
// One step of `days` days of a herd of `herd` head from `day`: deaths, births
// and the cull.  Returns the change of the herd.  Mode 0 puts the meat and
// hides into the location's stores; a forecast step (any other mode) puts
// them into the forecast's running values and counts the births among the
// forecast's production, leaving the stores alone.
float eco_HerdStep5(loc_eco* location, int day, int days, float herd, int mode);
float eco_HerdStep6(loc_eco* location, int day, int days, float herd, int mode);
float eco_HerdStep7(loc_eco* location, int day, int days, float herd, int mode);
// A forecast step of the three herds, goods 5, 6, 7 in that order: each
// herd's running value takes its change, with what eco_HerdStep5 to 7 in a
// forecast mode would make of the same values, in the same order.
void eco_ForecastHerds(loc_eco* location, int day, int days);
// How crowded the herds are: 1 with every animal on pasture and no herders
// short; above 1 they die faster and breed more slowly.
float eco_HerdCrowding(const loc_eco* location);

// The seasonal curves, 0 outside their windows; the day is taken into
// 1..365 first.
float eco_BirthWindow(int day);
float eco_HarvestWindow(int day);
float eco_PastureWindow(int day);
// The share of winter on a day: 1 at the turn of the year, 0 in midsummer.
float eco_WinterShare(int day);

// Slaughter on the player's order: at most the truncated stock is taken.
// Returns the animals taken (goods 7: three times that).
int eco_ConvertGoods5(loc_eco* location, int count);
int eco_ConvertGoods6(loc_eco* location, int count);
int eco_ConvertGoods7(loc_eco* location, int count);
