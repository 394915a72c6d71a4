// eco_production.cpp -- land yields, the herds and slaughter.
#include "strategy/sim/eco_production.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "kernel/numeric.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/eco_horizon.h"
#include "strategy/sim/loc_eco.h"

eco_LandOutput gEcoLandOutput;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kDaysInYear = 365;

// A half sine wave rising from 0 to 1 and back over two half periods.
float Wave(int t, float halfPeriod) {
    return (std::sin(float(t) * kPi / halfPeriod) + 1.0f) * 0.5f;
}

int YearDay(int day) { return day > kDaysInYear ? (day - 1) % kDaysInYear + 1 : day; }

// The calendar's day with an offset, truncated as the seasons take it.
int CalendarDay(int offset) { return num_TruncToInt(float(offset) + gCalendar.dayOfYear); }

float Window(int day, int first, int last, int centre, float halfPeriod) {
    day = YearDay(day);
    if (day < first || day > last) return 0.0f;
    return Wave(day - centre, halfPeriod);
}

// The seasons are asked for every step of every forecast, each a sine of a
// whole day: each curve is worked out once for every day it is asked on
// and looked up after, the same values from the same formula.  The winter
// curve covers the days a forecast reaches (today plus its horizon, and
// the step beyond); a day outside any table is worked out as before.
constexpr int kWinterDays = 2 * kDaysInYear + 64;
struct SeasonTables {
    float winter[kWinterDays];
    float birth[kDaysInYear + 1];
    float harvest[kDaysInYear + 1];
    float pasture[kDaysInYear + 1];
};
SeasonTables gSeasons;
bool gSeasonsBuilt = false;

const SeasonTables& Seasons() {
    if (!gSeasonsBuilt) {
        for (int d = 0; d < kWinterDays; ++d) gSeasons.winter[d] = Wave(d + 91, 182.0f);
        for (int d = 0; d <= kDaysInYear; ++d) {
            gSeasons.birth[d] = Window(d, 90, 119, 97, 14.0f);
            gSeasons.harvest[d] = Window(d, 244, 274, 244, 30.0f);
            gSeasons.pasture[d] = Window(d, 120, 150, 120, 30.0f);
        }
        gSeasonsBuilt = true;
    }
    return gSeasons;
}

// 1 at the turn of the year, 0 in midsummer.
float Winter(int day) {
    if (day >= 0 && day < kWinterDays) return Seasons().winter[day];
    return Wave(day + 91, 182.0f);
}

// A window's value: the day taken into the year first, as Window does; a
// day of none (0 or below) lies outside every window.
float SeasonWindow(const float (&table)[kDaysInYear + 1], int day) {
    day = YearDay(day);
    return day >= 0 && day <= kDaysInYear ? table[day] : 0.0f;
}

// What sets one herd kind apart.
struct HerdRule {
    float deathSlope;
    float deathFloor;
    float birthFactor;
    float meatPerHead;    // goods 12
    float hidesPerHead;   // goods 8
    int16_t loc_eco::*cull;
    int series;  // the forecast's series of the herd
    int herd;    // 0, 1, 2 for goods 5, 6, 7
};
constexpr HerdRule kHerd5 = {0.004f, 0.0002f, 0.012f, 4.0f, 1.0f, &loc_eco::cull5, SERIES_HERD_A, 0};
constexpr HerdRule kHerd6 = {0.0026f, 0.00044f, 0.014f, 1.0f, 0.0f, &loc_eco::cull6, SERIES_HERD_B, 1};
constexpr HerdRule kHerd7 = {0.0075f, 0.00008f, 0.008f, 3.0f, 0.0f, &loc_eco::cull7, SERIES_HERD_C, 2};
constexpr int kHerds = 3;
constexpr const HerdRule* kHerdRules[kHerds] = {&kHerd5, &kHerd6, &kHerd7};

// A forecast replays a year of steps of one length on a location whose
// land, herders and culls stay as they are all the while: what of the
// land's output and of the herds' rates depends on nothing else is worked
// out once, when the forecast starts, by the same operations a step would
// make, and every step takes it from here.
struct ProductionForecast {
    bool open;
    const loc_eco* location;
    int days;
    // The herds' crowding, culls and death rates before the season.
    float crowding;
    float cull[kHerds];
    float mortality[kHerds];
    // The land's outputs that are the same every step: every goods but the
    // two that follow a season.
    float fixed[GOODS_PRODUCED_COUNT];
    // The seasonal yields of each arable and pasture unit, in ring order,
    // before their season and the days.
    std::vector<float> arable;
    std::vector<float> pasture;
};
ProductionForecast gForecast;

