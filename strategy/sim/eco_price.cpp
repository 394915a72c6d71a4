// eco_price.cpp -- the daily prices of a location, the market's random walk
// and the series tables the trade plans by.
#include "strategy/sim/eco_price.h"

#include <cmath>

#include "kernel/crand.h"
#include "kernel/numeric.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/start_tables.h"

namespace {

// Per trade series: its goods (the first of a group), the policy weights
// for the tax rate and the two clan values, and the people per unit.
struct SeriesRow {
    int goods;
    float taxRate, clanValueC, clanValueB;
    float peoplePerUnit;
};
constexpr SeriesRow kSeries[ECO_TRADE_SERIES] = {
    {10, 1.0f, 1.0f, 1.5f, 2.0f},     {12, 1.0f, 1.0f, 1.5f, 6.0f},
    {13, 1.0f, 1.0f, 1.5f, 4.0f},     {11, 1.0f, 1.0f, 1.5f, 6.0f},
    {8, 1.5f, 1.0f, 1.0f, 4.0f},      {9, 0.5f, 1.0f, 1.0f, 3.0f},
    {0, 1.5f, 1.0f, 1.5f, 3.0f},      {1, 1.5f, 1.0f, 1.0f, 2.0f},
    {2, 2.0f, 1.5f, 0.5f, 5.0f},      {5, 1.5f, 1.5f, 1.5f, 2.0f},
    {6, 0.5f, 1.5f, 1.5f, 1.0f},      {7, 1.5f, 1.5f, 0.25f, 40.0f},
    {17, 1.0f, 0.5f, 2.0f, 5.0f},     {14, 0.5f, 0.5f, 2.0f, 8.0f},
    {15, 0.25f, 2.0f, 0.5f, 30.0f},   {16, 0.25f, 2.0f, 0.5f, 50.0f},
    {4, 0.25f, 1.5f, 0.5f, 20.0f},    {3, 0.25f, 1.5f, 0.5f, 30.0f},
    {21, 2.0f, 1.0f, 0.25f, 10.0f},
};

// The series of goods 0 to 20 (17 to 20 all the food series).
constexpr int kGoodsSeries[GOODS_PRODUCED_COUNT] = {6, 7, 8, 17, 16, 9, 10, 11, 4, 5, 0,
                                                   3, 1, 2, 13, 14, 15, 12, 12, 12, 12};

// The four kinds of land a price is made from, with the share of the map's
// land that a unit of the kind stands for.
enum LandKind { kFarm = 0, kMine, kQuarry, kForest };
constexpr float kLandFactor[4] = {1.0f, 50.0f, 25.0f, 8.0f};

// How a goods' price is made, in the order of computation: later goods
// read the prices of earlier ones.
enum Formula {
    kLand,         // land(kind) x labour(kind) x s x factor
    kFleece,       // p(6) x 2 / 36 x s
    kMilk,         // p(5) x 20 / 60 x s
    kHides,        // p(5) x s
    kMeat,         // the herds' prices weighed by their stocks
    kFood17,
    kFood18,
    kFood19,
    kFood20,
    kClothing,
};
struct PriceRow {
    int goods;
    float perHead, base;  // scarcity k = pop x perHead + base
    Formula formula;
    int land;
    float factor;
};
constexpr PriceRow kPriceRows[] = {
    {5, 0.5f, 20.0f, kLand, kFarm, 30.0f},
    {6, 1.0f, 100.0f, kLand, kFarm, 15.0f},
    {7, 0.025f, 100.0f, kLand, kFarm, 50.0f},
    {10, 0.5f, 100.0f, kLand, kFarm, 1.0f},
    {2, 0.2f, 100.0f, kLand, kMine, 1.0f},
    {3, 1.0f / 30.0f, 50.0f, kLand, kMine, 1.0f},
    {1, 0.5f, 100.0f, kLand, kQuarry, 1.0f},
    {4, 0.05f, 40.0f, kLand, kQuarry, 1.0f},
    {0, 1.0f / 3.0f, 100.0f, kLand, kForest, 1.0f},
    {9, 1.0f / 3.0f, 100.0f, kFleece, 0, 1.0f},
    {13, 0.25f, 100.0f, kMilk, 0, 1.0f},
    {8, 0.25f, 100.0f, kHides, 0, 1.0f},
    {12, 1.0f / 6.0f, 100.0f, kMeat, 0, 1.0f},
    {17, 0.8f, 100.0f, kFood17, 0, 1.0f},
    {18, 0.8f, 100.0f, kFood18, 0, 1.0f},
    {19, 0.8f, 100.0f, kFood19, 0, 1.0f},
    {20, 0.8f, 100.0f, kFood20, 0, 1.0f},
    {14, 0.125f, 100.0f, kClothing, 0, 1.0f},
};
constexpr float kEquipmentPerHead = 0.1f;
constexpr float kEquipmentBase = 100.0f;
constexpr float kPi = 3.14159265f;

// How scarce a goods is: k / (k + stock).  A stock in debt (timber, the
// crafts' inputs) raises it above 1 and meets -k at the curve's pole, past
// which it would turn negative and the floor would sell the goods the
// location owes most at the lowest price.  The curve is kept while the
// stock leaves k at least one unit above nothing; a deeper debt is as
// scarce as that.
float ScarcityOf(float k, float stock) {
    const float room = k + stock;
    return k / (room < 1.0f ? 1.0f : room);
}

float Stock(const loc_eco* l, int goods) {
    const float* field = loc_StockField(l, goods);
    return field ? *field : 0.0f;
}

// A whole-map land count of 0 (a map without that land) counts as 1: the
// price then stands for a rare land, not a division by 0.
float MapCount(int32_t count) { return count > 0 ? float(count) : 1.0f; }

class Pricer {
public:
    explicit Pricer(loc_eco* l) : mL(l) {
        const loc_eco* current = gStrat.currentLocation ? gStrat.currentLocation : l;
        mPeople = l->population;
        const float r = mapView_WorkRadius(l);
        mArea = kPi * r * r;
        mIncome = l->incomeRate + 0.75f;
        mBake = 4.0f / (1.0f + current->bakerExp);
        mTailorExp = current->tailorExp;
        const territory_LandCounts* map = territory_LandCountsOf(0);
        const territory_LandCounts none{};
        if (!map) map = &none;
        const int16_t used[4] = {l->farmLand, l->mineLand, l->quarryLand, l->forestLand};
        const float mapCounts[4] = {MapCount(map->farmland), MapCount(map->mine), MapCount(map->quarry),
                                    MapCount(map->forest)};
        const float experience[4] = {l->farmerExp, l->minerExp, l->quarrymanExp, l->foresterExp};
        const float total = float(map->total);
        for (int k = 0; k < 4; ++k) {
            const float land = (float(used[k]) + 4.0f) * total / (mapCounts[k] * (mArea + 4.0f) * kLandFactor[k]);
            mLandLabour[k] = land * ((1.5f - experience[k]) * mIncome);
        }
    }

