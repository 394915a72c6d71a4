// eco_workforce.cpp -- the release of a managed location's workers into the
// pool and their hand-out, job by job, with the clan policy and the bakers'
// recipe that steer it.  The searches are in eco_workforce_search.cpp.
#include "strategy/sim/eco_workforce.h"

#include <algorithm>
#include <cstdlib>

#include "kernel/crand.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/eco_crafts.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/eco_horizon.h"
#include "strategy/sim/eco_land.h"
#include "strategy/sim/eco_production.h"
#include "strategy/sim/eco_workforce_seams.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/start_tables.h"

namespace {

constexpr int kPreferenceCount = 5;
// The armourers' products: 0 none, else troop type + 1.
constexpr int kLastProduct = TROOP_TYPE_COUNT;
// The second list's product that stands for a draw among the products 15
// and up (15 to 26, of which 25 and 26 are none).
constexpr int kDrawProduct = 3;

int16_t Narrow16(int v) { return num_Narrow<int16_t>(v); }

// The recipe and the bakers' and tailors' experience are the current
// location's, which every caller has made the location it allocates; with
// no current location, the location's own.
// The stores a bakeable recipe must hold: a month's food for the people.
constexpr int kRecipeMonth = 30;

loc_eco* FoodLocation(loc_eco* location) {
    return gStrat.currentLocation ? gStrat.currentLocation : location;
}

// The clan's preference lists come from the eight weapon codes of its data
// statement: the first list is codes 1 to 5, the second codes 4 to 8.  A
// list entry is a troop type; no clan gives no product.
int PreferredProduct(const loc_eco* location, int list, int index) {
    const clan_record* clan = clan_Get(location->clan);
    if (!clan || index < 0 || index >= kPreferenceCount) return 0;
    const int first = list == 0 ? 0 : 3;
    return clan->weapons[first + index] + 1;
}

// A product the troop type table knows; anything else counts as none, so
// that nothing indexes past the table or the equipment stores.
int KnownProduct(int product) { return product >= 1 && product <= kLastProduct ? product : 0; }

// The armourers cannot yet make a product whose troop type asks a higher
// level than their experience gives: the old product stays.
int LevelChecked(const loc_eco* location, int product, int old) {
    if (product == 0) return 0;
    const int level = num_TruncToInt(location->armourerExp * 6.0f);
    return gStartTables.troopTypes[product - 1].valueB > level ? old : product;
}

// A store summed into a whole number after each addition.
int32_t SumStocks(const loc_eco* location, int firstGoods, int lastGoods) {
    int32_t sum = 0;
    for (int goods = firstGoods; goods <= lastGoods; ++goods)
        sum = num_TruncToInt(float(sum) + *loc_StockField(location, goods));
    return sum;
}

// A craft's workers from the forecast's shortfall of what it makes, over a
// month and eased by the craft's experience.
int Shortfall(const loc_eco* location, int series, float experience) {
    const float need = eco_SeriesNeed(location, series);
    const float horizon = float(eco_ForecastHorizon());
    return num_TruncToInt((need - gEcoForecast.lowest[series]) * 30.0f / horizon /
                          (1.0f + experience));
}

// Bakers or tailors set to their shortfall when the pool can give it; true
// when they were (the forecast then is fresh).
bool AssignCraft(loc_eco* location, int job, int series, float experience) {
    const int wanted = Shortfall(location, series, experience);
    const int pool = gStrat.workerPool;
    if (location->jobLocks[job] != 0 || pool <= 0 || wanted <= 0 || wanted > pool) return false;
    eco_MoveWorkers(location, job, wanted - location->jobs[job]);
    eco_RefreshForWorkforce(location);
    return true;
}

}  // namespace

void eco_ResetScratch() {
    gEcoForecast = eco_Forecast{};
    gEcoLand = eco_LandAllocation{};
    gEcoLandOutput = eco_LandOutput{};
    for (int16_t& cap : gEcoJobCaps) cap = 0;
    gEcoBuilderCap = 0;
}

void eco_UpdateJobCaps(loc_eco* location) {
    if (!location) return;
    const CKernelPin pin(location);  // the worked land is made anew
    eco_ZeroLandJobCaps();
    eco_TakeWorkersToPlace(location);
    eco_TakeHerdNeeds(location);
    eco_AllocateWorkedLand(location);
    eco_CapJobCaps(num_TruncToInt(location->population));
}

