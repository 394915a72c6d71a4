// dayrun_sortie.cpp -- a battle of the player's made to happen: an army sent
// on the nearest location of another clan.
#include "kernel/kernel.h"
#include "strategy/sim/army.h"
#include "strategy/sim/loc_buildings.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/sim_state.h"
#include "tools/dayrun/dayrun.h"

namespace {

// Takes the first army with fighting men, in the order of dayRun_Locations, not the strongest.
// Failing that, it raises a new one at the player's first location. Null means the player's clan
// holds no location.
army* PlayerArmy() {
    const int player = gStrat.currentClan;
    loc_eco* first = nullptr;
    for (loc_eco* l : dayRun_Locations()) {
        if (l->clan != player) continue;
        if (!first) first = l;
        army* a = l->armyRing;
        // The ring closes on itself, so armyCount ends the walk.
        for (int n = 0; a && n < l->armyCount; ++n, a = a->next)
            if (army_FightingMen(a) > 0) return a;
    }
    if (!first) return nullptr;
    army* a = new army(first);
    army_SetMen(a, 0, 10);
    army_SetTroopType(a, 0, 6);
    return a;
}

// Compares squared distances, which order alike without a root: offsets of 3 and 4 give 25. On a
// tie the earlier location stays; clan 0 is passed over.
loc_eco* NearestForeign(const army* a) {
    loc_eco* best = nullptr;
    long bestDistance = 0;
    for (loc_eco* l : dayRun_Locations()) {
        if (l->clan == a->clan || l->clan == 0) continue;
        const long dx = l->mapX - long(a->x), dy = l->mapY - long(a->y);
        const long d = dx * dx + dy * dy;
        if (!best || d < bestDistance) best = l, bestDistance = d;
    }
    return best;
}

// A finished stronghold of the location at its own map point.
loc_building* GiveStronghold(loc_eco* l) {
    if (loc_building* s = loc_FindGroupBuildingAt(l, l->mapX, l->mapY)) return s;
    // The current location is switched only while the stronghold is made, then put back.
    loc_eco* was = gStrat.currentLocation;
    loc_MakeCurrent(l);
    loc_building* s = new loc_building(BUILDING_GROUP_FIRST + 1, l->buildingRing, 1);
    loc_CompleteBuilding(l, s);
    s->progress = 1.0f;
    loc_MakeCurrent(was);
    return s;
}

}  // namespace

bool dayRun_SendPlayerArmy(int mission, dayRun_Sortie* sortie) {
    army* a = PlayerArmy();
    loc_eco* target = a ? NearestForeign(a) : nullptr;
    // On failure the caller's sortie is left unwritten.
    if (!a || !target) return false;
    *sortie = {a->home->serial, a->number, target->serial};
    if (mission == ARMY_SIEGE) {
        // Building the stronghold allocates: the army stays put meanwhile.
        CKernelPin keepArmy(a);
        const loc_building* s = GiveStronghold(target);
        army_GiveOrder(a, s->mapX, s->mapY, target, ARMY_SIEGE);
    } else {
        army_OrderToLocation(a, target, uint8_t(mission));
    }
    return true;
}

// Heap records may move, so a sortie keeps numbers and the army is looked up afresh here. Null if
// the home is gone or its ring lacks that number.
army* dayRun_FindArmy(int home, int number) {
    const loc_eco* l = dayRun_FindSerial(home);
    const army* a = l ? l->armyRing : nullptr;
    for (int n = 0; a && n < l->armyCount; ++n, a = a->next)
        if (a->number == number) return const_cast<army*>(a);
    return nullptr;
}
