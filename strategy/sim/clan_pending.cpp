// clan_pending.cpp -- placeholders that keep the program whole while the
// computer clans' armies and their diplomacy are written; each section goes
// when its module lands.
#include "strategy/sim/clan_armies.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/diplomacy.h"

// ---- diplomacy ----
int diplo_ChooseAction(CClanData*, loc_eco*, int, int32_t*) { return 0; }
int diplo_DecideAnswer(CClanData*, loc_eco*, int, int, int32_t*, CPrisoner*) { return 0; }
void diplo_Apply(CClanData*, loc_eco*, loc_eco*, army*, int, int, int32_t, CPrisoner*) {}
void diplo_ChangeRelation(CClanData*, int, float, int) {}
void diplo_Spread(CClanData*, int, float) {}
void diplo_RecallArmiesAgainst(CClanData*, int) {}
int diplo_ArmiesAt(CClanData*, const loc_eco*) { return 0; }