bool ForecastFor(const loc_eco* location, int days, int mode) {
    return mode != 0 && gForecast.open && gForecast.location == location && gForecast.days == days;
}

float Mortality(float crowding, const HerdRule& rule) {
    return (crowding - 1.0f) * rule.deathSlope + rule.deathFloor;
}

float Cull(const loc_eco* location, const HerdRule& rule, float n) {
    return float(location->*rule.cull) * n / float(eco_ForecastHorizon());
}

// Meat and hides of slain animals: into the stores in a day's work; a
// forecast step puts them into the forecast's running values instead.
void Slaughtered(loc_eco* location, const HerdRule& rule, float head, int mode) {
    if (mode != 0) {
        eco_ForecastMake(SERIES_MEAT, head * rule.meatPerHead);
        eco_ForecastMake(SERIES_HIDES, head * rule.hidesPerHead);
        return;
    }
    location->stock12 += head * rule.meatPerHead;
    location->stock8 += head * rule.hidesPerHead;
}

// A search of the workforce replays the same herds over the same days a few
// dozen times in a row, the trial counts changing nothing a herd step reads:
// its result is a function of the herd it starts from, its day and the
// values the forecast works out at its start.  Each herd keeps its steps of
// the last forecast with those values, and a step that starts from the same
// herd on the same day (to the bit) gives back what it gave then.
struct HerdMemoStep {
    int day;
    float herd;    // the herd the step started from
    float deaths;
    float births;
    float slain;   // the cull, or the whole rest when it was no more than that
    float change;
};
struct HerdMemoKey {
    int days;
    float crowding, cull, mortality;
};
struct HerdMemo {
    HerdMemoKey key;
    bool keyed;
    size_t next;  // the step of the forecast under way
    std::vector<HerdMemoStep> steps;
};
HerdMemo gHerdMemo[kHerds];

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameKey(const HerdMemoKey& a, const HerdMemoKey& b) {
    return a.days == b.days && SameBits(a.crowding, b.crowding) && SameBits(a.cull, b.cull) &&
           SameBits(a.mortality, b.mortality);
}

// A new forecast: the memo of each herd is kept only when what its steps
// depend on is what it was.
void StartHerdMemos() {
    for (int k = 0; k < kHerds; ++k) {
        HerdMemo& memo = gHerdMemo[k];
        const HerdMemoKey key = {gForecast.days, gForecast.crowding, gForecast.cull[k], gForecast.mortality[k]};
        if (!memo.keyed || !SameKey(memo.key, key)) {
            memo.key = key;
            memo.keyed = true;
            memo.steps.clear();
        }
        memo.next = 0;
    }
}

const HerdMemoStep* Recalled(const HerdMemo& memo, int day, float herd) {
    if (memo.next >= memo.steps.size()) return nullptr;
    const HerdMemoStep& step = memo.steps[memo.next];
    return step.day == day && SameBits(step.herd, herd) ? &step : nullptr;
}

void Remember(HerdMemo& memo, const HerdMemoStep& step) {
    if (memo.next < memo.steps.size())
        memo.steps[memo.next] = step;
    else
        memo.steps.push_back(step);
}

// One step of a herd from the step's crowding, cull and death rate: who
// died, was born and was slain, and the herd's change.  The callers hand
// the three amounts on in that order.
HerdMemoStep WorkHerdStep(const HerdRule& rule, int day, int days, float herd, float crowding, float cull,
                          float mortality) {
    const float n = float(days);
    const float rate = Winter(day) * mortality + 0.00015f;
    const float deaths = std::min(rate * herd * n, herd);
    const float births = eco_BirthWindow(day) * herd * rule.birthFactor / crowding * n;
    const float rest = herd - deaths + births;
    float after = 0.0f;
    float slain = 0.0f;
    if (rest > cull) {
        slain = cull;
        after = rest - cull;
    } else {
        slain = rest;
    }
    return {day, herd, deaths, births, slain, after - herd};
}

