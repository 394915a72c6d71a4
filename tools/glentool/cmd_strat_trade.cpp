// cmd_strat_trade.cpp -- "glentool strat trade DAYS [--location NAME]": a new
// campaign one from the data folder here, stepped DAYS days by the headless
// day runner, then its trade as it stands:
//
//   trade     days  location  money  allowance  sent caravans
//   goods     G  stock  posted price  computed price  offered  shortage of its series
//   wanted    G  amount  key          (in the order the purchases take them)
//   market    drift  first price  second price
//   caravans  count
//   caravan   home  destination  state  lines (goods:amount@limit,...)  purse  days left  x  y
//
// The location is the current one (the player's) unless named.  Status 1 as
// soon as an invariant breaks, with what broke on standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "strategy/sim/caravan.h"
#include "strategy/sim/eco_market.h"
#include "strategy/sim/eco_price.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/sim_state.h"
#include "tools/dayrun/dayrun.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/program_start.h"

namespace {

int Usage() {
    fprintf(stderr, "usage: glentool strat trade DAYS [--location NAME]\n");
    return 2;
}

std::string Name(const loc_eco* l) { return l ? std::string(l->name, strnlen(l->name, LOC_NAME_SIZE)) : "none"; }

void PrintLocation(const loc_eco* l, int days) {
    printf("trade\t%d\t%s\t%.2f\t%d\t%d\n", days, Name(l).c_str(), double(l->money), l->tradeWord,
           l->sentCaravanCount);
    for (int g = 0; g < GOODS_COUNT; ++g) {
        const int series = eco_GoodsSeries(g);
        const float shortage = series >= 0 ? l->shortages[series].amount : 0.0f;
        printf("goods\t%d\t%.2f\t%.3f\t%.3f\t%d\t%.2f\n", g, double(*loc_StockField(l, g)),
               double(l->prices[g].current), double(l->prices[g].pending), l->offered[g], double(shortage));
    }
    eco_TradeEntry wanted[ECO_TRADE_ENTRIES_MAX];
    const int n = eco_WantedList(l, wanted, ECO_TRADE_ENTRIES_MAX);
    for (int i = 0; i < n; ++i) printf("wanted\t%d\t%d\t%.4f\n", wanted[i].goods, wanted[i].amount, double(wanted[i].key));
}

void PrintCaravans() {
    printf("market\t%.3f\t%.3f\t%.3f\n", double(gStrat.marketDrift), double(gStrat.marketPrices[0]),
           double(gStrat.marketPrices[1]));
    printf("caravans\t%d\n", gCaravans.count);
    const caravan* c = gCaravans.head;
    for (int i = 0; c && i < gCaravans.count; ++i, c = c->next) {
        std::string lines;
        for (int k = 0; k < c->lineCount && k < CARAVAN_LINES; ++k) {
            if (!lines.empty()) lines += ',';
            lines += std::to_string(c->goods[k]) + ":" + std::to_string(c->amounts[k]) + "@" +
                     std::to_string(c->priceLimits[k]);
        }
        printf("caravan\t%s\t%s\t%d\t%s\t%d\t%d\t%.0f\t%.0f\n", Name(c->home).c_str(), Name(c->destination).c_str(),
               c->state, lines.empty() ? "-" : lines.c_str(), c->purse, c->daysLeft, double(c->x), double(c->y));
    }
}

}  // namespace

int glentool_StratTrade(int argc, char** argv) {
    if (argc < 1 || strcmp(argv[0], "trade") != 0) return -1;
    long days = 0;
    const char* name = nullptr;
    const int status = glentool_ReadDayArgs(argc, argv, "strat trade", 0, &days, &name);
    if (status < 0) return Usage();
    if (status) return status;
    glentool_StartDayRun();
    const loc_eco* chosen = name ? dayRun_FindLocation(name) : gStrat.currentLocation;
    if (!chosen) {
        fprintf(stderr, "glentool strat trade: no location is named \"%s\"\n", name);
        return 2;
    }
    // Records move with the heap: the location is found again by its serial.
    const int serial = chosen->serial;
    for (long d = 0; d < days; ++d) {
        dayRun_Fault fault;
        if (!dayRun_Day(nullptr, &fault)) {
            fprintf(stderr, "glentool strat trade: invariant broken: %s\n", dayRun_Describe(fault).c_str());
            return 1;
        }
    }
    PrintLocation(dayRun_FindSerial(serial), int(days));
    PrintCaravans();
    return 0;
}
