// rm_day_standins.cpp -- STAND-INS for the event list, the clan turn and the
// armies' march: no events, no clan decisions and no armies exist yet.
#include "strategy/sim/rm_day_standins.h"

void rm_FireDueEvents() {}
void clan_DailyTurn() {}
void army_DailyMarch() {}
