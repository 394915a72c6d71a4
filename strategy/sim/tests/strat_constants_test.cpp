// The named numbers of the strategic economy.
#include <gtest/gtest.h>

#include "strategy/sim/sim_state.h"
#include "strategy/sim/strat_constants.h"

// Pins the economy's lookups at the edges of their ranges, where a number outside the table must
// give a neutral answer: price 0, goods -1, amount 0 or a null building type. The building-type
// case resets the state first because it writes into gStrat; the others only call lookups.
TEST(StratConstants, BasePricesByGoodsAndNothingOutsideTheTypes) {
    struct Case { int goods; float price; } cases[] = {
        {GOODS_TIMBER, 1},   {GOODS_STONE, 3},       {GOODS_HERD_C, 50},   {GOODS_HARVEST, 2},
        {GOODS_FOOD_4, 12},  {GOODS_EQUIPMENT_FIRST, 10}, {GOODS_ARMOUR_PLATE, 200},
        {GOODS_RAM, 600},    {GOODS_SIEGE_TOWER, 500}, {GOODS_CATAPULT, 1000},
        {-1, 0},             {GOODS_COUNT, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(goods_BasePrice(c.goods), c.price) << c.goods;
    float sum = 0;
    for (int g = 0; g < GOODS_COUNT; ++g) sum += goods_BasePrice(g);
    EXPECT_EQ(sum, 3084.0f);  // the whole table, so that no entry slips
}

TEST(StratConstants, EquipmentGoodsOfTroopTypesAndSiegeEnginesShareTheLastThree) {
    EXPECT_EQ(goods_OfTroopType(0), 21);
    EXPECT_EQ(goods_OfTroopType(15), GOODS_SHIELD_TARGE);
    EXPECT_EQ(goods_OfTroopType(21), GOODS_RAM);
    EXPECT_EQ(goods_OfTroopType(30), GOODS_RAM);
    EXPECT_EQ(goods_OfTroopType(31), GOODS_SIEGE_TOWER);
    EXPECT_EQ(goods_OfTroopType(23), goods_OfTroopType(32));
    // 24 and 29 are the ends of the gap between the troop types and the siege engines, which take
    // 30 to 32.
    for (int bad : {-1, 24, 29, 33}) EXPECT_EQ(goods_OfTroopType(bad), -1) << bad;
    EXPECT_TRUE(goods_IsProduced(20));
    EXPECT_FALSE(goods_IsProduced(21));
    EXPECT_FALSE(goods_IsValid(45));
}

TEST(StratConstants, CategoryAmountsFollowTheMultipliers) {
    struct Case { int flag; int capacity; int amount; } cases[] = {
        {BCAT_1, 7, 14}, {BCAT_4, 7, 70}, {BCAT_16, 7, 28}, {BCAT_32, 7, 28},
        {BCAT_64, 7, 1}, {2, 7, 0},       {0, 7, 0},        {128, 7, 0},
    };
    // Capacity 7 is multiplied by 2, 10 or 4 according to the category, but BCAT_64 gives 1, and a
    // flag without a category gives 0.
    for (const Case& c : cases) EXPECT_EQ(bcat_Amount(c.flag, c.capacity), c.amount) << c.flag;
    EXPECT_EQ(kBuildingCategoryOrder[BCAT_COUNT - 1], BCAT_4);
}

TEST(StratConstants, BuildingTypeNumbersFromDataAreChecked) {
    strat_ResetState();
    gStrat.buildingTypes[81].capacity = 5;
    EXPECT_EQ(strat_BuildingTypeOf(81)->capacity, 5);
    // 0 is refused although it could index the table, and 82 is the first number past the last
    // type, 81.
    for (int bad : {0, -1, 82, 1000, 32767}) EXPECT_EQ(strat_BuildingTypeOf(bad), nullptr) << bad;
}