float HerdStep(loc_eco* location, const HerdRule& rule, int day, int days, float herd, int mode) {
    if (!location) return 0.0f;
    const bool kept = ForecastFor(location, days, mode);
    HerdMemo* memo = kept ? &gHerdMemo[rule.herd] : nullptr;
    const HerdMemoStep* recalled = memo ? Recalled(*memo, day, herd) : nullptr;
    HerdMemoStep step;
    if (recalled) {
        step = *recalled;
    } else {
        const float crowding = kept ? gForecast.crowding : eco_HerdCrowding(location);
        const float cull = kept ? gForecast.cull[rule.herd] : Cull(location, rule, float(days));
        const float mortality = kept ? gForecast.mortality[rule.herd] : Mortality(crowding, rule);
        step = WorkHerdStep(rule, day, days, herd, crowding, cull, mortality);
    }
    // A recalled step makes the same calls with the same amounts, in the
    // same order.
    Slaughtered(location, rule, step.deaths, mode);
    if (recalled || mode != 0) eco_ForecastCountMade(rule.series, step.births);
    Slaughtered(location, rule, step.slain, mode);
    if (memo) {
        if (!recalled) Remember(*memo, step);
        ++memo->next;
    }
    return step.change;
}

// The forecast's meat and hides through one step of the three herds, held
// here rather than in the forecast's values between the herds: every
// animal slain adds to all four sums, one after the other, and held in
// memory each addition waits on the one before it.  Each sum takes the
// same amounts in the same order as through eco_ForecastMake.
struct SlaughterSums {
    float runningMeat, producedMeat, runningHides, producedHides;
    bool counting;
    void Add(const HerdRule& rule, float head) {
        const float meat = head * rule.meatPerHead;
        const float hides = head * rule.hidesPerHead;
        runningMeat += meat;
        if (counting) producedMeat += meat;
        runningHides += hides;
        if (counting) producedHides += hides;
    }
};

// HerdStep of a forecast whose values are kept (ForecastFor holds).
float ForecastHerdStep(const HerdRule& rule, int day, int days, float herd, SlaughterSums* sums) {
    HerdMemo& memo = gHerdMemo[rule.herd];
    const HerdMemoStep* recalled = Recalled(memo, day, herd);
    const HerdMemoStep step = recalled ? *recalled
                                       : WorkHerdStep(rule, day, days, herd, gForecast.crowding,
                                                      gForecast.cull[rule.herd], gForecast.mortality[rule.herd]);
    sums->Add(rule, step.deaths);
    if (sums->counting) gEcoForecast.produced[rule.series] += step.births;
    sums->Add(rule, step.slain);
    if (!recalled) Remember(memo, step);
    ++memo.next;
    return step.change;
}

int Convert(loc_eco* location, float* stock, int count, float meat, float hides) {
    if (!location) return 0;
    int taken = count;
    if (float(count) > *stock) {
        taken = num_TruncToInt(*stock);
        *stock = 0.0f;
    } else {
        *stock -= float(count);
    }
    location->stock12 += float(taken) * meat;
    location->stock8 += float(taken) * hides;
    return taken;
}

// The two seasonal yields with their window's value given: the land sum
// takes it once for all its units.
float ArableYieldIn(const unit_of_worked_land* unit, float window, int days) {
    return float(unit->yield) * float(unit->workers) / 30.0f * 0.05f * window * float(days);
}

float PastureSeasonYieldIn(const unit_of_worked_land* unit, float window, int days) {
    return float(unit->herd6) * float(unit->workers) * 0.5f / 900.0f * window * float(days);
}

}  // namespace

void eco_ZeroLandOutput() { std::memset(&gEcoLandOutput, 0, sizeof gEcoLandOutput); }

float eco_ArableYield(const unit_of_worked_land* unit, int day, int days) {
    return ArableYieldIn(unit, eco_HarvestWindow(day), days);
}

float eco_PastureDailyYield(const unit_of_worked_land* unit, int days) {
    return float(unit->herd5) * float(unit->workers) * 0.05f / 900.0f * float(days);
}

float eco_PastureSeasonYield(const unit_of_worked_land* unit, int offset, int days) {
    return PastureSeasonYieldIn(unit, eco_PastureWindow(CalendarDay(offset)), days);
}

float eco_PlainYield(const unit_of_worked_land* unit, int days) {
    return float(unit->workers) * 0.05f / 30.0f * float(days);
}

float eco_MineYield(const unit_of_worked_land* unit, int days) {
    return float(unit->value) * float(unit->workers) * 20.0f / 900.0f * float(days);
}

float eco_MineSecondYield(const unit_of_worked_land* unit, int days) {
    return float(unit->workers) / 900.0f * float(days);
}

float eco_QuarryYield(const unit_of_worked_land* unit, int days) { return eco_MineYield(unit, days); }

float eco_QuarrySecondYield(const unit_of_worked_land* unit, int days) {
    return eco_MineSecondYield(unit, days);
}

float eco_ForestYield(const unit_of_worked_land* unit, int days) { return eco_MineYield(unit, days); }

