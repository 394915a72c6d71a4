// eco_forecast.cpp -- the replay of a location's coming days on copies of
// its stores, and the goods of the day.
#include "strategy/sim/eco_forecast.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <iterator>

#include "kernel/numeric.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/eco_construction.h"
#include "strategy/sim/eco_crafts.h"
#include "strategy/sim/eco_horizon.h"
#include "strategy/sim/eco_production.h"
#include "strategy/sim/eco_trade_plan.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/start_tables.h"

eco_Forecast gEcoForecast;

namespace {

// The goods each series follows; -1 for the series that are no one store.
constexpr int kSeriesGoods[FORECAST_SERIES_COUNT] = {
    GOODS_HARVEST, GOODS_MEAT,   GOODS_MILK,   GOODS_PLAIN_CROP, GOODS_HIDES,
    GOODS_FLEECE,  GOODS_TIMBER, GOODS_STONE,  GOODS_ORE,        GOODS_HERD_A,
    GOODS_HERD_B,  GOODS_HERD_C, -1,           GOODS_CLOTHING,   GOODS_JEWELS_A,
    GOODS_JEWELS_B, GOODS_QUARRY_SECOND, GOODS_MINE_SECOND, -1, -1,
};

// The series of each goods, the other way round: the crafts ask for it at
// every step of a forecast.  Food 17 to 20 is the food series, equipment
// the equipment series, any other goods the first series that follows it.
struct SeriesOfGoodsTable {
    int8_t series[GOODS_COUNT];
};
constexpr SeriesOfGoodsTable MakeSeriesOfGoods() {
    SeriesOfGoodsTable table{};
    for (int goods = 0; goods < GOODS_COUNT; ++goods) {
        int series = -1;
        if (goods >= GOODS_FOOD_1 && goods <= GOODS_FOOD_4) {
            series = SERIES_FOOD;
        } else if (goods >= GOODS_EQUIPMENT_FIRST && goods <= GOODS_EQUIPMENT_LAST) {
            series = SERIES_EQUIPMENT;
        } else {
            for (int s = FORECAST_SERIES_COUNT - 1; s >= 0; --s)
                if (kSeriesGoods[s] == goods) series = s;
        }
        table.series[goods] = static_cast<int8_t>(series);
    }
    return table;
}
constexpr SeriesOfGoodsTable kSeriesOfGoods = MakeSeriesOfGoods();

bool ValidSeries(int series) { return series >= 0 && series < FORECAST_SERIES_COUNT; }

float& Running(int series) { return gEcoForecast.running[series]; }

// The first of the inputs below 1 names the cause; none of them: 5.
uint8_t InputCause(const int* series, int count) {
    for (int i = 0; i < count; ++i)
        if (Running(series[i]) < 1.0f) return static_cast<uint8_t>(CAUSE_FIRST_INPUT + i);
    return CAUSE_OTHER;
}

// The forecast's land outputs and where they go.
struct LandFlow {
    int goods;
    int series;
};
constexpr LandFlow kLandFlows[] = {
    {GOODS_HARVEST, SERIES_HARVEST},    {GOODS_MILK, SERIES_MILK},
    {GOODS_FLEECE, SERIES_FLEECE},      {GOODS_PLAIN_CROP, SERIES_PLAIN_CROP},
    {GOODS_ORE, SERIES_ORE},            {GOODS_STONE, SERIES_STONE},
    {GOODS_TIMBER, SERIES_TIMBER},      {GOODS_MINE_SECOND, SERIES_MINE_SECOND},
    {GOODS_QUARRY_SECOND, SERIES_QUARRY_SECOND},
};

// The day offsets of the forecast on which one of the location's sent
// caravans comes in.  The planned trade of any other day is nothing, so
// the replay asks for it only on these: a location with caravans out has a
// few such days in a year of steps.
struct ArrivalDays {
    bool day[ECO_HORIZON_MAX + 1];
};

void FindArrivals(const loc_eco* l, ArrivalDays* arrivals) {
    std::fill(std::begin(arrivals->day), std::end(arrivals->day), false);
    const sent_caravans* node = l->sentCaravans;
    for (int n = 0; node && n < l->sentCaravanCount; ++n, node = node->next)
        if (const caravan* c = node->sent; c && c->daysLeft >= 0 && c->daysLeft <= ECO_HORIZON_MAX)
            arrivals->day[c->daysLeft] = true;
}

// The running values at the start of a step.  Entry 0 of the curves is
// read only once a forecast is over, when it holds those of the last step:
// each step keeps them here, side by side, and the replay's end puts the
// last step's into the curves.
struct StepStart {
    float running[FORECAST_SERIES_COUNT];
};

// What every step of one forecast takes alike: the people and their ration
// stay as they are all the while.
struct StepConstants {
    float foodNeed;
    const float* clothing;  // by the step's day offset
    const float* firewood;
};

// The clothing worn and the firewood burnt in each step: they follow the
// season and the number of people alone, and the workforce searches
// forecast one location on one day a few dozen times.  The values of every
// step are worked out by the same calls and kept while the people, the
// calendar's day, the step's length and the horizon stay as they were made
// for (floats compared to the bit).
struct SeasonalUse {
    bool made;
    float population;
    float dayOfYear;
    int period;
    int horizon;
    float clothing[FORECAST_CURVE_DAYS];
    float firewood[FORECAST_CURVE_DAYS];
};
SeasonalUse gSeasonalUse;

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

const SeasonalUse& SeasonalUseFor(const loc_eco* l, int period, int horizon) {
    SeasonalUse& u = gSeasonalUse;
    if (u.made && SameBits(u.population, l->population) && SameBits(u.dayOfYear, gCalendar.dayOfYear) &&
        u.period == period && u.horizon == horizon)
        return u;
    u.made = true;
    u.population = l->population;
    u.dayOfYear = gCalendar.dayOfYear;
    u.period = period;
    u.horizon = horizon;
    for (int b = 1; b <= horizon; b += period) {
        u.clothing[b] = eco_ClothingWear(l, b - 1, period);
        u.firewood[b] = eco_FirewoodNeed(l, b - 1, 1);
    }
    return u;
}

// The step's end: each series' lowest value (with its day) and its curve
// entry.  A value below the lowest replaces it, an equal one leaves the
// first day; the curve takes the running value less the start.  Every step
// of every forecast ends here: four series at a time where the processor
// has the lanes, each lane making the one comparison and the one
// subtraction its series would on its own (minps keeps its second operand
// on equality and NaN, as the comparison does).
void EndStep(eco_Forecast& f, int b) {
    const int16_t day = num_Narrow<int16_t>(b);
#if defined(__SSE2__)
    // Five groups of four; the days go in as 16-bit lanes, eight at a time,
    // each lane's day kept or replaced by its series' comparison.
    static_assert(FORECAST_SERIES_COUNT == 20);
    float change[FORECAST_SERIES_COUNT];
    __m128i lower[5];
    for (int g = 0; g < 5; ++g) {
        const __m128 running = _mm_loadu_ps(f.running + 4 * g);
        const __m128 lowest = _mm_loadu_ps(f.lowest + 4 * g);
        lower[g] = _mm_castps_si128(_mm_cmplt_ps(running, lowest));
        _mm_storeu_ps(f.lowest + 4 * g, _mm_min_ps(running, lowest));
        _mm_storeu_ps(change + 4 * g, _mm_sub_ps(running, _mm_loadu_ps(f.start + 4 * g)));
    }
    const __m128i days = _mm_set1_epi16(day);
    auto keepOrReplace = [&](__m128i mask, __m128i old) {
        return _mm_or_si128(_mm_and_si128(mask, days), _mm_andnot_si128(mask, old));
    };
    auto* dayLanes = reinterpret_cast<__m128i*>(f.lowestDay);
    _mm_storeu_si128(dayLanes, keepOrReplace(_mm_packs_epi32(lower[0], lower[1]), _mm_loadu_si128(dayLanes)));
    _mm_storeu_si128(dayLanes + 1,
                     keepOrReplace(_mm_packs_epi32(lower[2], lower[3]), _mm_loadu_si128(dayLanes + 1)));
    _mm_storel_epi64(dayLanes + 2,
                     keepOrReplace(_mm_packs_epi32(lower[4], lower[4]), _mm_loadl_epi64(dayLanes + 2)));
    for (int s = 0; s < FORECAST_SERIES_COUNT; ++s) f.curves[s][b] = change[s];
#else
    for (int s = 0; s < FORECAST_SERIES_COUNT; ++s) {
        if (f.running[s] < f.lowest[s]) {
            f.lowest[s] = f.running[s];
            f.lowestDay[s] = day;
        }
        f.curves[s][b] = f.running[s] - f.start[s];
    }
#endif
}

void ReplayStep(loc_eco* l, int b, int day, int days, const ArrivalDays& arrivals,
                const StepConstants& constants, StepStart* start) {
    eco_Forecast& f = gEcoForecast;
    f.step = b;
    std::copy(std::begin(f.running), std::end(f.running), start->running);

    if (arrivals.day[b]) {
        float planned[FORECAST_SERIES_COUNT];
        eco_PlannedTrade(l, b, planned);
        for (int s = 0; s < FORECAST_SERIES_COUNT; ++s) {
            if (s == SERIES_STRONGHOLDS || planned[s] == 0.0f) continue;
            if (planned[s] > 0.0f)
                eco_ForecastMake(s, planned[s]);
            else
                eco_ForecastUse(s, -planned[s]);
        }
    }

    // The herd steps put meat, hides and births into the totals themselves.
    eco_ForecastHerds(l, day, days);

    eco_ForecastLandOutput(l, day, b - 1, days);
    for (const LandFlow& flow : kLandFlows)
        eco_ForecastMake(flow.series, gEcoLandOutput.goods[flow.goods]);

    if (l->jobs[JOB_TAILORS] > 0 && l->tailorsOn != 0) {
        eco_ForecastMake(SERIES_CLOTHING, eco_TailorsWork(l, ECO_MODE_FORECAST, days));
        eco_MarkIfShort(l, SERIES_HIDES, CAUSE_TAILORS);
        eco_MarkIfShort(l, SERIES_FLEECE, CAUSE_TAILORS);
    }
    if (l->jobs[JOB_BAKERS] > 0 && eco_RecipeFood(l->bakerRecipe) >= 0) {
        eco_BakersWork(l, ECO_MODE_FORECAST, days);
        for (int s = SERIES_HARVEST; s <= SERIES_PLAIN_CROP; ++s)
            eco_MarkIfShort(l, s, CAUSE_BAKERS);
    }
    if (l->jobs[JOB_ARMOURERS] > 0 && l->armourerItem != 0) {
        eco_ArmourersWork(l, ECO_MODE_FORECAST, days);
        for (int s : {SERIES_HIDES, SERIES_TIMBER, SERIES_ORE}) eco_MarkIfShort(l, s, CAUSE_ARMOURERS);
    }
    if (l->jobs[JOB_JEWELLERS] > 0) {
        eco_JewellersWork(l, ECO_MODE_FORECAST, days);
        if (l->jewellerProduct != 0) {
            eco_MarkIfShort(l, SERIES_MINE_SECOND, CAUSE_JEWELLERS);
            eco_MarkIfShort(l, SERIES_QUARRY_SECOND, CAUSE_JEWELLERS);
        }
    }
    if (l->jobs[JOB_BUILDERS] > 0) {
        eco_ConstructionStep(l, ECO_MODE_FORECAST, days);
        eco_MarkIfShort(l, SERIES_TIMBER, CAUSE_BUILDERS);
        eco_MarkIfShort(l, SERIES_STONE, CAUSE_BUILDERS);
    }

    eco_ForecastUse(SERIES_FOOD, constants.foodNeed);
    if (Running(SERIES_FOOD) < 0.0f) {
        static constexpr int kFoodInputs[] = {SERIES_HARVEST, SERIES_MEAT, SERIES_MILK,
                                              SERIES_PLAIN_CROP};
        eco_MarkIfShort(l, SERIES_FOOD, InputCause(kFoodInputs, 4));
    }
    eco_ForecastUse(SERIES_CLOTHING, constants.clothing[b]);
    if (Running(SERIES_CLOTHING) < 0.0f) {
        static constexpr int kClothingInputs[] = {SERIES_HIDES, SERIES_FLEECE};
        eco_MarkIfShort(l, SERIES_CLOTHING, InputCause(kClothingInputs, 2));
    }
    // Firewood for one day a step, whatever the step's length.
    eco_ForecastUse(SERIES_TIMBER, constants.firewood[b]);
    eco_MarkIfShort(l, SERIES_TIMBER, CAUSE_FIRST_INPUT);

    EndStep(f, b);
}

}  // namespace

