// eco_crafts.cpp -- the four crafts, eating and dressing.
#include "strategy/sim/eco_crafts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "kernel/numeric.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/eco_construction.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/eco_land.h"
#include "strategy/sim/eco_production.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/start_tables.h"

int16_t gEcoBuilderCap;

namespace {

// Inputs per unit of food, for goods 10, 12, 13, 11.
constexpr float kRecipeFactors[ECO_RECIPE_COUNT][LOC_RECIPES] = {
    {0.3f, 0.0f, 0.0f, 0.0f},
    {0.1f, 0.2f, 0.0f, 0.0f},
    {0.0f, 0.0f, 1.0f, 0.0f},
    {0.1f, 0.0f, 0.0f, 0.2f},
};
// The recipe inputs as goods and as forecast series, in factor order.
constexpr int kRecipeGoods[LOC_RECIPES] = {GOODS_HARVEST, GOODS_MEAT, GOODS_MILK,
                                           GOODS_PLAIN_CROP};
constexpr int kRecipeSeries[LOC_RECIPES] = {SERIES_HARVEST, SERIES_MEAT, SERIES_MILK,
                                            SERIES_PLAIN_CROP};

// Hides and fleece per unit of clothing.
constexpr float kTailorsPerUnit[2] = {0.1f, 0.4f};

bool HasRecipe(const loc_eco* l) { return l->bakerRecipe >= 1 && l->bakerRecipe <= 4; }

const loc_TroopType* ArmourersItem(const loc_eco* l) {
    const int type = l->armourerItem - 1;
    if (type < 0 || type >= TROOP_TYPE_COUNT) return nullptr;
    return &gStartTables.troopTypes[type];
}

// A cap from a real count of workers: 0 below 1 (and for NaN), at most the max.
int CapCount(float workers, int most) {
    if (!(workers > 0.0f)) return 0;
    if (workers >= float(most)) return most;
    return num_TruncToInt(workers);
}

// The fewest periods any input lasts: x / (days x per unit) over the inputs
// used; infinity when none is used.
float Periods(const float* stocks, const float* perUnit, int count, int days) {
    float least = INFINITY;
    for (int i = 0; i < count; ++i) {
        if (!(perUnit[i] > 0.0f)) continue;
        least = std::min(least, std::max(stocks[i], 0.0f) / (float(days) * perUnit[i]));
    }
    return least;
}

// A forecast step limits the bakers and the tailors to what the running
// stores support, and nearly always the stores support them all.  The
// supported count is a chain of rounded operations each of which never
// falls as an input store grows (a division by a positive amount, the
// smaller of two, a product and a division by positive amounts, the cap):
// there is a least store of each input from which the count reaches the
// workers.  Those floors are found once for the workers and amounts (a
// halving over the floats, which order as their bits when not negative),
// and a step whose running stores are all at or above them keeps its
// workers without working the count out; any other step (a store below
// its floor, or NaN) works it out as before.  A floor is found only once a
// set of workers and amounts has come round for kFloorAfter steps: the
// short forecasts of the other locations would not repay the halving.
constexpr int kFloorAfter = 64;

// The least non-negative float at which a test that never turns false as
// its argument grows holds; it must hold at infinity.
template <class Holds>
float LeastHolding(Holds holds) {
    uint32_t lo = 0, hi = std::bit_cast<uint32_t>(INFINITY);
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (holds(std::bit_cast<float>(mid)))
            hi = mid;
        else
            lo = mid + 1;
    }
    return std::bit_cast<float>(hi);
}

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// The floors of one craft, for the workers, days, amounts per unit and the
// count's divisor (count = periods x 30 / divisor) they were found for.
struct SupportFloor {
    int workers = 0;
    int days = 0;
    int count = 0;
    float divisor = 0.0f;
    float perUnit[LOC_RECIPES] = {};
    int seen = 0;         // steps since these came round
    bool found = false;   // least[] is filled in
    bool usable = false;  // every test held at infinity
    float least[LOC_RECIPES] = {};
};
SupportFloor gBakersFloor;
SupportFloor gTailorsFloor;

