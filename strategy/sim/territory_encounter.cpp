// territory_encounter.cpp -- encounters in a territory: none yet.
#include "strategy/sim/territory_encounter.h"

int territory_CheckCaravanEncounter(int territory, caravan* c) {
    (void)territory;
    (void)c;
    return 0;
}
