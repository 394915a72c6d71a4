// ai_results_link_standins.cpp -- LINK-TIME STAND-INS, to be deleted when the
// set-up reader lands: what the results writer asks of it, answered as a
// set-up that never divides units down and keeps a player's id in its
// reserved word.
#include "ai/runtime/ai_player.h"
#include "battle/ai_setup.h"

int32_t gBattleRandom[kRandStateWords];

int32_t aiSetup_PlayerId(const CAIPlayer* player) { return player->reserved; }

int32_t aiSetup_UnitSoldiersOnFileScale(const CUnit*, int32_t current) { return current; }