void FindFloors(SupportFloor& f) {
    f.found = true;
    f.usable = false;
    const float workers = float(f.workers);
    const float divisor = f.divisor;
    // The least periods that give the workers: CapCount(x) reaches them
    // exactly when x does (they are a whole number below the cap).
    auto enough = [&](float m) { return m * 30.0f / divisor >= workers; };
    if (!enough(INFINITY)) return;
    const float periods = LeastHolding(enough);
    for (int i = 0; i < f.count; ++i) {
        if (!(f.perUnit[i] > 0.0f)) continue;
        const float per = float(f.days) * f.perUnit[i];
        auto lasts = [&](float stock) { return std::max(stock, 0.0f) / per >= periods; };
        if (!lasts(INFINITY)) return;
        f.least[i] = LeastHolding(lasts);
    }
    f.usable = true;
}

// Whether the stores surely support the workers: when true, the craft's
// supported count is at least the workers.
bool SurelySupported(SupportFloor& f, int workers, const float* stocks, const float* perUnit,
                     int count, int days, float divisor) {
    if (workers < 1 || workers > ECO_CRAFT_CAP_MAX) return false;
    bool same = f.workers == workers && f.days == days && f.count == count && SameBits(f.divisor, divisor);
    for (int i = 0; i < count; ++i) same = same && SameBits(f.perUnit[i], perUnit[i]);
    if (!same) {
        f = SupportFloor{};
        f.workers = workers;
        f.days = days;
        f.count = count;
        f.divisor = divisor;
        std::copy(perUnit, perUnit + count, f.perUnit);
    }
    if (!f.found) {
        if (++f.seen < kFloorAfter) return false;
        FindFloors(f);
    }
    if (!f.usable) return false;
    for (int i = 0; i < count; ++i)
        if (perUnit[i] > 0.0f && !(stocks[i] >= f.least[i])) return false;
    return true;
}

int16_t Cap16(int value) { return num_Narrow<int16_t>(value); }

// Lowers the craft to its cap; the surplus goes idle.
void LowerToCap(loc_eco* l, int job, int cap) {
    if (l->jobs[job] <= cap) return;
    const int surplus = l->jobs[job] - cap;
    l->jobs[job] = Cap16(cap);
    l->jobs[JOB_IDLE] = Cap16(l->jobs[JOB_IDLE] + surplus);
}

bool Forecasting(int mode) { return mode != ECO_MODE_DAY; }

// A goods store of the day's work, or the forecast's running value.
void Use(loc_eco* l, int mode, int goods, float amount) {
    if (Forecasting(mode)) {
        eco_ForecastUse(eco_SeriesOfGoods(goods), amount);
        return;
    }
    switch (goods) {
    case GOODS_TIMBER: l->stock0 -= amount; break;
    case GOODS_STONE: l->stock1 -= amount; break;
    case GOODS_ORE: l->stock2 -= amount; break;
    case GOODS_MINE_SECOND: l->stock3 -= amount; break;
    case GOODS_QUARRY_SECOND: l->stock4 -= amount; break;
    case GOODS_HIDES: l->stock8 -= amount; break;
    case GOODS_FLEECE: l->stock9 -= amount; break;
    case GOODS_HARVEST: l->stock10 -= amount; break;
    case GOODS_PLAIN_CROP: l->stock11 -= amount; break;
    case GOODS_MEAT: l->stock12 -= amount; break;
    case GOODS_MILK: l->stock13 -= amount; break;
    default: break;
    }
}

float Running(int series) { return gEcoForecast.running[series]; }

}  // namespace

int eco_RecipeFood(int recipe) { return recipe >= 1 && recipe <= 4 ? GOODS_FOOD_1 - 1 + recipe : -1; }

void eco_SetRationFactors(loc_eco* location) {
    if (!location || !HasRecipe(location)) return;
    std::copy(kRecipeFactors[location->bakerRecipe - 1],
              kRecipeFactors[location->bakerRecipe - 1] + LOC_RECIPES, location->recipeFactors);
}

