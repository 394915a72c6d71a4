// rm_battle_launch.h -- battles started from the map: a visit to a location
// (a pastoral battle of a one-man army of the player's) and a scout's visit
// to a picked building.  Each writes the game file "Dummy" for the battle
// state, through the battle hand-off.
#pragma once

#include <cstdint>

class loc_eco;
class loc_building;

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
// The launches made: battles at a location (the last one's location) and
// files written for a picked building.
struct rm_BattleLaunchRecord {
    int32_t locationBattles;
    loc_eco* location;
    int32_t buildingSetups;
};
extern rm_BattleLaunchRecord gBattleLaunchRecord;

// A visit to the location: a new army of the current location holding one
// man (troop type 20) on the location's map point attacks in a pastoral
// battle that is in no battle list; the file is written, the battle state
// requested, and the army deleted again.  Its results are never read.
void rm_LaunchLocationBattle(loc_eco* location);
// The scout's visit to the building of gBattleSetup: the set-up point is
// moved as the file needs it; a stronghold picked is fought as one, any
// other building in its village.  The caller requests the battle state.
void rm_WriteBattleSetup();
