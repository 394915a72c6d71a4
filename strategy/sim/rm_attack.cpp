// rm_attack.cpp -- a computer clan's attack: its idle armies march.
#include "strategy/sim/rm_events.h"

void CAttack::Fire(CRMEventList* list) {
    rm_CheckClanIndex(clan, "event clans");
    Reschedule(list);
}

bool CAttack::Launch(army*) { return false; }
