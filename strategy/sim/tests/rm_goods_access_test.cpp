// Reading and adding a location's stock by goods type: the truncation, the
// 16-bit amount and the record's own order of the stores.
#include "strategy/sim/tests/world_fixture.h"

#include "strategy/sim/loc_stock.h"
#include "strategy/sim/rm_goods_access.h"

using GoodsAccess = StratWorld;

TEST_F(GoodsAccess, NumbersOutsideTheGoodsTypesReadZeroAndChangeNothing) {
    loc_eco* l = AddLocation("A");
    for (int g = 0; g < GOODS_COUNT; ++g) *loc_StockField(l, g) = 50.0f;
    for (int bad : {-1, 45, 100, 32767, -32768}) {
        EXPECT_EQ(rm_GetLocationGoods(l, bad), 0) << bad;
        EXPECT_EQ(rm_AddLocationGoods(l, bad, 9), l) << bad;
    }
    for (int g = 0; g < GOODS_COUNT; ++g) EXPECT_EQ(*loc_StockField(l, g), 50.0f) << g;
    EXPECT_EQ(rm_GetLocationGoods(nullptr, 3), 0);
    EXPECT_EQ(rm_AddLocationGoods(nullptr, 3, 9), nullptr);
}

TEST_F(GoodsAccess, OnlyTheLowSixteenBitsOfTypeAndAmountCount) {
    loc_eco* l = AddLocation("A");
    struct Case {
        int goods;
        int32_t amount;
        float after;
    } cases[] = {
        {21, 40000, -25536.0f},    // 40,000 wraps to a negative amount
        {22, 65536 + 7, 7.0f},     // the high half is dropped
        {65536 + 23, 5, 5.0f},     // so is a goods number's
        {24, -32768, -32768.0f},
    };
    for (const Case& c : cases) {
        rm_AddLocationGoods(l, c.goods, c.amount);
        EXPECT_EQ(*loc_StockField(l, c.goods & 0xFFFF), c.after) << c.goods;
    }
}

TEST_F(GoodsAccess, ReadsTruncateTowardZeroAndStocksMayGoNegative) {
    loc_eco* l = AddLocation("A");
    l->stock9 = 3.7f;
    EXPECT_EQ(rm_GetLocationGoods(l, 9), 3);
    rm_AddLocationGoods(l, 9, -5);
    EXPECT_FLOAT_EQ(l->stock9, -1.3f);
    EXPECT_EQ(rm_GetLocationGoods(l, 9), -1);
    l->stock4 = -0.5f;
    EXPECT_EQ(rm_GetLocationGoods(l, 4), 0);
    l->equipment[5] = 12.9f;
    EXPECT_EQ(rm_GetLocationGoods(l, 26), 12);
}

TEST_F(GoodsAccess, EachTypeReachesItsOwnFieldEvenWhereTheRecordSwapsThem) {
    loc_eco* l = AddLocation("A");
    // In the record 13 lies just before 11.
    EXPECT_EQ(&l->stock11, &l->stock13 + 1);
    rm_AddLocationGoods(l, 11, 30);
    EXPECT_EQ(l->stock11, 30.0f);
    EXPECT_EQ(l->stock13, 0.0f);
    EXPECT_EQ(rm_GetLocationGoods(l, 13), 0);
    rm_AddLocationGoods(l, 13, 4);
    EXPECT_EQ(rm_GetLocationGoods(l, 11), 30);
    EXPECT_EQ(rm_GetLocationGoods(l, 13), 4);
    // Every type round trip, each into a field no other type uses.
    for (int g = 0; g < GOODS_COUNT; ++g) *loc_StockField(l, g) = 0.0f;
    for (int g = 0; g < GOODS_COUNT; ++g) rm_AddLocationGoods(l, g, 100 + g);
    for (int g = 0; g < GOODS_COUNT; ++g) EXPECT_EQ(rm_GetLocationGoods(l, g), 100 + g) << g;
}
