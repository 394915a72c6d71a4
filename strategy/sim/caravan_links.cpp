// caravan_links.cpp -- a caravan taken out of the ring and put back, as when
// its home goes and it passes to another location of the clan.
#include "kernel/kernel.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/ring_links.h"

void caravan_UnlinkFromRing(loc_eco* location, caravan* c) {
    if (!c) return;
    if (location) {
        sent_caravans* node = location->sentCaravans;
        for (int n = 0; node && n < location->sentCaravanCount; ++n, node = node->next) {
            if (node->sent != c) continue;
            delete node;
            break;
        }
    }
    // Never linked (one under construction): nothing to take out.
    if (!c->next) return;
    caravan* successor = ring_Unlink(c);
    if (gCaravans.count > 0) --gCaravans.count;
    gCaravans.head = gCaravans.count ? successor : nullptr;
    c->next = c->prev = nullptr;
}

void caravan_LinkToRing(loc_eco* location, caravan* c) {
    if (!c) return;
    ++gCaravans.count;
    if (gCaravans.count == 1 || !gCaravans.head) {
        ring_LinkBefore(c, static_cast<caravan*>(nullptr));
        gCaravans.head = c;
    } else {
        ring_LinkBefore(c, gCaravans.head);
    }
    if (!location) return;
    // The node is an allocation that may compact.
    const CKernelPin pinCaravan(c);
    const CKernelPin pinLocation(location);
    new sent_caravans(location, c);
}