void eco_TakeClanPolicy(loc_eco* location) {
    if (!location) return;
    loc_eco* l = location;
    l->landEfficiency = 0.3f * l->clanValueC + 0.7f;
    if (l->constructionDone == 0) l->builderShare = l->taxRate;
    if (l->clan == gStrat.currentClan) return;
    if (const clan_record* clan = clan_Get(l->clan)) {
        l->taxRate = clan->taxRate;
        l->clanValueC = clan->valueC;
        l->clanValueB = clan->valueB;
    }
    l->farmingOn = 1;
    l->quarryProduct = 1;
    l->forestryOn = 1;
    l->mineProduct = 1;
    l->tailorsOn = 1;
    eco_ChooseArmourerProduct(l);
}

void eco_ChooseArmourerProduct(loc_eco* location) {
    if (!location) return;
    loc_eco* l = location;
    if (!(float(crand_Next()) < l->taxRate * 30000.0f)) {
        l->armourerItem = 0;
        return;
    }
    const int old = l->armourerItem;
    const int a = crand_Next();
    const int b = crand_Next();
    const int c = crand_Next();
    // Three draws averaged lean toward the middle, so r leans toward 0 and
    // the lists' first entries.
    const int r = std::abs(16384 - (a + b + c) / 3);
    int product = 0;

    const int q = crand_Next();
    // Wide: a large stock of weapons must not wrap the comparison round.
    if (int64_t(q) * eco_SumEquipmentStockA(l) > 3 * int64_t(eco_SumEquipmentStockB(l))) {
        product = PreferredProduct(l, 1, r / 4096);
        if (product == kDrawProduct) product = crand_Next() / 2731 + 15;
        product = LevelChecked(l, KnownProduct(product), old);
    }
    if (product == 0) product = LevelChecked(l, KnownProduct(PreferredProduct(l, 0, r / 3277)), old);
    if (product == 0) product = LevelChecked(l, crand_Next() * 24 / 32768 + 1, old);
    l->armourerItem = Narrow16(product);
}

void eco_ReleaseWorkers(loc_eco* location) {
    if (!location) return;
    loc_eco* l = location;
    gStrat.workerPool = l->jobs[JOB_IDLE];
    l->jobs[JOB_IDLE] = 0;
    static constexpr int kOrder[] = {JOB_FARMERS,   JOB_MINERS,    JOB_QUARRYMEN,
                                     JOB_FORESTERS, JOB_BAKERS,    JOB_ARMOURERS,
                                     JOB_JEWELLERS, JOB_TAILORS,   JOB_BUILDERS};
    for (int job : kOrder) {
        if (l->jobLocks[job] != 0) continue;
        gStrat.workerPool = Narrow16(gStrat.workerPool + l->jobs[job]);
        l->jobs[job] = 0;
    }
}

void eco_AllocateFood(loc_eco* location) {
    if (!location) return;
    const CKernelPin pin(location);
    eco_ChooseBakerRecipe(FoodLocation(location));
    // The farmers' fill or search has nearly always just forecast the
    // location as it stands.
    if (!eco_AssignFoodJobs(location)) eco_RefreshForWorkforce(location);
}

void eco_ChooseBakerRecipe(loc_eco* location) {
    if (!location) return;
    loc_eco* l = location;
    const float recipeNeed = eco_SeriesNeed(l, SERIES_FOOD) * l->dietImbalance;
    const float stocks[ECO_RECIPE_COUNT] = {l->stock17, l->stock18, l->stock19, l->stock20};
    // No food short of the need: the bakers keep their recipe, whatever it
    // can bake.  The first food is taken on the need alone, the others
    // below 10000 as well.
    bool anyShort = false;
    for (int recipe = 1; recipe <= ECO_RECIPE_COUNT; ++recipe)
        anyShort = anyShort || (stocks[recipe - 1] < recipeNeed && (recipe == 1 || stocks[recipe - 1] < 10000.0f));
    if (!anyShort) return;
    // The scarcest food is often scarce because its inputs are gone: a recipe
    // without them keeps no baker busy, and the people starved beside a store
    // of meat or grain.  A recipe counts as bakeable when its inputs make a
    // month's food for the people; while one is, only those are chosen by the
    // scarcest food, and when none is, the one that makes the most.
    const float month = eco_FoodNeed(l, kRecipeMonth);
    bool bakeable[ECO_RECIPE_COUNT];
    bool anyBakeable = false;
    int best = 0;
    float most = 0.0f;
    for (int recipe = 1; recipe <= ECO_RECIPE_COUNT; ++recipe) {
        const float food = eco_RecipeFoodInStores(l, recipe);
        bakeable[recipe - 1] = food > 0.0f && food >= month;
        anyBakeable = anyBakeable || bakeable[recipe - 1];
        if (food > most) {
            most = food;
            best = recipe;
        }
    }
    const int old = l->bakerRecipe;
    float lowest = 10000.0f;
    for (int recipe = 1; recipe <= ECO_RECIPE_COUNT; ++recipe) {
        if (anyBakeable && !bakeable[recipe - 1]) continue;
        const float stock = stocks[recipe - 1];
        // The first food is taken on the need alone; the others must also be
        // scarcer than the one taken so far (or than 10000).
        if (stock < recipeNeed && (recipe == 1 || stock < lowest)) {
            l->bakerRecipe = Narrow16(recipe);
            lowest = stock;
        }
    }
    const int chosen = l->bakerRecipe;
    const bool chosenBakeable = chosen >= 1 && chosen <= ECO_RECIPE_COUNT && bakeable[chosen - 1];
    if (best > 0 && !chosenBakeable) l->bakerRecipe = Narrow16(best);
    if (l->bakerRecipe != old) eco_SetRationFactors(l);
}

