// census.cpp -- the world's named changes of people, summed since the last
// reset.
#include "strategy/sim/census.h"

#include "strategy/sim/army.h"

namespace {

// Keeps one running sum per kind of population change, so that gains and losses passed to
// census_Count can be read singly or as a net total until census_Reset clears them.
double gCounted[CENSUS_KINDS] = {};

}  // namespace

void census_Count(census_Kind kind, double people) {
    // A kind outside the table, CENSUS_KINDS itself included, is dropped and so is missing from
    // the total too.
    if (kind >= 0 && kind < CENSUS_KINDS) gCounted[kind] += people;
}

double census_Counted(census_Kind kind) { return kind >= 0 && kind < CENSUS_KINDS ? gCounted[kind] : 0.0; }

double census_CountedAll() {
    double sum = 0;
    for (double v : gCounted) sum += v;
    return sum;
}

void census_Reset() {
    for (double& v : gCounted) v = 0;
}

int census_ArmyMen(const army* a) {
    if (!a) return 0;
    int men = 0;
    for (const army_TroopSlot& s : a->slots)
        if (s.men > 0 && s.troopType <= ARMY_TROOP_TYPE_LAST) men += s.men;
    return men;
}

const char* census_KindName(census_Kind kind) {
    static const char* const kNames[CENSUS_KINDS] = {"people step", "agents", "battle", "army gone",
                                                     "location gone"};
    return kind >= 0 && kind < CENSUS_KINDS ? kNames[kind] : "?";
}