int eco_BakersSupported(const loc_eco* location, float goods10, float goods12, float goods13,
                        float goods11, int days) {
    if (!location || !HasRecipe(location)) return 0;
    const float stocks[LOC_RECIPES] = {goods10, goods12, goods13, goods11};
    const float m = Periods(stocks, location->recipeFactors, LOC_RECIPES, days);
    return CapCount(m * 30.0f / (location->bakerExp + 1.0f), ECO_CRAFT_CAP_MAX);
}

float eco_RecipeFoodInStores(const loc_eco* location, int recipe) {
    if (!location || recipe < 1 || recipe > ECO_RECIPE_COUNT) return 0.0f;
    const float stocks[LOC_RECIPES] = {location->stock10, location->stock12, location->stock13,
                                       location->stock11};
    return Periods(stocks, kRecipeFactors[recipe - 1], LOC_RECIPES, 1);
}

int eco_ArmourersSupported(const loc_eco* location, float goods2, float goods0, float goods8,
                           int days) {
    const loc_TroopType* item = location ? ArmourersItem(location) : nullptr;
    if (!item) return 0;
    const float stocks[3] = {goods2, goods0, goods8};
    const float amounts[3] = {float(item->goods2), float(item->goods0), float(item->goods8)};
    const float m = Periods(stocks, amounts, 3, days);
    return CapCount(float(item->work) * m / (0.25f + 0.5f * location->armourerExp),
                    ECO_CRAFT_CAP_MAX);
}

int eco_TailorsSupported(const loc_eco* location, float goods8, float goods9, int days) {
    if (!location || location->tailorsOn == 0) return 0;
    const float stocks[2] = {goods8, goods9};
    const float m = Periods(stocks, kTailorsPerUnit, 2, days);
    return CapCount(m * 30.0f / (location->tailorExp + 1.0f), ECO_CRAFT_CAP_MAX);
}

int eco_JewellersSupported(const loc_eco* location, int product, float goods4, float goods3,
                           int days) {
    if (!location || location->jewellerProduct == 0) return 0;
    if (product == 1) {
        const float perUnit = 0.25f;
        const float m = Periods(&goods3, &perUnit, 1, days);
        return CapCount(m * 30.0f / (4.0f * location->jewellerExp + 4.0f), ECO_CRAFT_CAP_MAX);
    }
    if (product == 2) {
        const float stocks[2] = {goods4, goods3};
        const float perUnit[2] = {5.0f, 1.0f};
        const float m = Periods(stocks, perUnit, 2, days);
        return CapCount(m * 30.0f / (location->bakerExp + 1.0f), ECO_CRAFT_CAP_MAX);
    }
    return 0;
}

void eco_CapCraftJobs(loc_eco* location, int days) {
    if (!location) return;
    loc_eco* l = location;
    gEcoJobCaps[JOBCAP_BAKERS] =
        Cap16(eco_BakersSupported(l, l->stock10, l->stock12, l->stock13, l->stock11, days));
    gEcoJobCaps[JOBCAP_JEWELLERS] =
        Cap16(eco_JewellersSupported(l, l->jewellerProduct, l->stock4, l->stock3, days));
    gEcoJobCaps[JOBCAP_TAILORS] = Cap16(eco_TailorsSupported(l, l->stock8, l->stock9, days));
    gEcoJobCaps[JOBCAP_ARMOURERS] =
        Cap16(eco_ArmourersSupported(l, l->stock2, l->stock0, l->stock8, days));
    gEcoBuilderCap = Cap16(eco_BuildersSupported(l, l->stock0, l->stock1, ECO_MODE_DAY, 1));
    LowerToCap(l, JOB_BAKERS, gEcoJobCaps[JOBCAP_BAKERS]);
    LowerToCap(l, JOB_JEWELLERS, gEcoJobCaps[JOBCAP_JEWELLERS]);
    LowerToCap(l, JOB_TAILORS, gEcoJobCaps[JOBCAP_TAILORS]);
    LowerToCap(l, JOB_ARMOURERS, gEcoJobCaps[JOBCAP_ARMOURERS]);
    LowerToCap(l, JOB_BUILDERS, gEcoBuilderCap);
}

