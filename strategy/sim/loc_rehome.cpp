// loc_rehome.cpp -- a going location's caravans pass to another home.
#include "strategy/sim/loc_rehome.h"

#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/sim_state.h"

namespace {

constexpr float kRehomeSpeed = 1.0f;

// C, sent by the going location, passes to the clan's next location or goes.
void Rehome(loc_eco* going, caravan* c) {
    const CKernelPin pinCaravan(c);
    loc_eco* other = loc_NextOfSameClan(going);
    if (!other) {
        caravan_Delete(c);
        return;
    }
    const CKernelPin pinOther(other);
    caravan_UnlinkFromRing(going, c);
    c->home = other;
    caravan_LinkToRing(other, c);
    if (c->x != float(other->mapX) || c->y != float(other->mapY))
        caravan_Reroute(c, num_TruncToInt(c->x), num_TruncToInt(c->y), other, kRehomeSpeed);
}

}  // namespace

void loc_RehomeCaravans(loc_eco* going) {
    if (!going) return;
    // Re-linking and re-routing allocate: the going record must stay put.
    const CKernelPin pinGoing(going);
    // Caravans of other homes heading for it turn back.  Nothing here
    // allocates, so the walk may hold its records.
    loc_eco* start = gStrat.currentLocation;
    if (start) {
        loc_eco* l = start;
        int walked = 0;
        do {
            if (l != going) {
                sent_caravans* node = l->sentCaravans;
                for (int n = 0; node && n < l->sentCaravanCount; ++n, node = node->next)
                    if (node->sent && node->sent->home != going && node->sent->destination == going)
                        caravan_TurnBack(node->sent);
            }
            l = l->next;
        } while (l && l != start && ++walked < gStrat.locationCount);
    }
    // Its own, in the order of its list.  Each node goes with its caravan's
    // passing, so the next one is taken first and held in place.
    sent_caravans* node = going->sentCaravans;
    for (int n = going->sentCaravanCount; node && n > 0; --n) {
        sent_caravans* following = node->next != node ? node->next : nullptr;
        const CKernelPin pinFollowing(following);
        caravan* c = node->sent;
        if (c && c->home == going) Rehome(going, c);
        else if (c && c->destination == going) caravan_TurnBack(c);
        node = following;
    }
}
