// loc_armies.h -- a location's armies: its ring of own armies, the counts
// of its garrison, what becomes of armies when a location goes, the
// settling of leaders at home, the start garrison, and the sieges ordered
// when a stronghold is completed.
#pragma once

#include <cstdint>

class army;
class loc_eco;
class loc_building;

// Links the army into the location's ring before its first army (at the
// tail; the whole ring when it is empty) and counts it.
void loc_AddArmy(loc_eco* location, army* a);
// Unlinks it; the ring's head becomes its successor, or none at count 0.
void loc_RemoveArmy(loc_eco* location, army* a);

// Own armies at home with order 5, plus armies present with order 5.
int loc_CountGarrisonArmies(const loc_eco* location);
// The men of those armies.
int loc_CountGarrisonTroops(const loc_eco* location);
// Men of the location's own armies standing on its cell.
int loc_CountTroopsAtHome(const loc_eco* location);

// Called by the location's destructor after its caravans, before it leaves
// the ring.  Every army not standing on the going location's cell: one of
// its own passes to the next location of its clan (deleted when there is
// none); any other bound for it (a raid, an attack, a siege, an envoy) goes
// home.  Armies on its cell are left to the caller.
void loc_RehomeArmies(loc_eco* going);
// The caller's part when the player abandons a location for the next of
// his clan: visitors standing there are recalled, and its own armies
// standing on its cell take the next location as their home and march
// there.
void loc_SendArmiesFromAbandoned(loc_eco* going, loc_eco* next);
// Every army standing at the location (its armies-present list) whose clan
// is not the one given is recalled.  A recalled army leaves the list and its
// reference is deleted, so the list is walked by position, never by a
// reference that may be gone.
void loc_RecallVisitors(loc_eco* location, int keepClan);
// Armies at home take a free leader of their home, or give theirs up when
// they guard it (order 5).
void loc_SettleArmiesAtHome(loc_eco* location);

// The start garrison of a new start location (after its buildings, before
// its leaders): one army with the start slots, a second for the player's
// clan.
void loc_AddStartGarrison(loc_eco* location);

// A stronghold was completed: the armies of the current location marching
// to attack its location are told; the player is asked (page 1161), a
// computer clan's army lays siege.
void loc_OrderSiegesOnCompletion(loc_building* stronghold);
// The player's answer: 0 lays siege, 1 recalls the army.  Answers 1.
int32_t loc_SiegeQuestionCallback(int32_t answer, void* armyRecord);
