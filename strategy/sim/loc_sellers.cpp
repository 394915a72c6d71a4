// loc_sellers.cpp -- seller nodes: for each goods type a location keeps a
// ring of the locations that offer it.
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/ring_links.h"

item_sellers::item_sellers(loc_eco* ringOwner, loc_eco* sellingLocation, int goodsType) {
    seller = sellingLocation;
    owner = ringOwner;
    goods = static_cast<int16_t>(goodsType);
    next = prev = this;
    // A goods number from outside 0..44 has no ring: the node stays alone.
    if (!owner || !goods_IsValid(goodsType)) {
        owner = nullptr;
        return;
    }
    loc_SellerRing& ring = owner->sellerRings[goodsType];
    // At the end: just before the head.
    ring_LinkBefore(this, ring.head);
    if (!ring.head) ring.head = this;
    ++ring.count;
}

void item_sellers::Relocate(const KernelRelocation& relocation) {
    relocation.Move(seller);
    relocation.Move(next);
    relocation.Move(prev);
    relocation.Move(owner);
}

item_sellers::~item_sellers() {
    item_sellers* successor = ring_Unlink(this);
    if (owner && goods_IsValid(goods)) {
        loc_SellerRing& ring = owner->sellerRings[goods];
        if (ring.head == this) ring.head = successor;
        if (ring.count > 0) --ring.count;
    }
}