int eco_SeriesOfGoods(int goods) { return goods_IsValid(goods) ? kSeriesOfGoods.series[goods] : -1; }

float eco_SeriesValue(const loc_eco* location, int series) {
    if (!location || !ValidSeries(series)) return 0.0f;
    switch (series) {
    case SERIES_FOOD: return location->foodTotal;
    case SERIES_EQUIPMENT: return float(loc_TotalEquipmentStock(location));
    case SERIES_STRONGHOLDS: return float(location->strongholdsCompleted);
    default: {
        const float* field = loc_StockField(location, kSeriesGoods[series]);
        return field ? *field : 0.0f;
    }
    }
}

void eco_MarkIfShort(loc_eco* location, int series, int cause) {
    if (!location || !ValidSeries(series) || !(gEcoForecast.running[series] < 0.0f)) return;
    loc_Shortage& s = location->shortages[series];
    if (s.firstDay != 0) return;
    s.firstDay = num_Narrow<int16_t>(gEcoForecast.step);
    s.cause = static_cast<uint8_t>(cause);
}

void eco_CopyStoresToForecast(const loc_eco* location) {
    for (int s = 0; s < FORECAST_SERIES_COUNT; ++s)
        gEcoForecast.running[s] = eco_SeriesValue(location, s);
}