namespace {

// A unit's yields that follow no season, each added to its goods' sum.
// The forecast's fixed sums and a step's sums both come from here, so the
// two add the same terms in the same ring order.
void AddYearRoundYields(const unit_of_worked_land* unit, int days, float* out) {
    switch (unit->kind) {
    case LAND_PASTURE:
        out[GOODS_MILK] += eco_PastureDailyYield(unit, days);
        break;
    case LAND_MINE:
        out[GOODS_ORE] += eco_MineYield(unit, days);
        out[GOODS_MINE_SECOND] += eco_MineSecondYield(unit, days);
        break;
    case LAND_QUARRY:
        out[GOODS_STONE] += eco_QuarryYield(unit, days);
        out[GOODS_QUARRY_SECOND] += eco_QuarrySecondYield(unit, days);
        break;
    case LAND_FOREST:
        out[GOODS_TIMBER] += eco_ForestYield(unit, days);
        break;
    case LAND_PLAIN:
        out[GOODS_PLAIN_CROP] += eco_PlainYield(unit, days);
        break;
    default:
        break;
    }
}

}  // namespace

void eco_BeginProductionForecast(const loc_eco* location, int days) {
    gForecast.open = false;
    gForecast.arable.clear();
    gForecast.pasture.clear();
    if (!location || days <= 0) return;
    gForecast.open = true;
    gForecast.location = location;
    gForecast.days = days;
    const float n = float(days);
    gForecast.crowding = eco_HerdCrowding(location);
    for (int k = 0; k < kHerds; ++k) {
        gForecast.cull[k] = Cull(location, *kHerdRules[k], n);
        gForecast.mortality[k] = Mortality(gForecast.crowding, *kHerdRules[k]);
    }
    StartHerdMemos();
    // The sums of a step, with the two seasonal goods left out: each goods
    // is summed on its own in ring order, so the others come out as a
    // whole step's sum does.
    float* fixed = gForecast.fixed;
    std::fill(std::begin(gForecast.fixed), std::end(gForecast.fixed), 0.0f);
    const unit_of_worked_land* first = location->landRing;
    const unit_of_worked_land* unit = first;
    while (unit) {
        switch (unit->kind) {
        case LAND_ARABLE:
            gForecast.arable.push_back(float(unit->yield) * float(unit->workers) / 30.0f * 0.05f);
            break;
        case LAND_PASTURE:
            gForecast.pasture.push_back(float(unit->herd6) * float(unit->workers) * 0.5f / 900.0f);
            break;
        default:
            break;
        }
        AddYearRoundYields(unit, days, fixed);
        unit = unit->next;
        if (unit == first) break;
    }
}

void eco_EndProductionForecast() {
    gForecast.open = false;
    gForecast.location = nullptr;
}

void eco_ForecastLandOutput(const loc_eco* location, int day, int offset, int days) {
    if (!ForecastFor(location, days, ECO_MODE_FORECAST)) {
        eco_SumLandOutput(location, day, offset, days);
        return;
    }
    std::copy(std::begin(gForecast.fixed), std::end(gForecast.fixed), gEcoLandOutput.goods);
    // Out of its season a goods' every term is a zero, and a sum of zeros
    // from 0 is 0: only a step in season sums its units.
    const float n = float(days);
    if (const float harvest = eco_HarvestWindow(day); harvest != 0.0f)
        for (float yield : gForecast.arable) gEcoLandOutput.goods[GOODS_HARVEST] += yield * harvest * n;
    if (const float pasture = eco_PastureWindow(CalendarDay(offset)); pasture != 0.0f)
        for (float yield : gForecast.pasture) gEcoLandOutput.goods[GOODS_FLEECE] += yield * pasture * n;
}

void eco_SumLandOutput(const loc_eco* location, int day, int offset, int days) {
    eco_ZeroLandOutput();
    if (!location || !location->landRing) return;
    float* out = gEcoLandOutput.goods;
    // Every unit of a kind sees the same season this step.
    const float harvest = eco_HarvestWindow(day);
    const float pasture = eco_PastureWindow(CalendarDay(offset));
    const unit_of_worked_land* first = location->landRing;
    const unit_of_worked_land* unit = first;
    do {
        switch (unit->kind) {
        case LAND_ARABLE:
            out[GOODS_HARVEST] += ArableYieldIn(unit, harvest, days);
            break;
        case LAND_PASTURE:
            out[GOODS_FLEECE] += PastureSeasonYieldIn(unit, pasture, days);
            break;
        default:
            break;
        }
        AddYearRoundYields(unit, days, out);
        unit = unit->next;
    } while (unit && unit != first);
}

