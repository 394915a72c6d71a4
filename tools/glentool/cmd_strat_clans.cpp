// cmd_strat_clans.cpp -- "glentool strat clans --days N [--campaign 2]": a
// new campaign run for N days, then each clan's record as its turns left
// it: whether it lives, what it owns, its army limits and review period,
// the first three clans of its threat order with its strength estimates of
// them, and its trust, hostile acts, refusals and payments summed.
#include <cstdio>
#include <cstring>

#include "strategy/sim/army_reference.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_locations.h"
#include "tools/dayrun/dayrun.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/program_start.h"

namespace {

int Usage() {
    fprintf(stderr, "usage: glentool strat clans [--days N] [--campaign 2]\n");
    return 2;
}

void PrintClans() {
    printf("clan\tactive\tlocations\tarmies\tmen\tmaxArmies\tmaxTroops\treviewPeriod\tthreat1\tthreat2\tthreat3"
           "\ttrust\thostileActs\trefusals\tpayments\n");
    for (int c = clan_CampaignFirst(); c <= clan_CampaignLast(); ++c) {
        const CClanData* d = clan_Data(c);
        if (!d) continue;
        const CClanLocationsList* locations = clan_LocationList(c);
        const CArmyReferenceList* armies = clan_ArmyList(c);
        printf("%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d", c, d->active, locations ? locations->Count() : 0,
               armies ? armies->Count() : 0, armies ? armies->CountTroops() : 0, d->maxArmies, d->maxTroops,
               d->reviewPeriod);
        for (int k = 0; k < 3; ++k) printf("\t%d:%d", d->order[k], d->strength[d->order[k]]);
        double trust = 0.0;
        int hostile = 0, refusals = 0, payments = 0;
        for (int k = clan_CampaignFirst(); k <= clan_CampaignLast(); ++k) {
            if (k == c) continue;
            trust += double(d->trust[k]);
            hostile += d->hostileActs[k];
            refusals += d->refusals[k];
            payments += d->payments[k];
        }
        const int others = clan_CampaignLast() - clan_CampaignFirst();
        printf("\t%.3f\t%d\t%d\t%d\n", others > 0 ? trust / others : 0.0, hostile, refusals, payments);
    }
    printf("live\t%d\n", gClanLiveCount);
}

}  // namespace

int glentool_StratClans(int argc, char** argv) {
    // The bare word is the clan table's own command.
    if (argc < 2 || strcmp(argv[0], "clans") != 0) return -1;
    long days = 0;
    int campaign = 0;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc) return Usage();
        const char* value = argv[i + 1];
        if (strcmp(argv[i], "--days") == 0) {
            if (!glentool_ParseDays("strat clans", value, 0, &days)) return 2;
        } else if (strcmp(argv[i], "--campaign") == 0) {
            if (strcmp(value, "1") != 0 && strcmp(value, "2") != 0) return Usage();
            campaign = value[0] == '2';
        } else {
            return Usage();
        }
    }
    glentool_StartDayRun(campaign);
    dayRun_Fault fault;
    for (long d = 0; d < days; ++d)
        if (!dayRun_Day(nullptr, &fault)) {
            fprintf(stderr, "glentool strat clans: %s\n", dayRun_Describe(fault).c_str());
            return 1;
        }
    PrintClans();
    return 0;
}