float eco_BakersWork(loc_eco* location, int mode, int days) {
    if (!location || !HasRecipe(location)) return 0.0f;
    loc_eco* l = location;
    int workers = l->jobs[JOB_BAKERS];
    if (Forecasting(mode)) {
        const float stocks[LOC_RECIPES] = {Running(SERIES_HARVEST), Running(SERIES_MEAT),
                                           Running(SERIES_MILK), Running(SERIES_PLAIN_CROP)};
        if (!SurelySupported(gBakersFloor, workers, stocks, l->recipeFactors, LOC_RECIPES, days,
                             l->bakerExp + 1.0f))
            workers = std::min(workers, eco_BakersSupported(l, stocks[0], stocks[1], stocks[2],
                                                            stocks[3], days));
    }
    const float made = (l->bakerExp + 1.0f) * float(workers) / 30.0f * float(days);
    for (int i = 0; i < LOC_RECIPES; ++i) {
        const float used = made * l->recipeFactors[i];
        if (Forecasting(mode))
            eco_ForecastUse(kRecipeSeries[i], used);
        else
            Use(l, mode, kRecipeGoods[i], used);
    }
    if (Forecasting(mode)) {
        eco_ForecastMake(SERIES_FOOD, made);
    } else {
        switch (eco_RecipeFood(l->bakerRecipe)) {
        case GOODS_FOOD_1: l->stock17 += made; break;
        case GOODS_FOOD_2: l->stock18 += made; break;
        case GOODS_FOOD_3: l->stock19 += made; break;
        default: l->stock20 += made; break;
        }
        l->foodTotal += made;
    }
    return made;
}

float eco_TailorsWork(loc_eco* location, int mode, int days) {
    if (!location) return 0.0f;
    loc_eco* l = location;
    int workers = l->jobs[JOB_TAILORS];
    if (Forecasting(mode)) {
        const float stocks[2] = {Running(SERIES_HIDES), Running(SERIES_FLEECE)};
        if (l->tailorsOn == 0 || !SurelySupported(gTailorsFloor, workers, stocks, kTailorsPerUnit,
                                                  2, days, l->tailorExp + 1.0f))
            workers = std::min(workers, eco_TailorsSupported(l, stocks[0], stocks[1], days));
    }
    const float made = (l->tailorExp + 1.0f) * float(workers) / 30.0f * float(days);
    Use(l, mode, GOODS_HIDES, 0.1f * made);
    Use(l, mode, GOODS_FLEECE, 0.4f * made);
    return made;
}

float eco_ArmourersWork(loc_eco* location, int mode, int days) {
    const loc_TroopType* item = location ? ArmourersItem(location) : nullptr;
    if (!item || item->work <= 0) return 0.0f;
    loc_eco* l = location;
    int workers = l->jobs[JOB_ARMOURERS];
    if (Forecasting(mode))
        workers = std::min(workers, eco_ArmourersSupported(l, Running(SERIES_ORE),
                                                           Running(SERIES_TIMBER),
                                                           Running(SERIES_HIDES), days));
    const float made =
        float(workers) * (0.5f * l->armourerExp + 0.25f) / float(item->work) * float(days);
    Use(l, mode, GOODS_ORE, made * float(item->goods2));
    Use(l, mode, GOODS_TIMBER, made * float(item->goods0));
    Use(l, mode, GOODS_HIDES, made * float(item->goods8));
    if (Forecasting(mode))
        eco_ForecastMake(SERIES_EQUIPMENT, made);
    else
        l->equipment[l->armourerItem - 1] += made;
    return made;
}