bool eco_AssignFoodJobs(loc_eco* location) {
    if (!location) return false;
    const CKernelPin pin(location);
    gStrat.locationChanged = 0;
    const loc_eco* experienced = FoodLocation(location);
    const float bakerExp = experienced->bakerExp;
    const float tailorExp = experienced->tailorExp;
    // A step that did nothing leaves the forecast as fresh as it found it.
    bool fresh = AssignCraft(location, JOB_BAKERS, SERIES_FOOD, bakerExp);
    fresh = AssignCraft(location, JOB_TAILORS, SERIES_CLOTHING, tailorExp) || fresh;
    fresh = eco_FillFarmers(location) || fresh;
    fresh = eco_SearchFarmers(location) || fresh;
    return fresh;
}

bool eco_FillFarmers(loc_eco* location) {
    if (!location) return false;
    loc_eco* l = location;
    if (l->jobLocks[JOB_FARMERS] != 0 || gStrat.workerPool <= 0) return false;
    const CKernelPin pin(l);
    const int filled = std::min<int>(gStrat.workerPool, gEcoJobCaps[JOBCAP_FARMERS]);
    eco_MoveWorkers(l, JOB_FARMERS, filled - l->jobs[JOB_FARMERS]);
    eco_RecomputeForWorkforce(l);
    if (l->jobs[JOB_FARMERS] > l->herdFarmers)
        eco_MoveWorkers(l, JOB_FARMERS, l->herdFarmers - l->jobs[JOB_FARMERS]);
    else
        gStrat.shortOfFarmers = 1;
    eco_RecomputeForWorkforce(l);
    return true;
}

bool eco_AssignArmourers(loc_eco* location, bool forecastFresh) {
    if (!location) return false;
    loc_eco* l = location;
    if (l->jobLocks[JOB_ARMOURERS] != 0 || gStrat.workerPool <= 0 || l->armourerItem == 0)
        return forecastFresh;
    const int n = num_TruncToInt(l->population * 0.08f * l->taxRate);
    const int armourers = n <= gStrat.workerPool ? n : gStrat.workerPool;
    const int moved = armourers - l->jobs[JOB_ARMOURERS];
    if (moved == 0 && forecastFresh) return true;
    eco_MoveWorkers(l, JOB_ARMOURERS, moved);
    eco_RefreshForWorkforce(l);
    return true;
}

bool eco_AssignBuilders(loc_eco* location, bool forecastFresh) {
    if (!location) return false;
    loc_eco* l = location;
    if (l->jobLocks[JOB_BUILDERS] != 0 || gStrat.workerPool <= 0) return forecastFresh;
    int n = 0;
    if (l->buildingsUnfinished != 0 || l->partsUnfinished != 0) {
        n = l->strongholdUnderway != 0
                ? num_TruncToInt(l->population * 0.05f * l->taxRate)
                : num_TruncToInt((l->clanValueC + l->clanValueB) * l->population * 0.05f);
    }
    if (n > gStrat.workerPool) n = gStrat.workerPool;
    // Most locations have nothing unfinished most days: no one moves.
    if (n == 0 && forecastFresh) return true;
    eco_MoveWorkers(l, JOB_BUILDERS, n);
    eco_RefreshForWorkforce(l);
    return true;
}

int32_t eco_SumEquipmentStockA(const loc_eco* location) {
    return location ? SumStocks(location, GOODS_WEAPON_FIRST, GOODS_WEAPON_LAST) : 0;
}

int32_t eco_SumEquipmentStockB(const loc_eco* location) {
    return location ? SumStocks(location, GOODS_SHIELD_TARGE, GOODS_ARMOUR_PLATE) : 0;
}
