// sim_state.cpp -- the strategic simulation's grouped state.
#include "strategy/sim/sim_state.h"

#include <cstring>

#include "strategy/sim/battle_handoff.h"

strat_State gStrat;

void strat_ResetState() {
    std::memset(&gStrat, 0, sizeof gStrat);
    // The battle file's tables were a record of the heap being left.
    handoff_ForgetTables();
}

const strat_BuildingType* strat_BuildingTypeOf(int type) {
    if (type < BUILDING_TYPE_FIRST || type > BUILDING_TYPE_LAST) return nullptr;
    return &gStrat.buildingTypes[type];
}
