// strat_constants.cpp -- the tables behind the strategic constants.
#include "strategy/sim/strat_constants.h"

namespace {
// Holds the base price of each goods type, indexed by goods number, and works out what a building
// adds to a category.
const float kBasePrice[GOODS_COUNT] = {
    1,  3,  5,  8,  8,  30, 15, 50, 14, 10, 2,  2,   4,   2,   15,
    5,  30, 5,  10, 8,  12, 10, 20, 30, 40, 5,  10,  15,  20,  20,
    30, 50, 15, 30, 25, 10, 15, 20, 30, 50, 100, 200, 600, 500, 1000,
};
}  // namespace

const int kBuildingCategoryOrder[BCAT_COUNT] = {BCAT_16, BCAT_32, BCAT_64, BCAT_1,
                                                BCAT_4};

float goods_BasePrice(int goods) { return goods_IsValid(goods) ? kBasePrice[goods] : 0.0f; }

int bcat_Multiplier(int categoryFlag) {
    switch (categoryFlag) {
    case BCAT_1: return 2;
    case BCAT_4: return 10;
    case BCAT_16:
    case BCAT_32: return 4;
    default: return 0;
    }
}

// Category 64 must be caught first, as its multiplier is 0. With Capacity 5, category 4 gives 50
// and category 64 gives 1.
int bcat_Amount(int categoryFlag, int capacity) {
    if (categoryFlag == BCAT_64) return 1;
    return bcat_Multiplier(categoryFlag) * capacity;
}
