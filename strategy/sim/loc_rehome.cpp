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

// C was heading for the going location: it turns back, unless it already
// is on its way home (turning it again would send it on to the place that
// is gone), and forgets the location, whose record is about to be freed.
// Its walk home is along its own route, which starts at home.
void ForgetDestination(caravan* c) {
    if (c->state != CARAVAN_RETURNING) caravan_TurnBack(c);
    c->destination = nullptr;
}

}  // namespace

void loc_RehomeCaravans(loc_eco* going) {
    if (!going) return;
    // Re-linking and re-routing allocate: the going record must stay put.
    const CKernelPin pinGoing(going);
    // Caravans of other homes heading for it turn back, every one in the
    // ring whichever list holds it.  Nothing here allocates, so the walk may
    // hold its records.
    caravan* heading = gCaravans.head;
    for (int n = 0; heading && n < gCaravans.count; ++n, heading = heading->next)
        if (heading->home != going && heading->destination == going) ForgetDestination(heading);
    // Its own, in the order of its list.  Each node goes with its caravan's
    // passing, so the next one is taken first and held in place.
    sent_caravans* node = going->sentCaravans;
    for (int n = going->sentCaravanCount; node && n > 0; --n) {
        sent_caravans* following = node->next != node ? node->next : nullptr;
        const CKernelPin pinFollowing(following);
        caravan* c = node->sent;
        if (c && c->home == going) Rehome(going, c);
        node = following;
    }
}
