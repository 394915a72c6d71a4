// rm_day_standins.cpp -- STAND-INS for the event list and the clan turn: no
// events and no clan decisions exist yet.
#include "strategy/sim/rm_day_standins.h"

void rm_FireDueEvents() {}
void clan_DailyTurn() {}
