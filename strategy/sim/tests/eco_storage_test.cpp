// A location's storage: what its buildings take, what goes off, and the
// goods vector of a battle's plunder.
#include "strategy/sim/tests/world_fixture.h"

#include <cmath>

#include "strategy/sim/eco_storage.h"
#include "strategy/sim/loc_stock.h"

namespace {

constexpr int kBarn = 1;      // category 16, room 4 x 10
constexpr int kArmoury = 2;   // category 32, room 4 x 5
constexpr int kTreasury = 3;  // category 64
constexpr int kHouse = 4;     // category 1: no storage

class EcoStorage : public StratWorld {
protected:
    void SetUp() override {
        StratWorld::SetUp();
        struct { int type; uint8_t categories; int capacity; } types[] = {
            {kBarn, BCAT_16, 10}, {kArmoury, BCAT_32, 5}, {kTreasury, BCAT_64, 0}, {kHouse, BCAT_1, 7}};
        for (const auto& t : types) {
            gStrat.buildingTypes[t.type].categories = t.categories;
            gStrat.buildingTypes[t.type].capacity = t.capacity;
        }
        mLoc = AddLocation("Store");
        mLoc->money = 0;
    }

    // A finished building after the location's others in the ring.
    loc_building* Build(int type, int complete = 1) {
        loc_building* b = new loc_building(type, mLoc->buildingRing, 0);
        if (!mLoc->buildingRing) mLoc->buildingRing = b;
        b->complete = int16_t(complete);
        return b;
    }

    float& Stock(int goods) { return *loc_StockField(mLoc, goods); }

