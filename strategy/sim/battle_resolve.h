// battle_resolve.h -- the arithmetic that decides a battle nobody fights in
// 3D, and the ratings every finished battle gives: plain routines over troop
// slots and leader records that the battle's own resolving and finishing
// (CBattle, battle_list.h) are built on.
#pragma once

#include <cstdint>

struct army_TroopSlot;
struct leaders_type;
class army;
class loc_eco;

// The arithmetic battle takes at most this many units a side; the units of
// armies past it stay out of the fight.
constexpr int BATTLE_MAX_UNITS = 100;

// One side's units: pointers to the troop slots of its armies.
struct battle_Units {
    army_TroopSlot* unit[BATTLE_MAX_UNITS];
    int count;
};

// Appends the army's slots with men in slot order; a full array takes no
// more.
void battle_GatherUnits(army* a, battle_Units* units);

// The factor of a unit with weapon code `own` against one with `opp`
// (0 to 17).  A unit of code 0 has no offence table and strikes with 0; a
// code outside 0 to 17 is fatal ("Unknown offence code").
float battle_OffenceFactor(int own, int opp);

// Duels unit against unit until one side has no fighting unit (men and a
// troop type below 30) left.  Each duel leaves its loser with no men and its
// winner with at least one; draws from the C library generator: one for the
// defenders' start, then two a duel.
void battle_FightUnits(battle_Units* attackers, battle_Units* defenders);

// up r: stat += (1 - stat) r; down r: stat -= stat r.  A raider's leader
// (side code 3) is rated on his stealth, an envoy's (10, 11) on his
// diplomacy, any other on his rank; outcome 4 changes nothing.
void battle_RateLeader(leaders_type* leader, int32_t sideCode, uint32_t outcome);
// A unit's rank and loyalty after a battle with the outcome.
void battle_RateUnit(army_TroopSlot* slot, uint32_t outcome);

// An army cannot drag more siege engines than a quarter of its fighting
// men (a leader counts as one man) can work: the engine slots past the
// first trunc(fighting men / 4) are emptied, each giving one engine back as
// goods to the location's stores when there is a location.  Answers the
// slots emptied.
int battle_DropUnmannedEngines(army* a, loc_eco* location);
