// Prices of a location and the market's random walk: a price worked by
// hand, scarcity, the clan policy's weight, the floor of 1, the goods that
// follow the market, the meat of a location without herds and a map
// without some land.
#include <cmath>

#include "kernel/crand.h"
#include "strategy/sim/eco_price.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/start_tables.h"
#include "strategy/sim/tests/world_fixture.h"

namespace {

class EcoPrice : public StratWorld {
protected:
    void SetUp() override {
        StratWorld::SetUp();
        gStartTables = strat_StartTables{};
        loc_InitTroopTypes();
        // A map whose land makes round numbers: farmland 100 of 1000, and
        // so much of the other land that its goods cost next to nothing.
        territory_LandCounts& map = gStartTables.landCounts[0];
        map = territory_LandCounts{100, 1000000, 1000000, 1000000, 0, 1000};
        eco_ResetMarket();
    }
    void TearDown() override { gStartTables = strat_StartTables{}; }

    // 36 people work a radius of 2.8; income and farming experience give a
    // labour factor of 1.
    loc_eco* Village() {
        loc_eco* l = AddLocation("Village", 1, 10, 10, 36.0f);
        l->incomeRate = 0.25f;
        l->farmerExp = 0.5f;
        l->farmLand = 6;
        l->periodicUpdate = 0;
        for (int g = 0; g < GOODS_COUNT; ++g) *loc_StockField(l, g) = 0.0f;
        return l;
    }
    static float Price(const loc_eco* l, int goods) { return l->prices[goods].pending; }
};

TEST(EcoSeries, GoodsAndSeriesAreEachOthersInverse) {
    for (int s = 0; s < ECO_TRADE_SERIES; ++s) EXPECT_EQ(eco_GoodsSeries(eco_SeriesGoods(s)), s) << s;
    for (int g = GOODS_FOOD_1; g <= GOODS_FOOD_4; ++g) EXPECT_EQ(eco_GoodsSeries(g), ECO_SERIES_FOOD);
    for (int g = GOODS_EQUIPMENT_FIRST; g <= GOODS_EQUIPMENT_LAST; ++g) EXPECT_EQ(eco_GoodsSeries(g), 18);
    EXPECT_EQ(eco_GoodsSeries(45), -1);
    EXPECT_EQ(eco_SeriesGoods(19), -1);
}

TEST_F(EcoPrice, WeightAndDemandComeFromThePolicyAndThePeople) {
    loc_eco* l = AddLocation("A", 1, 0, 0, 120.0f);
    l->taxRate = 0.5f;
    l->clanValueC = 0.3f;
    l->clanValueB = 0.2f;
    // Series 8 weighs the tax rate 2, value C 1.5 and value B 0.5.
    EXPECT_FLOAT_EQ(eco_SeriesWeight(l, 8), 0.5f * (1.0f + 0.45f + 0.1f));
    EXPECT_FLOAT_EQ(eco_SeriesDemand(l, 11), 3.0f);  // one unit of goods 7 serves 40
    EXPECT_FLOAT_EQ(eco_SeriesDemand(l, 0), 60.0f);
    EXPECT_EQ(eco_SeriesWeight(l, 19), 0.0f);
}

TEST_F(EcoPrice, HarvestPriceWorkedByHandHalvesWhenTheStockMeetsItsScale) {
    loc_eco* l = Village();
    // land = (6 + 4) x 1000 / (100 x (pi 2.8^2 + 4)) = 3.49283; labour 1;
    // scarcity k / (k + stock) with k = 36 x 0.5 + 100 = 118.
    *loc_StockField(l, GOODS_HARVEST) = 118.0f;
    eco_UpdatePrices(l);
    EXPECT_NEAR(Price(l, GOODS_HARVEST), 1.74641f, 1e-4f);
    // Goods 5 from the same land, scarcity 1 (k = 38, none in stock), x 30.
    EXPECT_NEAR(Price(l, GOODS_HERD_A), 104.785f, 1e-2f);
    *loc_StockField(l, GOODS_HARVEST) = 0.0f;
    eco_UpdatePrices(l);
    EXPECT_NEAR(Price(l, GOODS_HARVEST), 3.49283f, 1e-4f);
}

TEST_F(EcoPrice, ManagedLocationsWeighScarcityByTheirPolicy) {
    loc_eco* l = Village();
    l->taxRate = l->clanValueC = l->clanValueB = 1.0f;  // weight of series 0: 1.75
    eco_UpdatePrices(l);
    const float unweighted = Price(l, GOODS_HARVEST);
    l->periodicUpdate = 1;
    eco_UpdatePrices(l);
    EXPECT_NEAR(Price(l, GOODS_HARVEST), unweighted * 1.75f, 1e-4f);
}

TEST_F(EcoPrice, NoPriceFallsBelowOneAndEquipmentFollowsItsMaterials) {
    loc_eco* l = Village();
    *loc_StockField(l, GOODS_HARVEST) = 1e7f;
    eco_UpdatePrices(l);
    EXPECT_EQ(Price(l, GOODS_HARVEST), 1.0f);
    // Ore costs next to nothing here, so the floor: troop type 0's item is
    // (1 ore + 4 work x 4 / 30) x the scarcity 1 x (1 + (1 - 0) x 0.5).
    EXPECT_EQ(Price(l, GOODS_ORE), 1.0f);
    EXPECT_NEAR(Price(l, GOODS_EQUIPMENT_FIRST), (1.0f + 16.0f / 30.0f) * 1.5f, 1e-5f);
    for (int g = 0; g < GOODS_COUNT; ++g) EXPECT_GE(Price(l, g), 1.0f) << g;
}

// Timber runs into debt when the builders use more than the foresters cut.
// The scarcity k / (k + stock) rises with the debt and has its pole at -k;
// the curve holds until the stock leaves one unit of k, and a deeper debt
// prices as that last point: never infinite, never negative (a negative
// scarcity, floored to 1, sold the goods most owed at the lowest price).
TEST_F(EcoPrice, TimberInDebtStaysOnTheCurveUpToItsPoleAndNeverPastIt) {
    loc_eco* l = Village();
    gStartTables.landCounts[0].forest = 10;  // timber worth more than the floor
    l->foresterExp = 0.5f;
    const float k = 36.0f * (1.0f / 3.0f) + 100.0f;  // 112
    eco_UpdatePrices(l);
    const float plain = Price(l, GOODS_TIMBER);  // scarcity 1
    ASSERT_GT(plain, 1.5f);
    struct Case {
        const char* what;
        float stock;
        float scarcity;
    } cases[] = {
        {"half k owed", -0.5f * k, 2.0f},
        {"one unit above the pole", 1.0f - k, k},
        {"half a unit above the pole", 0.5f - k, k},
        {"the pole", -k, k},
        {"just past the pole", -k - 0.5f, k},
        {"twice k owed", -2.0f * k, k},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *loc_StockField(l, GOODS_TIMBER) = c.stock;
        eco_UpdatePrices(l);
        EXPECT_NEAR(Price(l, GOODS_TIMBER), plain * c.scarcity, plain * c.scarcity * 1e-5f);
        for (int g = 0; g < GOODS_COUNT; ++g) {
            EXPECT_TRUE(std::isfinite(Price(l, g))) << "goods " << g;
            EXPECT_GE(Price(l, g), 1.0f) << "goods " << g;
        }
    }
}

TEST_F(EcoPrice, JewelsFollowTheMarketWhateverTheStock) {
    loc_eco* l = Village();
    crand_Seed(1);  // first draw 16838: x = 198 - 128 = 70
    eco_MarketDrift();
    EXPECT_FLOAT_EQ(gStrat.marketDrift, 70.0f);
    EXPECT_FLOAT_EQ(gStrat.marketPrices[0], 30.0f + 70.0f * 30.0f / 512.0f);
    EXPECT_FLOAT_EQ(gStrat.marketPrices[1], 5.0f + 70.0f * 5.0f / 512.0f);
    for (float stock : {0.0f, 5000.0f}) {
        *loc_StockField(l, GOODS_JEWELS_A) = *loc_StockField(l, GOODS_JEWELS_B) = stock;
        eco_UpdatePrices(l);
        EXPECT_EQ(Price(l, GOODS_JEWELS_A), gStrat.marketPrices[1]);
        EXPECT_EQ(Price(l, GOODS_JEWELS_B), gStrat.marketPrices[0]);
    }
    // The walk slows as it strays: the next draw (5758, x = -2) moves it by
    // -2 / (sqrt 70 + 1).
    eco_MarketDrift();
    EXPECT_NEAR(gStrat.marketDrift, 70.0f - 2.0f / (std::sqrt(70.0f) + 1.0f), 1e-4f);
    eco_ResetMarket();
    EXPECT_EQ(gStrat.marketDrift, 0.0f);
    EXPECT_EQ(gStrat.marketPrices[0], 30.0f);
    EXPECT_EQ(gStrat.marketPrices[1], 5.0f);
}

TEST_F(EcoPrice, MeatKeepsItsPriceWithoutHerds) {
    loc_eco* l = Village();
    l->prices[GOODS_MEAT].pending = 77.0f;
    eco_UpdatePrices(l);
    EXPECT_EQ(Price(l, GOODS_MEAT), 77.0f);
    *loc_StockField(l, GOODS_HERD_B) = 10.0f;  // one herd: its own price, times scarcity
    eco_UpdatePrices(l);
    EXPECT_TRUE(std::isfinite(Price(l, GOODS_MEAT)));
    EXPECT_NE(Price(l, GOODS_MEAT), 77.0f);
}

TEST_F(EcoPrice, AMapWithoutALandKindPricesItAsIfItHadOne) {
    loc_eco* l = Village();
    gStartTables.landCounts[0].farmland = 1;
    eco_UpdatePrices(l);
    const float one = Price(l, GOODS_HARVEST);
    gStartTables.landCounts[0].farmland = 0;
    eco_UpdatePrices(l);
    EXPECT_EQ(Price(l, GOODS_HARVEST), one);
    EXPECT_TRUE(std::isfinite(one));
}

TEST_F(EcoPrice, CommittingPostsTheComputedPrices) {
    loc_eco* l = Village();
    eco_UpdatePrices(l);
    for (int g = 0; g < GOODS_COUNT; ++g) l->prices[g].current = -1.0f;
    eco_CommitGoodsSettings(l);
    for (int g = 0; g < GOODS_COUNT; ++g) EXPECT_EQ(l->prices[g].current, l->prices[g].pending) << g;
    EXPECT_EQ(eco_GoodsStockPointer(l, 44), &l->equipment[23]);
    EXPECT_EQ(eco_GoodsStockPointer(l, 45), nullptr);
}

}  // namespace
