// loc_abandon.cpp -- giving a location up: its leaders, agents and armies
// move to another location of its clan before the record goes; and the
// daily giving up of the computer clans' founded places that have dwindled
// to a handful, whose survivors go to the nearest place of their clan.
#include "strategy/sim/loc_abandon.h"

#include <vector>

#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/clan_agents.h"
#include "strategy/sim/clan_armies.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/eco_population.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_armies.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_neighbours.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/messenger.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/spy.h"

namespace {

// The leaders living at the going location move, with whatever they lead,
// to the location that takes its place.
void MoveLeaders(loc_eco* from, loc_eco* to) {
    for (int i = 0; i < LEADER_COUNT; ++i) {
        leaders_type* leader = leader_Get(i);
        if (!leader || leader->home != from) continue;
        leader->home = to;
        bool listed = false;
        for (int k = 0; k < to->leaderCount && k < LOC_MAX_LEADERS; ++k) listed |= to->leaders[k] == i;
        if (!listed && to->leaderCount < LOC_MAX_LEADERS) to->leaders[to->leaderCount++] = uint8_t(i);
    }
    from->leaderCount = 0;
}

// A battle is fought there, or some clan's spy or messenger is there or on
// its way: what they would come back to must still exist.
bool Awaited(const loc_eco* l) {
    for (const CBattle* b = gBattleList.GetHead(); b; b = b->next)
        if (b->location == l) return true;
    for (int clan = CLAN_FIRST; clan <= CLAN_LAST; ++clan) {
        const CClanData* data = clan_Data(clan);
        if (!data) continue;
        for (const CSpy* s = data->spies.head; s; s = s->next)
            if (s->placement == l || s->destination == l) return true;
        for (const CMessenger* m = data->messengers.head; m; m = m->next)
            if (m->destination == l) return true;
    }
    return false;
}

// The nearest other location of the clan, or null.
loc_eco* NearestOfClan(const loc_eco* l) {
    loc_eco* best = nullptr;
    int bestDistance = 0;
    loc_eco* o = gStrat.currentLocation;
    for (int i = 0; o && i < gStrat.locationCount; ++i, o = o->next) {
        if (o == l || o->clan != l->clan) continue;
        const int d = loc_DistanceSquared(l->mapX, l->mapY, o->mapX, o->mapY);
        if (!best || d < bestDistance) {
            best = o;
            bestDistance = d;
        }
    }
    return best;
}

loc_eco* FindSerial(int serial) {
    loc_eco* l = gStrat.currentLocation;
    for (int i = 0; l && i < gStrat.locationCount; ++i, l = l->next)
        if (l->serial == serial) return l;
    return nullptr;
}

// The survivors join the other location's idle people, as many as it has
// room for; the rest are counted lost with the place.
void MovePeople(loc_eco* from, loc_eco* to) {
    const int room = num_TruncToInt(ECO_POPULATION_MAX) - num_TruncToInt(to->population);
    int people = num_TruncToInt(from->population);
    if (people > room) people = room;
    if (people <= 0) return;
    from->population -= float(people);
    from->populationShown = from->population;
    to->population += float(people);
    to->populationShown = to->population;
    to->jobs[JOB_IDLE] = num_Narrow<int16_t>(to->jobs[JOB_IDLE] + people);
    clan_CountPeopleMoved(to, people);
}

}  // namespace

void loc_GiveUp(loc_eco* going, loc_eco* to) {
    if (!going || !to || going == to) return;
    const CKernelPin pinGoing(going), pinTo(to);
    MoveLeaders(going, to);
    if (CClanData* own = clan_Data(going->clan)) {
        const CKernelPin pinOwn(own);
        own->RehomeSpies(going);
        own->RehomeScouts(going);
        CClanData_RemoveMessengersWithHome(own, going);
    }
    // The armies standing there take the other location as their home and
    // march to it, and visitors go home, before the record goes.
    loc_SendArmiesFromAbandoned(going, to);
    loc_RemoveFromNeighbourLists(going);
    delete going;
}

bool loc_IsDwindled(const loc_eco* l) {
    if (!l || l->canFound != 0 || l->clan == gStrat.currentClan) return false;
    if (!(l->population < LOC_DWINDLED_PEOPLE) && !(l->health < LOC_STARVED_HEALTH)) return false;
    if (l->prisoners.head || Awaited(l)) return false;
    return NearestOfClan(l) != nullptr;
}

int loc_AbandonDwindled() {
    // The serials first: each giving up may move the records.
    std::vector<int> dwindled;
    loc_eco* l = gStrat.currentLocation;
    for (int i = 0; l && i < gStrat.locationCount; ++i, l = l->next)
        if (loc_IsDwindled(l)) dwindled.push_back(l->serial);
    if (dwindled.empty()) return 0;
    loc_eco* current = gStrat.currentLocation;
    const CKernelPin pinCurrent(current);
    int given = 0;
    for (int serial : dwindled) {
        loc_eco* going = FindSerial(serial);
        if (!going || going == current) continue;
        loc_eco* to = NearestOfClan(going);
        if (!to) continue;
        MovePeople(going, to);
        loc_GiveUp(going, to);
        ++given;
    }
    gStrat.currentLocation = current;
    return given;
}
