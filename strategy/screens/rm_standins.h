// rm_standins.h -- what the strategic game calls of parts of the program
// that do not exist yet.  Each section stands in for one of them and does
// the least its callers need; each is replaced whole by the real thing.
#pragma once

#include <cstdint>

#include "kernel/kernel_classes.h"
#include "kernel/relocatable.h"
#include "strategy/screens/map_view.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/clan_agents.h"
#include "strategy/sim/route.h"

class loc_eco;
class loc_building;
class caravan;
class army;

// ---- the battle list ----
// (The battle list is the simulation's, battle_list.h.)

// ---- sound ----
// (The screens' samples play through platform/sound/battle_sound.h.)

// ---- battle hand-off ----
// Where a battle started from the map takes place: the set-up point, the
// building fought over (null none), the location it is launched from and
// the building flag.  The map stores them before it launches.
struct rm_BattleSetupPoint {
    int16_t x, y;
    loc_building* building;
    loc_eco* base;
    uint8_t buildingFlag;
};
extern rm_BattleSetupPoint gBattleSetup;
// The launches, recorded: a battle at a location (which requests the
// battle state, as the game file it would write asks for), and the game
// file for a battle at the recorded building.
struct rm_BattleLaunchRecord {
    int32_t locationBattles;
    loc_eco* location;
    int32_t buildingSetups;
};
extern rm_BattleLaunchRecord gBattleLaunchRecord;
void rm_LaunchLocationBattle(loc_eco* location);
void rm_WriteBattleSetup();

// ---- economy graph and workforce screen ----
extern int32_t gGraphWord;

// ---- clan turn and the economy's request ----
// The economy's recompute request and the clan turn position and counter.
extern uint8_t gEconomyRecompute;
extern int32_t gClanTurnPosition, gClanTurnCounter;
