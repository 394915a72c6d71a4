// wanted_goods.cpp -- the goods panels' list of what the current location
// wants: at most five goods types, in type order.
#include "strategy/screens/rm_draw.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/sim_state.h"

namespace {
constexpr uint8_t kEmptySlot = 100;
}

void rmScreen_WantedGoodsSlots() {
    loc_eco* l = gStrat.currentLocation;
    if (!l) return;
    for (uint8_t& slot : l->tradeShares) slot = kEmptySlot;
    int32_t used = 0;
    for (int32_t type = 0; type < GOODS_COUNT && used < 5; ++type)
        if (l->offered[type] >= 1) l->tradeShares[used++] = uint8_t(type);
}

int32_t rmScreen_IsWantedGood(int32_t type) {
    const loc_eco* l = gStrat.currentLocation;
    // The empty slots' 100 is no goods type.
    if (!l || !goods_IsValid(type)) return 0;
    for (uint8_t slot : l->tradeShares)
        if (slot == type) return 1;
    return 0;
}