void eco_StartForecast(loc_eco* location) {
    eco_Forecast& f = gEcoForecast;
    f.step = 0;
    f.buildingsCompleted = 0;
    f.strongholdsCompleted = 0;
    eco_CopyStoresToForecast(location);
    for (int s = 0; s < FORECAST_SERIES_COUNT; ++s) {
        f.curves[s][0] = f.running[s];
        f.start[s] = f.running[s];
        f.consumed[s] = 0.0f;
        f.produced[s] = 0.0f;
        f.lowest[s] = FORECAST_LOWEST_START;
        f.lowestDay[s] = static_cast<int16_t>(FORECAST_LOWEST_START);
    }
}

void eco_ZeroShortages(loc_eco* location) {
    if (!location) return;
    for (loc_Shortage& s : location->shortages) s = loc_Shortage{0.0f, 0, 0};
}

void eco_PrepareBuildingForecast(loc_eco* location) {
    gEcoForecast.strongholdsCompleted = 0;
    gEcoForecast.buildingsCompleted = 0;
    if (!location || !location->buildingRing) return;
    loc_building* first = location->buildingRing;
    loc_building* b = first;
    do {
        if (b->complete == 0) {
            b->progressForecast = b->progress;
            b->forecastDone = 0;
        } else {
            b->forecastDone = 1;
        }
        b = b->next;
    } while (b && b != first);
}

