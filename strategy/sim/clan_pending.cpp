// clan_pending.cpp -- placeholders that keep the program whole while the
// computer clans' armies and their diplomacy are written; each section goes
// when its module lands.
#include "strategy/sim/clan_armies.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/diplomacy.h"

// ---- armies ----
void clan_SetArmyLimits(CClanData*) {}
int clan_Clan1Offensive() { return 0; }
void clan_ArmyPass(CClanData*) {}
void clan_RecallIdleArmies(CClanData*) {}
void clan_LocationArmies(CClanData*, loc_eco*) {}
void clan_BuildArmies(CClanData*, loc_eco*, int32_t*) {}
void clan_Recruit(CClanData*, army*, int, int, int, int32_t*) {}
void clan_FillArmy(CClanData*, army*, int32_t*) {}
void clan_RaiseArmy(CClanData*, loc_eco*, int32_t*) {}
void clan_RaiseArmyOrDrop(CClanData*, loc_eco*, int32_t*) {}
void clan_DisbandEmptyArmies(CClanData*, loc_eco*) {}
int clan_AddOrder12Men(CClanData*, loc_eco*, int32_t*) { return 0; }
int clan_ShrinkArmies(CClanData*, loc_eco*, int32_t*) { return 0; }
void clan_RecallAway(CClanData*, loc_eco*) {}
int clan_TroopTypeOf(int) { return 5; }
int clan_EquipCode2(int) { return 0; }
int clan_EquipCode3(int) { return 0; }
int clan_CanCombine(int, int) { return 1; }
int CClanData::PlanAttack(int) { return 0; }
int CClanData::AvailableTroops() { return 0; }
int CClanData::LaunchAttack(loc_eco*, int, int) { return 0; }

// ---- diplomacy ----
int diplo_ChooseAction(CClanData*, loc_eco*, int, int32_t*) { return 0; }
int diplo_DecideAnswer(CClanData*, loc_eco*, int, int, int32_t*, CPrisoner*) { return 0; }
void diplo_Apply(CClanData*, loc_eco*, loc_eco*, army*, int, int, int32_t, CPrisoner*) {}
void diplo_ChangeRelation(CClanData*, int, float, int) {}
void diplo_Spread(CClanData*, int, float) {}
void diplo_RecallArmiesAgainst(CClanData*, int) {}
int diplo_ArmiesAt(CClanData*, const loc_eco*) { return 0; }
