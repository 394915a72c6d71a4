// rm_day_standins.cpp -- STAND-IN for the clan turn: no clan decisions exist
// yet.
#include "strategy/sim/rm_day_standins.h"

void clan_DailyTurn() {}