float eco_JewellersWork(loc_eco* location, int mode, int days) {
    if (!location) return 0.0f;
    loc_eco* l = location;
    const int product = l->jewellerProduct;
    if (product != 1 && product != 2) return 0.0f;
    int workers = l->jobs[JOB_JEWELLERS];
    if (Forecasting(mode))
        workers = std::min(workers, eco_JewellersSupported(l, product,
                                                           Running(SERIES_QUARRY_SECOND),
                                                           Running(SERIES_MINE_SECOND), days));
    if (product == 1) {
        const float made = float(workers) * (4.0f * l->jewellerExp + 4.0f) / 30.0f * float(days);
        Use(l, mode, GOODS_MINE_SECOND, 0.25f * made);
        if (Forecasting(mode))
            eco_ForecastMake(SERIES_JEWELS_A, made);
        else
            l->stock15 += made;
        return made;
    }
    const float made = (l->bakerExp + 1.0f) * float(workers) / 30.0f * float(days);
    Use(l, mode, GOODS_QUARRY_SECOND, 5.0f * made);
    Use(l, mode, GOODS_MINE_SECOND, made);
    if (Forecasting(mode))
        eco_ForecastMake(SERIES_JEWELS_B, made);
    else
        l->stock16 += made;
    return made;
}

void eco_DailyCraftsAndFood(loc_eco* location) {
    if (!location) return;
    loc_eco* l = location;
    l->stock14 += eco_TailorsWork(l, ECO_MODE_DAY, 1);

    const float worn = eco_ClothingWear(l, 0, 1);
    if (l->stock14 >= worn) {
        l->clothing = 1.0f;
        l->stock14 -= worn;
    } else {
        l->clothing = l->stock14 / worn;
        l->stock14 = 0.0f;
    }

    if (HasRecipe(l)) eco_BakersWork(l, ECO_MODE_DAY, 1);

    const float need = eco_FoodNeed(l, 1);
    const int people = num_TruncToInt(l->population);
    if (l->foodTotal < need) {
        if (l->condition != COND_PLAGUE) l->condition = COND_STARVING;
        const float had = l->foodTotal;
        l->dietImbalance = eco_EatFood(l, had);
        l->stock17 = l->stock18 = l->stock19 = l->stock20 = 0.0f;
        l->foodTotal = 0.0f;
        // Nobody left eats nothing rather than a ration divided by 0.
        l->rationReceived = people > 0 ? had * 365.0f / float(people) : 0.0f;
    } else {
        if (l->condition == COND_STARVING) l->condition = COND_NORMAL;
        l->dietImbalance = eco_EatFood(l, need);
        l->rationReceived = l->rationSize;
    }

    if (l->armourerItem != 0) eco_ArmourersWork(l, ECO_MODE_DAY, 1);
    if (l->jewellerProduct != 0) eco_JewellersWork(l, ECO_MODE_DAY, 1);
    eco_ConstructionStep(l, ECO_MODE_DAY, 1);
}

float eco_EatFood(loc_eco* location, float amount) {
    if (!location) return 0.0f;
    float* stores[4] = {&location->stock17, &location->stock19, &location->stock20,
                        &location->stock18};
    float taken[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float rest = amount;
    for (int k = 1; k <= 4; ++k) {
        float& store = *stores[k - 1];
        const float ask = rest / float(5 - k);
        const float give = store < ask ? store : ask;
        store -= give;
        taken[k - 1] = give;
        rest -= give;
    }
    location->foodTotal =
        location->stock17 + location->stock18 + location->stock19 + location->stock20;
    if (!(amount > 0.0f)) return 0.0f;
    const float even = amount / 4.0f;
    if (!(even > 0.0f)) return 0.0f;  // an amount too small to share out
    float spread = 0.0f;
    for (float e : taken) spread += std::fabs(e - even);
    // At most 1 (one store gave everything); rounding must not carry it past.
    return std::min(spread / (even * 6.0f), 1.0f);
}

float eco_ClothingWear(const loc_eco* location, int offset, int days) {
    if (!location) return 0.0f;
    const int d = num_TruncToInt(float(offset) + gCalendar.dayOfYear);
    const float season = eco_WinterShare(d);
    return (0.04f + season * 0.04f) * float(num_TruncToInt(location->population)) / 30.0f *
           float(days);
}

float eco_FoodNeed(const loc_eco* location, int days) {
    if (!location) return 0.0f;
    return float(num_TruncToInt(location->population)) * location->rationSize / 365.0f *
           float(days);
}
