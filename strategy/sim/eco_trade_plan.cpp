// eco_trade_plan.cpp -- the caravans' goods as the forecast counts them.
#include "strategy/sim/eco_trade_plan.h"

#include "strategy/sim/caravan.h"
#include "strategy/sim/eco_market.h"
#include "strategy/sim/eco_price.h"
#include "strategy/sim/loc_eco.h"

namespace {

// The goods each series counts: food its four kinds, equipment its troop
// types, any other series its one goods or none (first above last).  It
// stays the same all game, so it is made once, on the first plan.
struct SeriesGoodsRanges {
    int first[FORECAST_SERIES_COUNT];
    int last[FORECAST_SERIES_COUNT];
};

SeriesGoodsRanges MakeRanges() {
    SeriesGoodsRanges r{};
    for (int s = 0; s < FORECAST_SERIES_COUNT; ++s) {
        if (s == ECO_SERIES_FOOD) {
            r.first[s] = GOODS_FOOD_1;
            r.last[s] = GOODS_FOOD_4;
        } else if (s == ECO_SERIES_EQUIPMENT) {
            r.first[s] = GOODS_EQUIPMENT_FIRST;
            r.last[s] = ECO_ARRIVING_EQUIPMENT_LAST;
        } else if (const int g = eco_SeriesGoods(s); g >= 0) {
            r.first[s] = r.last[s] = g;
        } else {
            r.first[s] = 1;
            r.last[s] = 0;
        }
    }
    return r;
}

const SeriesGoodsRanges& Ranges() {
    static const SeriesGoodsRanges ranges = MakeRanges();
    return ranges;
}

}  // namespace

void eco_PlannedTrade(const loc_eco* location, int day, float amounts[FORECAST_SERIES_COUNT]) {
    for (int s = 0; s < FORECAST_SERIES_COUNT; ++s) amounts[s] = 0.0f;
    if (!location) return;
    const int* first = Ranges().first;
    const int* last = Ranges().last;
    // The forecast asks for every day of its year: one walk of the sent
    // caravans serves every series, each summed in the caravans' order as
    // a walk per series would.
    const sent_caravans* node = location->sentCaravans;
    for (int n = 0; node && n < location->sentCaravanCount; ++n, node = node->next) {
        const caravan* c = node->sent;
        if (!c || c->daysLeft != day) continue;
        for (int s = 0; s < FORECAST_SERIES_COUNT; ++s)
            for (int i = 0; i < CARAVAN_LINES; ++i)
                if (c->goods[i] >= first[s] && c->goods[i] <= last[s]) amounts[s] += float(c->amounts[i]);
    }
}
