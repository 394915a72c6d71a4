// eco_trade_plan.cpp -- the caravans' goods as the forecast counts them.
#include "strategy/sim/eco_trade_plan.h"

#include "strategy/sim/eco_market.h"
#include "strategy/sim/eco_price.h"

void eco_PlannedTrade(const loc_eco* location, int day, float amounts[FORECAST_SERIES_COUNT]) {
    for (int s = 0; s < FORECAST_SERIES_COUNT; ++s) {
        if (s == ECO_SERIES_FOOD) {
            amounts[s] = eco_ArrivingGoodsOf(location, GOODS_FOOD_1, GOODS_FOOD_4, day);
        } else if (s == ECO_SERIES_EQUIPMENT) {
            amounts[s] = eco_ArrivingGoodsOf(location, GOODS_EQUIPMENT_FIRST, ECO_ARRIVING_EQUIPMENT_LAST, day);
        } else if (const int g = eco_SeriesGoods(s); g >= 0) {
            amounts[s] = eco_ArrivingGoodsOf(location, g, g, day);
        } else {
            amounts[s] = 0.0f;
        }
    }
}
