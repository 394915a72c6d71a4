// cmd_strat_diplo.cpp -- "glentool strat diplo P R [ACTION] [--answer 0|1]
// [--n N]": one diplomatic proposal of clan P to clan R on a new campaign
// one, from the data folder here, carried out as a messenger's is.
//
//   The proposal reaches R's first location and comes from P's first; for
//   action 8 the army is P's first.  Without ACTION, P chooses; without
//   --answer, R decides; --n fixes the amount.  Printed, tab-separated:
//       action A chosen|given
//       answer 0|1 decided|given
//       n N
//       trust BEFORE AFTER        (R's trust in P)
//       refusals BEFORE AFTER     (refusals counted against R in P's data)
//   then one line per clan of the campaign with its relations toward P and
//   toward R before and after:
//       clan toP toP' toR toR'
//   Status 1, with why, when P or R has no location.
#include <cstdio>
#include <cstring>

#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/diplomacy.h"
#include "strategy/sim/loc_eco.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/number_words.h"
#include "tools/glentool/program_start.h"

namespace {

constexpr int kActionLast = 15;
constexpr int kAmountLimit = 1000000;

int Usage() {
    fprintf(stderr, "usage: glentool strat diplo P R [ACTION] [--answer 0|1] [--n N]\n");
    return 2;
}

loc_eco* FirstLocation(int clan) {
    const CClanLocationsList* list = clan_LocationList(clan);
    return list && list->head ? list->head->location : nullptr;
}

float Relation(int from, int to) {
    const clan_record* c = clan_Get(from);
    return c ? c->relation[to - 1] : RELATION_UNMET;
}

struct Snapshot {
    float toP[CLAN_LAST + 1];
    float toR[CLAN_LAST + 1];
    float trust;
    int refusals;
};

Snapshot Take(int p, int r) {
    Snapshot s{};
    for (int k = CLAN_FIRST; k <= CLAN_LAST; ++k) {
        s.toP[k] = Relation(k, p);
        s.toR[k] = Relation(k, r);
    }
    s.trust = clan_Data(r)->trust[p];
    s.refusals = clan_Data(p)->refusals[r];
    return s;
}

}  // namespace

int glentool_StratDiplo(int argc, char** argv) {
    if (argc < 1 || strcmp(argv[0], "diplo") != 0) return -1;
    int words[3] = {0, 0, -1};
    int given = 0, answer = -1, amount = 0, amountGiven = 0;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--answer") == 0 || strcmp(argv[i], "--n") == 0) {
            if (i + 1 >= argc) return Usage();
            const bool isAnswer = argv[i][2] == 'a';
            if (isAnswer ? !glentool_ParseInt(argv[i + 1], 0, 1, &answer)
                         : !glentool_ParseInt(argv[i + 1], -kAmountLimit, kAmountLimit, &amount))
                return Usage();
            if (!isAnswer) amountGiven = 1;
            ++i;
        } else if (given < 3) {
            const int high = given < 2 ? CAMPAIGN1_LAST : kActionLast;
            if (!glentool_ParseInt(argv[i], given < 2 ? CLAN_FIRST : 0, high, &words[given])) return Usage();
            ++given;
        } else {
            return Usage();
        }
    }
    if (given < 2 || words[0] == words[1]) return Usage();
    const int p = words[0], r = words[1];

    glentool_StartDayRun(0);
    loc_eco* receiving = FirstLocation(r);
    loc_eco* home = FirstLocation(p);
    if (!receiving || !home) {
        fprintf(stderr, "glentool strat diplo: clan %d has no location\n", receiving ? p : r);
        return 1;
    }
    int32_t n = 0;
    const int action = given == 3 ? words[2] : diplo_ChooseAction(clan_Data(p), receiving, r, &n);
    const int accepted = answer >= 0 ? answer : diplo_DecideAnswer(clan_Data(r), receiving, action, p, &n, nullptr);
    if (amountGiven) n = amount;
    const CArmyReferenceList* armies = clan_ArmyList(p);
    army* escort = action == 8 && armies ? armies->FirstArmy() : nullptr;

    const Snapshot before = Take(p, r);
    diplo_Apply(clan_Data(p), FirstLocation(r), FirstLocation(p), escort, action, accepted, n, nullptr);
    const Snapshot after = Take(p, r);

    printf("action\t%d\t%s\n", action, given == 3 ? "given" : "chosen");
    printf("answer\t%d\t%s\n", accepted, answer >= 0 ? "given" : "decided");
    printf("n\t%d\n", n);
    printf("trust\t%.6f\t%.6f\n", double(before.trust), double(after.trust));
    printf("refusals\t%d\t%d\n", before.refusals, after.refusals);
    printf("clan\ttoP\ttoP'\ttoR\ttoR'\n");
    for (int k = clan_CampaignFirst(); k <= clan_CampaignLast(); ++k)
        printf("%d\t%.6f\t%.6f\t%.6f\t%.6f\n", k, double(before.toP[k]), double(after.toP[k]), double(before.toR[k]),
               double(after.toR[k]));
    return 0;
}