    void Run() {
        for (const PriceRow& row : kPriceRows) {
            float price = 0.0f;
            const float s = Scarcity(row);
            switch (row.formula) {
            case kLand: price = mLandLabour[row.land] * s * row.factor; break;
            case kFleece: price = P(6) * 2.0f / 36.0f * s; break;
            case kMilk: price = P(5) * 20.0f / 60.0f * s; break;
            case kHides: price = P(5) * s; break;
            case kMeat: {
                const float herds = Stock(mL, 5) + Stock(mL, 6) + Stock(mL, 7);
                // No herd at all leaves nothing to weigh: the meat keeps
                // the price it had.
                if (herds == 0.0f) continue;
                const float weighed =
                    0.25f * P(5) * Stock(mL, 5) + P(6) * Stock(mL, 6) + P(7) * Stock(mL, 7) / 3.0f;
                price = weighed / herds * s;
                break;
            }
            case kFood17: price = (0.3f * P(10) + mBake) * s; break;
            case kFood18: price = (0.1f * P(10) + 0.2f * P(12) + mBake) * s; break;
            case kFood19: price = (mBake + P(13)) * s; break;
            case kFood20: price = (0.1f * P(10) + 0.2f * P(11) + mBake) * s; break;
            case kClothing: price = (4.0f / (1.0f + mTailorExp) + 0.1f * P(8) + 0.4f * P(9)) * s; break;
            }
            Set(row.goods, price);
        }
        Set(GOODS_JEWELS_A, gStrat.marketPrices[1]);
        Set(GOODS_JEWELS_B, gStrat.marketPrices[0]);
        Equipment();
    }

private:
    float P(int goods) const { return mL->prices[goods].pending; }
    void Set(int goods, float price) { mL->prices[goods].pending = price < ECO_PRICE_MIN ? ECO_PRICE_MIN : price; }

