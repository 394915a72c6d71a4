// Goods type to store field, and the sums over the stores.
#include "strategy/sim/tests/world_fixture.h"

#include <set>

#include "strategy/sim/loc_stock.h"

using LocStock = StratWorld;

// The set keeps each address once, so its size shows that no two types share a field. Reading 100
// + g back by field name catches a type mapped to the wrong store.
TEST_F(LocStock, EveryGoodsTypeHasItsOwnFieldAndReadsBack) {
    loc_eco* l = AddLocation("A");
    std::set<const float*> fields;
    for (int g = 0; g < GOODS_COUNT; ++g) {
        float* f = loc_StockField(l, g);
        ASSERT_NE(f, nullptr) << g;
        fields.insert(f);
        *f = 100.0f + g;
    }
    EXPECT_EQ(fields.size(), size_t(GOODS_COUNT));
    // The record's own order differs from the type order.
    const float named[GOODS_PRODUCED_COUNT] = {
        l->stock0,  l->stock1,  l->stock2,  l->stock3,  l->stock4,  l->stock5,  l->stock6,
        l->stock7,  l->stock8,  l->stock9,  l->stock10, l->stock11, l->stock12, l->stock13,
        l->stock14, l->stock15, l->stock16, l->stock17, l->stock18, l->stock19, l->stock20};
    for (int g = 0; g < GOODS_PRODUCED_COUNT; ++g) {
        EXPECT_EQ(named[g], 100.0f + g) << g;
        EXPECT_EQ(loc_GetStock(l, g), 100 + g) << g;
    }
    // Equipment index t is goods type 21 + t, hence 100 + 21 + t. loc_GetStock gives 0 for it
    // although the field is filled.
    for (int t = 0; t < GOODS_EQUIPMENT_COUNT; ++t) {
        EXPECT_EQ(l->equipment[t], 121.0f + t) << t;
        EXPECT_EQ(loc_GetStock(l, 21 + t), 0) << "only produced goods read here";
    }
    EXPECT_EQ(l->foodTotal, 0.0f);  // the food total sits between the stores
}

TEST_F(LocStock, NumbersOutsideTheTypesAreRefusedNotRead) {
    loc_eco* l = AddLocation("A");
    for (int bad : {-1, int(GOODS_COUNT), 32767, -32768}) {
        EXPECT_EQ(loc_StockField(l, bad), nullptr) << bad;
        EXPECT_EQ(loc_GetStock(l, bad), 0) << bad;
        // These two writes return nothing to check; the zero totals at the end show that they
        // reached neither the bulk nor the equipment stores.
        loc_SetStock(l, bad, 7);
        rm_AddLocationGoods(l, bad, 7);
    }
    loc_SetStock(l, GOODS_EQUIPMENT_FIRST, 7);  // equipment is not set this way
    EXPECT_EQ(l->equipment[0], 0.0f);
    // A null location follows the same rule: null field, zero read, ignored write.
    EXPECT_EQ(loc_StockField(static_cast<loc_eco*>(nullptr), 3), nullptr);
    EXPECT_EQ(loc_GetStock(nullptr, 3), 0);
    loc_SetStock(nullptr, 3, 1);
    EXPECT_EQ(loc_TotalBulkStock(l) + loc_TotalEquipmentStock(l), 0);
}

TEST_F(LocStock, ReadsTruncateTowardZeroAndSetStoresSixteenBits) {
    loc_eco* l = AddLocation("A");
    l->stock7 = 7.9f;
    l->stock12 = -2.5f;
    EXPECT_EQ(loc_GetStock(l, 7), 7);
    // Rounding down would give -3 here.
    EXPECT_EQ(loc_GetStock(l, 12), -2);
    loc_SetStock(l, 9, -300);
    EXPECT_EQ(l->stock9, -300.0f);
    // Type 44 is equipment index 23. Adding does reach equipment, which loc_SetStock refuses.
    rm_AddLocationGoods(l, GOODS_CATAPULT, -4);  // no clamping
    EXPECT_EQ(l->equipment[23], -4.0f);
}

TEST_F(LocStock, SumsTakeTheirOwnGoodsOnly) {
    loc_eco* l = AddLocation("A");
    for (int g = 0; g < GOODS_COUNT; ++g) *loc_StockField(l, g) = float(1 << (g % 16)) + 0.25f;
    // bulk: 0, 1, 2, 8..14, 17..20
    int bulk = 0;
    for (int g : {0, 1, 2, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20}) bulk += 1 << (g % 16);
    // 14 x 0.25 = 3.5 leaves 3 only when the stores are summed before the fraction is dropped;
    // truncating each one first would lose it all.
    EXPECT_EQ(loc_TotalBulkStock(l), bulk + 3);  // fourteen quarters
    int equipment = 0;
    for (int g = 21; g <= 44; ++g) equipment += 1 << (g % 16);
    EXPECT_EQ(loc_TotalEquipmentStock(l), equipment + 6);
    l->money = 10.5f;
    // Types 3, 4, 15 and 16 hold 8, 16, 32768 and 1, each plus a quarter. With money at 10.5 the
    // fractions make 1.5, of which 1 survives.
    EXPECT_EQ(loc_TotalValuables(l), 8 + 16 + (1 << 15) + 1 + 10 + 1);
}

TEST_F(LocStock, TaxableSurplus) {
    struct Case { float money, population, taxRate; int surplus; } cases[] = {
        {500, 100, 0.5f, 150},   // (500 - 200) x 0.5
        {150, 100, 0.5f, -50},   // a shortfall comes back untaxed
        {150.5f, 100, 0.5f, -49},
        {200, 100, 0.9f, 0},
    };
    // A population of 100 sets the threshold at 200. 150.5 - 200 = -49.5 is cut toward zero to
    // -49, and money equal to the threshold gives 0.
    loc_eco* l = AddLocation("A");
    for (const Case& c : cases) {
        l->money = c.money;
        l->population = c.population;
        l->taxRate = c.taxRate;
        EXPECT_EQ(loc_TaxableSurplus(l), c.surplus) << c.money;
    }
    // Produced goods count up from 2170, so type 20 gives 2190; the numbers tried on either side
    // of that range both give 86.
    EXPECT_EQ(loc_GoodsTextId(0), 2170);
    EXPECT_EQ(loc_GoodsTextId(20), 2190);
    EXPECT_EQ(loc_GoodsTextId(21), 86);
    EXPECT_EQ(loc_GoodsTextId(-1), 86);
}
