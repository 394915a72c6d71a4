// battle_standins.cpp -- STAND-INS for the battle list and a territory's
// encounters (see the header).
#include "strategy/sim/battle_standins.h"

// Calls on the battle list and the encounter check leave their trace in one shared record, which
// keeps its tallies until battleStandin_Reset clears it.
CBattleList gBattleList;
battleStandin_Record gBattleStandin = {};

void battleStandin_Reset() { gBattleStandin = battleStandin_Record{}; }

// Leaves gBattleStandin alone, so its tallies carry on across a list reset.
void CBattleList::Reset() {
    count = 0;
    busy = 0;
}
void CBattleList::Process() {}

// The caravan goes unrecorded, and count is untouched, so IsEmpty still holds after a join.
CBattle* CBattleList::Join(army* a, int32_t sideCode, int32_t x, int32_t y, loc_eco* location, caravan*,
                           loc_building* stronghold) {
    ++gBattleStandin.joins;
    gBattleStandin.joiner = a;
    gBattleStandin.sideCode = sideCode;
    gBattleStandin.x = x;
    gBattleStandin.y = y;
    gBattleStandin.location = location;
    gBattleStandin.stronghold = stronghold;
    return nullptr;
}

void CBattleList::Sort() { ++gBattleStandin.sorts; }

// Counts the call even when busy was already 0.
void CBattleList::ClearBusy() {
    busy = 0;
    ++gBattleStandin.busyClears;
}

int territory_CheckArmyEncounter(int, army*) {
    ++gBattleStandin.encounterChecks;
    return 0;
}