    float Weighted(float scarcity, int series) const {
        return mL->periodicUpdate ? scarcity * eco_SeriesWeight(mL, series) : scarcity;
    }
    float Scarcity(const PriceRow& row) const {
        const float k = mPeople * row.perHead + row.base;
        return Weighted(ScarcityOf(k, Stock(mL, row.goods)), eco_GoodsSeries(row.goods));
    }

    void Equipment() {
        const float k = kEquipmentPerHead * mPeople + kEquipmentBase;
        float sum = 0.0f;
        for (int g = GOODS_EQUIPMENT_FIRST; g <= GOODS_EQUIPMENT_LAST; ++g) sum += ScarcityOf(k, Stock(mL, g));
        const float e = Weighted(sum / float(GOODS_EQUIPMENT_COUNT), ECO_SERIES_EQUIPMENT);
        const float armourerExp = mL->armourerExp;
        for (int t = 0; t < TROOP_TYPE_COUNT; ++t) {
            const loc_TroopType& type = gStartTables.troopTypes[t];
            const float work = float(type.work) * 4.0f / ((1.0f + armourerExp) * 30.0f);
            const float materials = float(type.goods2) * P(2) + float(type.goods0) * P(0) + float(type.goods8) * P(8);
            const float level = 1.0f + (float(type.valueB) - 5.0f * armourerExp) * 0.5f;
            Set(GOODS_EQUIPMENT_FIRST + t, (materials + work) * e * level);
        }
    }

    loc_eco* mL;
    float mPeople = 0.0f;
    float mArea = 0.0f;
    float mIncome = 0.0f;
    float mBake = 0.0f;
    float mTailorExp = 0.0f;
    float mLandLabour[4] = {};
};

}  // namespace

int eco_SeriesGoods(int series) {
    if (series < 0 || series >= ECO_TRADE_SERIES) return -1;
    return kSeries[series].goods;
}

int eco_GoodsSeries(int goods) {
    if (!goods_IsValid(goods)) return -1;
    if (goods >= GOODS_EQUIPMENT_FIRST) return ECO_SERIES_EQUIPMENT;
    return kGoodsSeries[goods];
}

float eco_SeriesWeight(const loc_eco* location, int series) {
    if (!location || series < 0 || series >= ECO_TRADE_SERIES) return 0.0f;
    const SeriesRow& r = kSeries[series];
    return 0.5f * (location->taxRate * r.taxRate + location->clanValueC * r.clanValueC +
                   location->clanValueB * r.clanValueB);
}

float eco_SeriesDemand(const loc_eco* location, int series) {
    if (!location || series < 0 || series >= ECO_TRADE_SERIES) return 0.0f;
    return location->population / kSeries[series].peoplePerUnit;
}

void eco_UpdatePrices(loc_eco* location) {
    if (!location) return;
    Pricer(location).Run();
}

void eco_CommitGoodsSettings(loc_eco* location) {
    if (!location) return;
    for (loc_Price& p : location->prices) p.current = p.pending;
}

void eco_MarketDrift() {
    const float x = float(crand_Next() % 256 - 128);
    float& drift = gStrat.marketDrift;
    drift = drift + x / (std::sqrt(std::fabs(drift)) + 1.0f);
    gStrat.marketPrices[0] = ECO_MARKET_FIRST_START + drift * 30.0f / 512.0f;
    gStrat.marketPrices[1] = ECO_MARKET_SECOND_START + drift * 5.0f / 512.0f;
}

void eco_ResetMarket() {
    gStrat.marketDrift = 0.0f;
    gStrat.marketPrices[0] = ECO_MARKET_FIRST_START;
    gStrat.marketPrices[1] = ECO_MARKET_SECOND_START;
    caravan_ResetRing();
}

float* eco_GoodsStockPointer(loc_eco* location, int goods) { return loc_StockField(location, goods); }
