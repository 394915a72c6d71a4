// eco_trade_plan.cpp -- the caravans' goods as the forecast counts them.
#include "strategy/sim/eco_trade_plan.h"

#include "strategy/sim/caravan.h"
#include "strategy/sim/eco_market.h"
#include "strategy/sim/eco_price.h"
#include "strategy/sim/loc_eco.h"

void eco_PlannedTrade(const loc_eco* location, int day, float amounts[FORECAST_SERIES_COUNT]) {
    // Each series counts a range of goods: food its four kinds, equipment
    // its troop types, any other series its one goods or none.
    int first[FORECAST_SERIES_COUNT], last[FORECAST_SERIES_COUNT];
    for (int s = 0; s < FORECAST_SERIES_COUNT; ++s) {
        amounts[s] = 0.0f;
        if (s == ECO_SERIES_FOOD) {
            first[s] = GOODS_FOOD_1;
            last[s] = GOODS_FOOD_4;
        } else if (s == ECO_SERIES_EQUIPMENT) {
            first[s] = GOODS_EQUIPMENT_FIRST;
            last[s] = ECO_ARRIVING_EQUIPMENT_LAST;
        } else if (const int g = eco_SeriesGoods(s); g >= 0) {
            first[s] = last[s] = g;
        } else {
            first[s] = 1;
            last[s] = 0;
        }
    }
    if (!location) return;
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
