// rm_goods_access.cpp -- reading and adding a location's stock by goods type.
#include "strategy/sim/rm_goods_access.h"

#include "kernel/numeric.h"
#include "strategy/sim/loc_stock.h"

namespace {
// Callers pass 16-bit goods numbers widened; only the low half counts.
int GoodsNumber(int goods) { return static_cast<int16_t>(static_cast<uint16_t>(goods & 0xFFFF)); }
}  // namespace

int32_t rm_GetLocationGoods(const loc_eco* location, int goods) {
    const float* field = loc_StockField(location, GoodsNumber(goods));
    return field ? num_TruncToInt(*field) : 0;
}

loc_eco* rm_AddLocationGoods(loc_eco* location, int goods, int32_t amount) {
    const auto delta = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(amount) & 0xFFFFu));
    if (float* field = loc_StockField(location, GoodsNumber(goods))) *field += float(delta);
    return location;
}
