// cmd_strat_days.cpp -- "glentool strat days N [--location NAME]": a new
// campaign one from the data folder here, stepped N days by the headless day
// runner.
//
//   one line per day, summed over every location:
//       day year population births deaths immigrants emigrants food money
//       spoilage plague (the locations with one)
//   with --location, after each day's line the stores of that location
//   (goods 0 to 44, money, food), and at the end its forecast's shortages;
//   status 1 as soon as an invariant breaks, with what broke on standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "strategy/sim/loc_eco.h"
#include "tools/dayrun/dayrun.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/program_start.h"

namespace {

int Usage() {
    fprintf(stderr, "usage: glentool strat days N [--location NAME]\n");
    return 2;
}

void PrintTotals(const dayRun_Totals& t) {
    printf("%d\t%d\t%.3f\t%.4f\t%.4f\t%.4f\t%.4f\t%.2f\t%.2f\t%.3f\t%d\n", t.day, t.year, t.population, t.births,
           t.deaths, t.immigrants, t.emigrants, t.food, t.money, t.spoilage, t.plague);
}

void PrintShortages(const loc_eco* l) {
    printf("shortage\tseries\tamount\tfirstDay\tcause\n");
    for (int s = 0; s < FORECAST_SERIES_COUNT; ++s)
        printf("shortage\t%d\t%.3f\t%d\t%d\n", s, double(l->shortages[s].amount), l->shortages[s].firstDay,
               l->shortages[s].cause);
}

}  // namespace

int glentool_StratDays(int argc, char** argv) {
    if (argc < 1 || strcmp(argv[0], "days") != 0) return -1;
    long days = 0;
    const char* name = nullptr;
    const int status = glentool_ReadDayArgs(argc, argv, "strat days", 1, &days, &name);
    if (status < 0) return Usage();
    if (status) return status;
    glentool_StartDayRun();
    int serial = -1;
    if (name) {
        const loc_eco* l = dayRun_FindLocation(name);
        if (!l) {
            fprintf(stderr, "glentool strat days: no location is named \"%s\"\n", name);
            return 2;
        }
        serial = l->serial;
    }

    printf("day\tyear\tpopulation\tbirths\tdeaths\timmigrants\temigrants\tfood\tmoney\tspoilage\tplague\n");
    if (name) printf("%s\n", dayRun_StoresHeader().c_str());
    for (long d = 0; d < days; ++d) {
        dayRun_Totals totals;
        dayRun_Fault fault;
        const bool ok = dayRun_Day(&totals, &fault);
        PrintTotals(totals);
        if (name) printf("%s\n", dayRun_StoresLine(dayRun_FindSerial(serial)).c_str());
        if (!ok) {
            fflush(stdout);
            fprintf(stderr, "glentool strat days: invariant broken: %s\n", dayRun_Describe(fault).c_str());
            return 1;
        }
    }
    if (name) PrintShortages(dayRun_FindSerial(serial));
    return 0;
}
