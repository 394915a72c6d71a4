// clan_armies.h -- how a computer clan raises, equips, keeps, thins and
// sends its armies: the army pass of its turn, its army limits, recruiting
// from a location's stores and the armies' budget.
//
// A budget is a signed whole number of money units for one location and
// one pass; one recruit costs 0.2 of a unit.
#pragma once

#include <cstdint>

class CClanData;
class army;
class loc_eco;

// Limits of the clan's armies and of men per army, by clan and posture.
void clan_SetArmyLimits(CClanData* data);
// 1 while clan 1 is on the offensive.
int clan_Clan1Offensive();

// The clan's army pass: idle armies recalled, then each of its locations'
// decisions and settling of armies at home.
void clan_ArmyPass(CClanData* data);
void clan_RecallIdleArmies(CClanData* data);
// One location's decisions: spend a surplus on armies or recover a deficit
// from them, then put a garrison in place.
void clan_LocationArmies(CClanData* data, loc_eco* location);
void clan_BuildArmies(CClanData* data, loc_eco* location, int32_t* budget);

// Men of one combination (a weapon index or -1, items 15..17 or -1 and
// 18..20 or -1) into the army from its home's stores and idle people.
void clan_Recruit(CClanData* data, army* a, int weapon, int e2, int e3, int32_t* budget);
void clan_FillArmy(CClanData* data, army* a, int32_t* budget);
void clan_RaiseArmy(CClanData* data, loc_eco* location, int32_t* budget);
// A new army filled as clan_FillArmy fills; gone again when no man joined.
void clan_RaiseArmyOrDrop(CClanData* data, loc_eco* location, int32_t* budget);
void clan_DisbandEmptyArmies(CClanData* data, loc_eco* location);

// Recovering a deficit; each answers 1 as soon as the budget is made good.
int clan_AddOrder12Men(CClanData* data, loc_eco* location, int32_t* budget);
int clan_ShrinkArmies(CClanData* data, loc_eco* location, int32_t* budget);
void clan_RecallAway(CClanData* data, loc_eco* location);

// Equipment index -> troop type (5 for none, -1 for an item index), the
// codes of items 15..17 and 18..20 (0 for anything else), and whether the
// weapon may be combined with the item.
int clan_TroopTypeOf(int index);
int clan_EquipCode2(int index);
int clan_EquipCode3(int index);
int clan_CanCombine(int weapon, int item);

// People the clans' armies took from a location (recruits, negative) or
// gave back to it (men of disbanded armies) since the last reset: the
// day's checks count them among its changes of population.
int clan_PeopleMoved(const loc_eco* location);
void clan_ResetPeopleMoved();
