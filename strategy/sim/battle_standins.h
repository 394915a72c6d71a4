// battle_standins.h -- STAND-INS: what the armies ask of the battle list
// and of a territory's encounters, neither of which exists yet.  Each
// records its calls and does the least its callers need; each is replaced
// whole by the real one, and this file goes when the last is.
// (CBattle::StationOrJoin is the real one, with the armies.)
#pragma once

#include <cstdint>

class army;
class caravan;
class loc_eco;
class loc_building;

class CBattle {
public:
    // 0 when the army's clan owns its target location: it joins the armies
    // present there.  1 otherwise: the caller joins a battle.
    static int StationOrJoin(army* a);
};

// The pending battles and missions.
class CBattleList {
public:
    void Reset();
    void Process();
    // Stand-in: records the joiner; no battle is made (null).
    CBattle* Join(army* a, int32_t sideCode, int32_t x, int32_t y, loc_eco* location, caravan* c,
                  loc_building* stronghold);
    // Stand-in: the battles in which the player's clan attacks first.
    void Sort();
    void ClearBusy();
    int IsEmpty() const { return count == 0; }

    int32_t count;  // battles made: none yet
    uint8_t busy;
};
extern CBattleList gBattleList;

// What the stand-ins were asked: the number of joins and the last one's
// arguments, sorts, busy clears and encounter checks.
struct battleStandin_Record {
    int32_t joins;
    army* joiner;
    int32_t sideCode;
    int32_t x, y;
    loc_eco* location;
    loc_building* stronghold;
    int32_t sorts;
    int32_t busyClears;
    int32_t encounterChecks;
};
extern battleStandin_Record gBattleStandin;
void battleStandin_Reset();

// The test an army's step runs in the territory under it; 1 when it met
// something (stand-in: never).
int territory_CheckArmyEncounter(int territory, army* a);