void eco_RunForecast(loc_eco* location) {
    if (!location) return;
    loc_eco* l = location;
    // The curves hold 366 entries: the horizon must stay within them.
    const int horizon = std::clamp(eco_ForecastHorizon(), ECO_HORIZON_MIN, ECO_HORIZON_MAX);
    const int period = std::max<int>(l->updatePeriod, 1);
    const int today = num_TruncToInt(gCalendar.dayOfYear);
    eco_PrepareBuildingForecast(l);
    eco_BeginConstructionForecast(l);
    eco_BeginProductionForecast(l, period);
    ArrivalDays arrivals;
    FindArrivals(l, &arrivals);
    const SeasonalUse& seasonal = SeasonalUseFor(l, period, horizon);
    const StepConstants constants = {eco_FoodNeed(l, period), seasonal.clothing, seasonal.firewood};
    StepStart start;
    std::copy(std::begin(gEcoForecast.running), std::end(gEcoForecast.running), start.running);
    for (int b = 1; b <= horizon; b += period)
        ReplayStep(l, b, today + b - 1, period, arrivals, constants, &start);
    for (int s = 0; s < FORECAST_SERIES_COUNT; ++s) gEcoForecast.curves[s][0] = start.running[s];
    eco_EndProductionForecast();
    eco_EndConstructionForecast();
    gEcoForecast.step = 0;
    for (int s = 0; s < FORECAST_SERIES_COUNT; ++s)
        if (l->shortages[s].firstDay != 0) l->shortages[s].amount = -gEcoForecast.lowest[s];
}

