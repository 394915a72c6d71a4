// eco_forecast.h -- the economy forecast: for the current location, how its
// stores will develop over the coming days if nothing changes, the first
// day a store runs out and whose work empties it, and the goods of the day.
// The forecast copies the stores into running values and replays the daily
// production and consumption on them step by step; the work functions of the
// crafts and the construction take a forecast mode in which they work on the
// running values and totals here and leave the location's stores alone.
//
// The refresh is eco_StartForecast, eco_ZeroShortages, eco_RunForecast.
#pragma once

#include <cstdint>

#include "strategy/sim/sim_state.h"
#include "strategy/sim/strat_constants.h"

class loc_eco;

// The modes the work functions take: the day's work on the stores, a
// refresh of the screens (construction planning only), and a forecast step.
// A forecast step is marked apart rather than by its day offset, so that
// the first step (day offset 1) is never taken for a refresh.
constexpr int ECO_MODE_DAY = 0;
constexpr int ECO_MODE_REFRESH = 1;
constexpr int ECO_MODE_FORECAST = 2;

// The quantities the forecast follows.
enum eco_Series : int {
    SERIES_HARVEST = 0,     // goods 10
    SERIES_MEAT = 1,        // goods 12
    SERIES_MILK = 2,        // goods 13
    SERIES_PLAIN_CROP = 3,  // goods 11
    SERIES_HIDES = 4,       // goods 8
    SERIES_FLEECE = 5,      // goods 9
    SERIES_TIMBER = 6,      // goods 0
    SERIES_STONE = 7,       // goods 1
    SERIES_ORE = 8,         // goods 2
    SERIES_HERD_A = 9,      // goods 5
    SERIES_HERD_B = 10,     // goods 6
    SERIES_HERD_C = 11,     // goods 7
    SERIES_FOOD = 12,       // foodTotal (goods 17 to 20)
    SERIES_CLOTHING = 13,   // goods 14
    SERIES_JEWELS_A = 14,   // goods 15
    SERIES_JEWELS_B = 15,   // goods 16
    SERIES_QUARRY_SECOND = 16,  // goods 4
    SERIES_MINE_SECOND = 17,    // goods 3
    SERIES_EQUIPMENT = 18,  // the equipment total
    SERIES_STRONGHOLDS = 19,  // strongholds completed
};

// Why a store runs short, kept with the shortage.
enum eco_ShortageCause : uint8_t {
    CAUSE_NONE = 0,
    CAUSE_FIRST_INPUT = 1,  // food: goods 10; clothing: goods 8; goods 0: firewood
    CAUSE_SECOND_INPUT = 2, // food: goods 12; clothing: goods 9
    CAUSE_THIRD_INPUT = 3,  // food: goods 13
    CAUSE_FOURTH_INPUT = 4, // food: goods 11
    CAUSE_OTHER = 5,
    CAUSE_BAKERS = 6,
    CAUSE_TAILORS = 7,
    CAUSE_ARMOURERS = 8,
    CAUSE_JEWELLERS = 9,
    CAUSE_BUILDERS = 10,
};

constexpr int FORECAST_CURVE_DAYS = 366;
constexpr float FORECAST_LOWEST_START = 10000.0f;

// One set, for one location at a time.
struct eco_Forecast {
    // Entry 0: the running value at the start of the latest step; entry d:
    // the value after the step ending at day offset d, less the start value.
    float curves[FORECAST_SERIES_COUNT][FORECAST_CURVE_DAYS];
    float running[FORECAST_SERIES_COUNT];
    float start[FORECAST_SERIES_COUNT];
    float consumed[FORECAST_SERIES_COUNT];
    float produced[FORECAST_SERIES_COUNT];
    float lowest[FORECAST_SERIES_COUNT];
    int16_t lowestDay[FORECAST_SERIES_COUNT];
    // The day offset of the step being replayed; 0 outside a replay.
    int32_t step;
    // Buildings and strongholds the replay has completed.
    int32_t buildingsCompleted;
    int32_t strongholdsCompleted;
};
extern eco_Forecast gEcoForecast;

// The series of a goods type: food 17 to 20 the food series, equipment the
// equipment series; -1 for goods no series follows.
int eco_SeriesOfGoods(int goods);
// The present value of a series' quantity in the location's stores.
float eco_SeriesValue(const loc_eco* location, int series);

// What a forecast-mode work function uses and makes: the running value
// changes, and the totals count it while the step lies within the graph
// horizon.  Series outside 0..19 are ignored.  Every step of every
// forecast calls these a few dozen times: they are inline.
inline bool eco_ForecastCounting() { return gEcoForecast.step <= gStrat.graphHorizon; }
inline void eco_ForecastUse(int series, float amount) {
    if (series < 0 || series >= FORECAST_SERIES_COUNT) return;
    gEcoForecast.running[series] -= amount;
    if (eco_ForecastCounting()) gEcoForecast.consumed[series] += amount;
}
inline void eco_ForecastMake(int series, float amount) {
    if (series < 0 || series >= FORECAST_SERIES_COUNT) return;
    gEcoForecast.running[series] += amount;
    if (eco_ForecastCounting()) gEcoForecast.produced[series] += amount;
}
// Counts what was made without changing the running value (the herds'
// births, which their caller adds to the running herd).
inline void eco_ForecastCountMade(int series, float amount) {
    if (series >= 0 && series < FORECAST_SERIES_COUNT && eco_ForecastCounting())
        gEcoForecast.produced[series] += amount;
}
// A running value that fell below 0 marks its series with the step's day
// and the cause, once: a series already marked keeps its first mark.
void eco_MarkIfShort(loc_eco* location, int series, int cause);

// Curves' entry 0, totals 0, lowest values 10000, running values the stores.
void eco_StartForecast(loc_eco* location);
void eco_CopyStoresToForecast(const loc_eco* location);
// Every shortage record back to nothing.
void eco_ZeroShortages(loc_eco* location);
// Forecast progress and forecast-done of every building from the real ones.
void eco_PrepareBuildingForecast(loc_eco* location);
// The replay over the horizon; at the end each marked series keeps its
// lowest value, negated, as the amount short.
void eco_RunForecast(loc_eco* location);
// The goods type whose store grew most since the last forecast start,
// among those the location's settings make.
void eco_PickGoodsOfTheDay(loc_eco* location);
// The location's forecast afresh: start, zero the shortages, run.
void eco_RefreshForecast(loc_eco* location);
