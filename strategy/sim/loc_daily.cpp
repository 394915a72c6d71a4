// loc_daily.cpp -- the current location's day of work, and the small daily
// updates it is made of: money, housing, skills and land weights.
#include "strategy/sim/loc_daily.h"

#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/eco_crafts.h"
#include "strategy/sim/eco_population.h"
#include "strategy/sim/eco_price.h"
#include "strategy/sim/eco_production.h"
#include "strategy/sim/eco_storage.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/loc_water.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/start_tables.h"
#include "strategy/sim/strat_constants.h"

namespace {

loc_DayTally gTally;

// Each trade's workers beside the experience they earn.
struct Trade {
    int job;
    float loc_eco::*experience;
};
constexpr Trade kTrades[] = {
    {JOB_FARMERS, &loc_eco::farmerExp},     {JOB_MINERS, &loc_eco::minerExp},
    {JOB_QUARRYMEN, &loc_eco::quarrymanExp}, {JOB_FORESTERS, &loc_eco::foresterExp},
    {JOB_BUILDERS, &loc_eco::builderExp},    {JOB_TAILORS, &loc_eco::tailorExp},
    {JOB_BAKERS, &loc_eco::bakerExp},        {JOB_ARMOURERS, &loc_eco::armourerExp},
    {JOB_JEWELLERS, &loc_eco::jewellerExp},
};
constexpr float kLearningPerDay = 0.005f;
constexpr float kIncomeFactor = 0.1f;
// Open land weighs this much against a location's plain land, whatever the
// map holds.
constexpr float kPlainLandWeight = 4.0f;

}  // namespace

void loc_DailyWork() {
    loc_eco* l = gStrat.currentLocation;
    if (!l) return;
    // The founding, the news of a plague and the stores' buildings allocate.
    const CKernelPin pin(l);
    if (l->foundFlag) loc_FoundNewLocation(l);
    eco_DailyHerds(l);
    eco_DailyLandProduction(l);
    eco_DailyCraftsAndFood(l);
    eco_CapCraftJobs(l, 1);
    loc_TrainAgents(l);
    loc_UpdateHousingRatio(l);
    eco_DailyPopulation(l);
    if (l->autoTrade) eco_CommitGoodsSettings(l);
    loc_CollectIncome(l);
    l->spoilage = eco_StoreGoods(l, 0);
    loc_UpdateWaterOpening(l);
    eco_UpdatePrices(l);
    loc_RaiseSkills(l);
    loc_UpdateLandWeights(l);
}

void loc_UpdateLandWeights(loc_eco* location) {
    if (!location) return;
    const territory_LandCounts* map = territory_LandCountsOf(0);
    const territory_LandCounts none{};
    if (!map) map = &none;
    // Land counts are per 8000 cells of map; a map smaller than that still
    // counts its land once rather than dividing by nothing.
    int32_t s = gScreenLink.mapWidth * gScreenLink.mapHeight / LOC_LAND_WEIGHT_CELLS;
    if (s < 1) s = 1;
    const float cells = float(s);
    float w[LOC_LAND_WEIGHTS] = {
        float(map->farmland) / cells / float(location->farmLand + 1),
        float(map->mine) / cells / float(location->mineLand + 1),
        float(map->quarry) / cells / float(location->quarryLand + 1),
        float(map->forest) / cells / float(location->forestLand + 1),
        kPlainLandWeight / float(location->plainLand + 1),
    };
    float total = 0.0f;
    for (float v : w) total += v;
    for (int i = 0; i < LOC_LAND_WEIGHTS; ++i) location->landWeights[i] = w[i] / total;
    location->landWeightSum = total;
}

void loc_RaiseSkills(loc_eco* location) {
    if (!location) return;
    for (const Trade& t : kTrades) {
        float& e = location->*t.experience;
        e = e + (1.0f - e) * (float(location->jobs[t.job]) / location->population) * kLearningPerDay;
    }
}

void loc_CollectIncome(loc_eco* location) {
    if (!location) return;
    location->money = location->money + location->population * location->incomeRate * kIncomeFactor;
}

void loc_UpdateHousingRatio(loc_eco* location) {
    if (!location) return;
    // No one counted yet (a location's first day) or no one left (the last
    // person went to train as an agent): any housing at all covers them.
    float cover = location->populationShown > 0.0f
                      ? float(location->built1) / location->populationShown
                      : (location->built1 > 0 ? LOC_COVER1_MAX : 0.0f);
    if (cover > LOC_COVER1_MAX) cover = LOC_COVER1_MAX;
    location->cover1 = cover;
}

const loc_DayTally& loc_Tally() { return gTally; }
void loc_ResetTally() { gTally = loc_DayTally{}; }
void loc_TallyAgentTrained() { ++gTally.agentsTrained; }
void loc_TallyFounded(int founders) {
    ++gTally.locationsFounded;
    gTally.foundersSent += founders;
}

float loc_Worth(const loc_eco* location, const loc_eco* priceLocation) {
    if (!location || !priceLocation) return 0.0f;
    const auto price = [&](int goods) { return priceLocation->prices[goods].current; };
    float worth = 0.0f;
    for (int g = 0; g < GOODS_COUNT; ++g) worth += *loc_StockField(location, g) * price(g);
    worth += location->population * 10.0f;
    if (const loc_building* first = location->buildingRing) {
        const loc_building* b = first;
        do {
            // Strongholds are valued by their member buildings.
            if (const strat_BuildingType* type = strat_BuildingTypeOf(b->type))
                worth += float(type->timber) * price(0) + float(type->stone) * price(1) +
                         20.0f * float(type->duration);
            b = b->next;
        } while (b && b != first);
    }
    const int16_t land[LOC_LAND_WEIGHTS] = {location->farmLand, location->mineLand, location->quarryLand,
                                            location->forestLand, location->plainLand};
    for (int k = 0; k < LOC_LAND_WEIGHTS; ++k)
        worth += float(land[k]) * priceLocation->landWeights[k] * location->landWeightSum;
    return worth;
}
