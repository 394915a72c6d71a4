// eco_price.h -- what goods cost: each location prices its 45 goods daily
// from the cost of making them and how scarce they are there, two goods
// follow a market-wide random walk, and the forecast series are weighed by
// the clan's policy and the people's demand.
#pragma once

#include "strategy/sim/strat_constants.h"

class loc_eco;

// The series the trade plans by: 0 to 18 (series 19, the strongholds, is
// no goods).
constexpr int ECO_TRADE_SERIES = 19;
constexpr int ECO_SERIES_FOOD = 12;       // goods 17 to 20
constexpr int ECO_SERIES_EQUIPMENT = 18;  // goods 21 onward
constexpr float ECO_PRICE_MIN = 1.0f;
// The market's prices at the start of a campaign (first, second).
constexpr float ECO_MARKET_FIRST_START = 30.0f;
constexpr float ECO_MARKET_SECOND_START = 5.0f;

// The goods of a series: its one goods, or the first of the group for the
// food (17) and equipment (21) series; -1 outside 0..18.
int eco_SeriesGoods(int series);
// The series of a goods type 0..44; -1 for another number.
int eco_GoodsSeries(int goods);
// How much the location's clan policy wants the series: half the sum of its
// tax rate and two clan values, each times the series' weight for it.
float eco_SeriesWeight(const loc_eco* location, int series);
// The people a unit of the series serves: population / the series' divisor.
float eco_SeriesDemand(const loc_eco* location, int series);

// The computed (second) price of every goods, at least 1.
void eco_UpdatePrices(loc_eco* location);
// The computed prices become the posted ones.
void eco_CommitGoodsSettings(loc_eco* location);
// One day of the market's random walk (one draw of the C library's
// generator) and the two prices it sets.
void eco_MarketDrift();
// The market as a campaign starts: no drift, prices 30 and 5; also empties
// the caravan ring.
void eco_ResetMarket();

// The store of a goods 0..44; null for another number.
float* eco_GoodsStockPointer(loc_eco* location, int goods);
