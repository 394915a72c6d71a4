// loc_stock.cpp -- goods type to store field, and the sums over the stores.
#include "strategy/sim/loc_stock.h"

#include "kernel/numeric.h"

namespace {
// The produced goods in type order; the equipment goods are one array.
float loc_eco::*const kProducedField[GOODS_PRODUCED_COUNT] = {
    &loc_eco::stock0,  &loc_eco::stock1,  &loc_eco::stock2,  &loc_eco::stock3,  &loc_eco::stock4,
    &loc_eco::stock5,  &loc_eco::stock6,  &loc_eco::stock7,  &loc_eco::stock8,  &loc_eco::stock9,
    &loc_eco::stock10, &loc_eco::stock11, &loc_eco::stock12, &loc_eco::stock13, &loc_eco::stock14,
    &loc_eco::stock15, &loc_eco::stock16, &loc_eco::stock17, &loc_eco::stock18, &loc_eco::stock19,
    &loc_eco::stock20,
};

// Produced types 5, 6 and 7 are in neither list, so no total here includes them.
const int kBulkGoods[] = {0, 1, 2, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20};
const int kValuableGoods[] = {3, 4, 15, 16};

// A missing location or store counts as 0, which lets the totals add up without checks of their
// own.
float Stock(const loc_eco* location, int goods) {
    const float* field = loc_StockField(location, goods);
    return field ? *field : 0.0f;
}
}  // namespace

float* loc_StockField(loc_eco* location, int goods) {
    if (!location || !goods_IsValid(goods)) return nullptr;
    if (goods < GOODS_PRODUCED_COUNT) return &(location->*kProducedField[goods]);
    // Types 21 to 44 land on equipment[0] to equipment[23]; this holds only while the equipment
    // types follow straight after the produced ones.
    return &location->equipment[goods - GOODS_EQUIPMENT_FIRST];
}

const float* loc_StockField(const loc_eco* location, int goods) {
    // The cast is only for sharing the lookup, which writes nothing; the caller gets a const
    // pointer back.
    return loc_StockField(const_cast<loc_eco*>(location), goods);
}

int loc_GetStock(const loc_eco* location, int goods) {
    // Equipment types do have a store, but they are refused here and read as 0.
    if (!goods_IsProduced(goods)) return 0;
    const float* field = loc_StockField(location, goods);
    return field ? num_TruncToInt(*field) : 0;
}

void loc_SetStock(loc_eco* location, int goods, int16_t amount) {
    if (!goods_IsProduced(goods)) return;
    if (float* field = loc_StockField(location, goods)) *field = amount;
}

int loc_GoodsTextId(int goods) { return goods_IsProduced(goods) ? 2170 + goods : 86; }

int loc_TotalBulkStock(const loc_eco* location) {
    float sum = 0.0f;
    for (int g : kBulkGoods) sum += Stock(location, g);
    // Truncated once, after the adding: two stores of 0.6 count as 1, not 0.
    return num_TruncToInt(sum);
}

int loc_TotalEquipmentStock(const loc_eco* location) {
    float sum = 0.0f;
    for (int g = GOODS_EQUIPMENT_FIRST; g <= GOODS_EQUIPMENT_LAST; ++g) sum += Stock(location, g);
    return num_TruncToInt(sum);
}

int loc_TotalValuables(const loc_eco* location) {
    // Stock copes with a null location, but the money below is read directly.
    if (!location) return 0;
    float sum = 0.0f;
    for (int g : kValuableGoods) sum += Stock(location, g);
    return num_TruncToInt(sum + location->money);
}

int loc_TaxableSurplus(const loc_eco* location) {
    if (!location) return 0;
    // With 100 people and a rate of 0.25, money of 500 leaves 300 and returns 75; money of 150
    // returns -50, with no rate applied.
    float s = location->money - 2.0f * location->population;
    if (s < 0.0f) return num_TruncToInt(s);
    return num_TruncToInt(s * location->taxRate);
}