    loc_eco* mLoc = nullptr;
};

// The share of each goods type that an unstored day keeps: 0.5 to the
// goods' rate.
struct KeptCase {
    int goods;
    double rate;  // 0: never spoils
};
const KeptCase kKeptCases[] = {
    {17, 0.125}, {18, 0.125}, {19, 0.125}, {20, 0.125}, {14, 0.0625}, {12, 0.1}, {13, 0.1},
    {11, 0.1},   {10, 0.05},  {9, 1 / 30.0}, {8, 0.025}, {0, 1 / 60.0}, {2, 0.0125}, {1, 0.01},
    {21, 0.25},  {30, 0.25},  {41, 0.25},
    // Valuables, livestock and the siege engines never spoil.
    {3, 0}, {4, 0}, {15, 0}, {16, 0}, {5, 0}, {6, 0}, {7, 0}, {42, 0}, {43, 0}, {44, 0}};

TEST_F(EcoStorage, WithoutStorageEachGoodsKeepsItsDailyShare) {
    for (const KeptCase& c : kKeptCases) Stock(c.goods) = 1000.0f;
    mLoc->money = 5000.0f;
    const float lost = eco_StoreGoods(mLoc, 0);
    double expectedLost = 0;
    for (const KeptCase& c : kKeptCases) {
        const double kept = c.rate == 0 ? 1.0 : std::pow(0.5, c.rate);
        EXPECT_NEAR(Stock(c.goods), 1000.0 * kept, 1e-3) << "goods " << c.goods;
        expectedLost += 1000.0 * (1.0 - kept);
    }
    EXPECT_NEAR(lost, expectedLost, 1e-2);
    EXPECT_EQ(mLoc->money, 5000.0f);
    // Food about 91.7 per cent, equipment about 84.1.
    EXPECT_NEAR(Stock(17) / 1000.0f, 0.917, 5e-4);
    EXPECT_NEAR(Stock(21) / 1000.0f, 0.841, 5e-4);
    EXPECT_EQ(mLoc->foodTotal, Stock(17) + Stock(18) + Stock(19) + Stock(20));
}

TEST_F(EcoStorage, AFullBuildingPassesTheOverflowToTheNextOfItsCategory) {
    loc_building* first = Build(kBarn);
    loc_building* house = Build(kHouse);
    loc_building* second = Build(kBarn);
    loc_building* armoury = Build(kArmoury);
    Stock(17) = 50.0f;  // 40 fill the first barn, 10 go to the second
    Stock(18) = 45.0f;  // 30 fit in the second; 15 stay out
    Stock(21) = 12.5f;  // equipment only into the armoury
    const float lost = eco_StoreGoods(mLoc, 0);

    EXPECT_EQ(first->stored[17], 40);
    EXPECT_EQ(first->capacity, 0);
    EXPECT_EQ(first->stored[18], 0) << "a full building takes nothing more";
    EXPECT_EQ(second->stored[17], 10);
    EXPECT_EQ(second->stored[18], 30);
    EXPECT_EQ(second->capacity, 0);
    EXPECT_EQ(house->stored[17], 0);
    EXPECT_EQ(house->capacity, 14) << "not a store: its capacity is its own";
    EXPECT_EQ(armoury->stored[21], 12);
    EXPECT_EQ(armoury->capacity, 7);
    EXPECT_EQ(first->stored[21] + second->stored[21], 0);

    const float kept = float(std::pow(0.5, 0.125));
    EXPECT_EQ(Stock(17), 50.0f);
    EXPECT_NEAR(Stock(18), 30.0f + 15.0f * kept, 1e-4);
    EXPECT_EQ(Stock(21), 12.5f);
    EXPECT_NEAR(lost, 15.0f * (1.0f - kept), 1e-4);

    // The next day starts again from empty buildings.
    Stock(17) = 10.0f;
    Stock(18) = 0.0f;
    eco_StoreGoods(mLoc, 0);
    EXPECT_EQ(first->stored[17], 10);
    EXPECT_EQ(first->capacity, 30);
    EXPECT_EQ(second->stored[17], 0);
    EXPECT_EQ(second->capacity, 40);
}

TEST_F(EcoStorage, OnlyFinishedBuildingsStoreByTheModesOwnFlag) {
    loc_building* building = Build(kBarn, 0);
    building->forecastDone = 1;
    Stock(10) = 20.0f;
    eco_StoreGoods(mLoc, 0);
    EXPECT_EQ(building->stored[10], 0);
    EXPECT_LT(Stock(10), 20.0f);

    Stock(10) = 20.0f;
    EXPECT_EQ(eco_StoreGoods(mLoc, 1), 0.0f);
    EXPECT_EQ(building->stored[10], 20);
    EXPECT_EQ(Stock(10), 20.0f);
}

TEST_F(EcoStorage, ATreasuryTakesMoneyAndValuablesWithoutLimitAndItsWordsSaturate) {
    loc_building* barn = Build(kBarn);
    loc_building* treasury = Build(kTreasury);
    mLoc->money = 100000.0f;  // half of it is put away: beyond a 16-bit word
    Stock(4) = 12.7f;
    Stock(3) = 1000.0f;
    Stock(16) = 3.0f;
    Stock(15) = 2.0f;
    EXPECT_EQ(eco_StoreGoods(mLoc, 0), 0.0f);
    EXPECT_EQ(treasury->stored[STORAGE_SLOT_MONEY], INT16_MAX);
    EXPECT_EQ(treasury->stored[4], 12);
    EXPECT_EQ(treasury->stored[3], 1000);
    EXPECT_EQ(treasury->stored[16], 3);
    EXPECT_EQ(treasury->stored[15], 2);
    EXPECT_EQ(barn->capacity, 40) << "the valuables took no room in the barn";
    EXPECT_EQ(mLoc->money, 100000.0f);

    // An unfinished treasury stores nothing: the valuables go to the barn,
    // what does not fit stays out, and still nothing of them spoils.
    treasury->complete = 0;
    Stock(4) = 30.0f;
    Stock(3) = 30.0f;
    mLoc->money = 100.0f;
    EXPECT_EQ(eco_StoreGoods(mLoc, 0), 0.0f);
    EXPECT_EQ(treasury->stored[STORAGE_SLOT_MONEY], 0);
    EXPECT_EQ(barn->stored[4], 30);
    EXPECT_EQ(barn->stored[3], 10);
    EXPECT_EQ(barn->stored[STORAGE_SLOT_MONEY], 0);
    EXPECT_EQ(Stock(3), 30.0f);
    EXPECT_EQ(mLoc->money, 100.0f);
}

TEST_F(EcoStorage, ADebtOfTimberIsNotPutAwayAndMakesNoRoom) {
    loc_building* barn = Build(kBarn);
    Stock(0) = -50.0f;
    Stock(2) = 60.0f;  // after timber in the order: 40 fit
    eco_StoreGoods(mLoc, 0);
    EXPECT_EQ(barn->stored[0], 0);
    EXPECT_EQ(barn->stored[2], 40);
    EXPECT_EQ(barn->capacity, 0);
    EXPECT_EQ(Stock(0), -50.0f);
}

TEST_F(EcoStorage, TheIndexMapAndItsInverse) {
    const int slots[STORAGE_INDEX_COUNT] = {17, 18, 19, 20, 14, 12, 13, 11, 10, 9, 8, 0, 2, 1,
                                            4,  3,  16, 15, 42, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                                            30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41};
    for (int k = 0; k < STORAGE_INDEX_COUNT; ++k) {
        EXPECT_EQ(eco_StorageSlotGoods(k), slots[k]);
        EXPECT_EQ(eco_GoodsStorageSlot(slots[k]), k);
    }
    for (int k : {-1, 40, 1000}) EXPECT_EQ(eco_StorageSlotGoods(k), -1);
    for (int slot : {5, 6, 7, 43, 44, -1, 45}) EXPECT_EQ(eco_GoodsStorageSlot(slot), STORAGE_NO_INDEX);
}

TEST_F(EcoStorage, TheGoodsVectorAddsAndTakesAndStopsAtZero) {
    for (int g = 0; g < GOODS_COUNT; ++g) Stock(g) = 10.0f;
    mLoc->foodTotal = 40.0f;
    mLoc->money = 100.0f;
    int32_t v[GOODS_COUNT] = {};
    v[0] = 5;
    v[1] = 5;    // ignored
    v[7] = 5;    // ignored
    v[17] = 3;
    v[30] = 2;
    v[42] = 50;  // money
    v[44] = 9;   // ignored
    eco_ApplyGoodsVector(mLoc, v, 1);
    EXPECT_EQ(Stock(0), 15.0f);
    EXPECT_EQ(Stock(1), 10.0f);
    EXPECT_EQ(Stock(7), 10.0f);
    EXPECT_EQ(Stock(17), 13.0f);
    EXPECT_EQ(mLoc->foodTotal, 43.0f);
    EXPECT_EQ(Stock(30), 12.0f);
    EXPECT_EQ(mLoc->money, 150.0f);
    EXPECT_EQ(Stock(42), 10.0f);
    EXPECT_EQ(Stock(44), 10.0f);

    // Taking more than there is leaves 0, the food total too.
    int32_t take[GOODS_COUNT] = {};
    take[2] = 25;
    take[18] = 100;
    take[41] = INT32_MIN;  // taken: a vast amount added
    take[42] = 1000;
    eco_ApplyGoodsVector(mLoc, take, 0);
    EXPECT_EQ(Stock(2), 0.0f);
    EXPECT_EQ(Stock(18), 0.0f);
    EXPECT_EQ(mLoc->foodTotal, 0.0f);
    EXPECT_GT(Stock(41), 2e9f);
    EXPECT_EQ(mLoc->money, 0.0f);

    // A negative plunder added is a loss: it stops at 0 as well.
    int32_t negative[GOODS_COUNT] = {};
    negative[10] = -500;
    eco_ApplyGoodsVector(mLoc, negative, 1);
    EXPECT_EQ(Stock(10), 0.0f);
    eco_ApplyGoodsVector(nullptr, negative, 1);
}

}  // namespace
