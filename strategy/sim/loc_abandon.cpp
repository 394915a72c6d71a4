// loc_abandon.cpp -- giving a location up: its leaders, agents and armies
// move to another location of its clan before the record goes.
#include "strategy/sim/loc_abandon.h"

#include "kernel/kernel.h"
#include "strategy/sim/clan_agents.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_types.h"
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