void eco_DailyLandProduction(loc_eco* location) {
    if (!location) return;
    eco_SumLandOutput(location, num_TruncToInt(gCalendar.dayOfYear), 0, 1);
    const float* out = gEcoLandOutput.goods;
    location->stock10 += out[GOODS_HARVEST];
    location->stock13 += out[GOODS_MILK];
    location->stock9 += out[GOODS_FLEECE];
    location->stock11 += out[GOODS_PLAIN_CROP];
    location->stock2 += out[GOODS_ORE];
    location->stock1 += out[GOODS_STONE];
    // The second yields too, as the forecast counts them: nothing else
    // makes goods 3 and 4, and stores and forecast must agree.
    location->stock3 += out[GOODS_MINE_SECOND];
    location->stock4 += out[GOODS_QUARRY_SECOND];
    location->stock0 += out[GOODS_TIMBER] - eco_FirewoodNeed(location, 0, 1);
}

float eco_FirewoodNeed(const loc_eco* location, int offset, int days) {
    if (!location) return 0.0f;
    const float perHead = 0.005f + Winter(CalendarDay(offset)) * 0.055f;
    return perHead * float(num_TruncToInt(location->population)) / 30.0f * float(days);
}

void eco_DailyHerds(loc_eco* location) {
    if (!location) return;
    const int day = num_TruncToInt(gCalendar.dayOfYear);
    location->stock5 += eco_HerdStep5(location, day, 1, location->stock5, 0);
    location->stock6 += eco_HerdStep6(location, day, 1, location->stock6, 0);
    location->stock7 += eco_HerdStep7(location, day, 1, location->stock7, 0);
}

float eco_HerdStep5(loc_eco* location, int day, int days, float herd, int mode) {
    return HerdStep(location, kHerd5, day, days, herd, mode);
}

float eco_HerdStep6(loc_eco* location, int day, int days, float herd, int mode) {
    return HerdStep(location, kHerd6, day, days, herd, mode);
}

float eco_HerdStep7(loc_eco* location, int day, int days, float herd, int mode) {
    return HerdStep(location, kHerd7, day, days, herd, mode);
}

void eco_ForecastHerds(loc_eco* location, int day, int days) {
    float* running = gEcoForecast.running;
    if (!ForecastFor(location, days, ECO_MODE_FORECAST)) {
        running[SERIES_HERD_A] += eco_HerdStep5(location, day, days, running[SERIES_HERD_A], ECO_MODE_FORECAST);
        running[SERIES_HERD_B] += eco_HerdStep6(location, day, days, running[SERIES_HERD_B], ECO_MODE_FORECAST);
        running[SERIES_HERD_C] += eco_HerdStep7(location, day, days, running[SERIES_HERD_C], ECO_MODE_FORECAST);
        return;
    }
    float* produced = gEcoForecast.produced;
    SlaughterSums sums = {running[SERIES_MEAT], produced[SERIES_MEAT], running[SERIES_HIDES],
                          produced[SERIES_HIDES], eco_ForecastCounting()};
    for (const HerdRule* rule : kHerdRules)
        running[rule->series] += ForecastHerdStep(*rule, day, days, running[rule->series], &sums);
    running[SERIES_MEAT] = sums.runningMeat;
    produced[SERIES_MEAT] = sums.producedMeat;
    running[SERIES_HIDES] = sums.runningHides;
    produced[SERIES_HIDES] = sums.producedHides;
}

float eco_HerdCrowding(const loc_eco* location) {
    return (1.0f + location->landInUse + location->pastureNeed) /
           (float(location->herdFarmers) * 1.75f * location->landEfficiency / 30.0f + 1.0f);
}

float eco_BirthWindow(int day) { return SeasonWindow(Seasons().birth, day); }
float eco_HarvestWindow(int day) { return SeasonWindow(Seasons().harvest, day); }
float eco_PastureWindow(int day) { return SeasonWindow(Seasons().pasture, day); }

float eco_WinterShare(int day) { return Winter(day); }

int eco_ConvertGoods5(loc_eco* location, int count) {
    return location ? Convert(location, &location->stock5, count, kHerd5.meatPerHead,
                              kHerd5.hidesPerHead)
                    : 0;
}

int eco_ConvertGoods6(loc_eco* location, int count) {
    return location ? Convert(location, &location->stock6, count, kHerd6.meatPerHead,
                              kHerd6.hidesPerHead)
                    : 0;
}

int eco_ConvertGoods7(loc_eco* location, int count) {
    return location ? 3 * Convert(location, &location->stock7, count, kHerd7.meatPerHead,
                                  kHerd7.hidesPerHead)
                    : 0;
}