void eco_PickGoodsOfTheDay(loc_eco* location) {
    if (!location) return;
    loc_eco* l = location;
    auto growth = [&](int series) {
        return num_TruncToInt(eco_SeriesValue(l, series) - gEcoForecast.start[series]);
    };
    int goods = GOODS_CLOTHING;
    int best = growth(SERIES_CLOTHING);
    if (best < -999) {
        goods = GOODS_TIMBER;
        best = -1000;
    }
    auto consider = [&](int candidate, int series) {
        const int g = growth(series);
        if (g > best) {
            best = g;
            goods = candidate;
        }
    };
    if (const int food = eco_RecipeFood(l->bakerRecipe); food >= 0) consider(food, SERIES_FOOD);
    if (l->jewellerProduct == 1) consider(GOODS_JEWELS_A, SERIES_JEWELS_A);
    if (l->jewellerProduct == 2) consider(GOODS_JEWELS_B, SERIES_JEWELS_B);
    if (l->farmingOn != 0) {
        for (int g : {GOODS_HIDES, GOODS_FLEECE, GOODS_MILK, GOODS_PLAIN_CROP, GOODS_MEAT,
                      GOODS_HARVEST})
            consider(g, eco_SeriesOfGoods(g));
    }
    if (l->mineProduct == 1) consider(GOODS_ORE, SERIES_ORE);
    if (l->mineProduct == 2) consider(GOODS_MINE_SECOND, SERIES_MINE_SECOND);
    if (l->forestryOn != 0) consider(GOODS_TIMBER, SERIES_TIMBER);
    if (l->quarryProduct == 1) consider(GOODS_STONE, SERIES_STONE);
    if (l->quarryProduct == 2) consider(GOODS_QUARRY_SECOND, SERIES_QUARRY_SECOND);
    if (l->armourerItem >= 1 && l->armourerItem <= GOODS_EQUIPMENT_COUNT)
        consider(GOODS_FOOD_4 + l->armourerItem, SERIES_EQUIPMENT);
    l->goodsOfTheDay = static_cast<uint8_t>(goods);
}

void eco_RefreshForecast(loc_eco* location) {
    eco_StartForecast(location);
    eco_ZeroShortages(location);
    eco_RunForecast(location);
}
