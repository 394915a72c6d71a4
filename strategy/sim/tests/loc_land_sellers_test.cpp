// Worked-land units and seller nodes of a location.
#include "strategy/sim/tests/world_fixture.h"

using LocLand = StratWorld;
using LocSellers = StratWorld;

// Each new unit links in just before the head it is handed and the caller then makes it the head,
// so the ring runs 3, 2, 1, 0 and back to 3. Construction and deletion keep the counters.
TEST_F(LocLand, UnitsAreCountedByKindAndUncountedWhenDeleted) {
    loc_eco* l = AddLocation("A");
    unit_of_worked_land* units[4];
    const int kinds[4] = {LAND_ARABLE, LAND_PASTURE, LAND_PASTURE, LAND_PLAIN};
    for (int i = 0; i < 4; ++i) {
        units[i] = new unit_of_worked_land(int16_t(i), 2, kinds[i], 4, 3, 0, 0, 0, 360,
                                           l->landRing);
        l->landRing = units[i];
    }
    EXPECT_EQ(l->landUnitCount, 4);
    EXPECT_EQ(l->landUnitsByKind[LAND_PASTURE], 2);
    EXPECT_EQ(l->landUnitsByKind[LAND_PLAIN], 1);
    EXPECT_EQ(units[3]->next, units[2]);
    EXPECT_EQ(units[0]->next, units[3]);  // the ring closes

    // The unit joins the ring and raises the total to 5, but its kind must not be used as an index
    // into landUnitsByKind.
    unit_of_worked_land* stray =
        new unit_of_worked_land(0, 0, 200, 1, 0, 0, 0, 0, 2, l->landRing);  // no such kind
    l->landRing = stray;
    EXPECT_EQ(l->landUnitCount, 5);
    delete stray;
    // The stray was the head, so deleting it passes the head to its next unit.
    EXPECT_EQ(l->landRing, units[3]);

    delete units[1];
    EXPECT_EQ(l->landUnitsByKind[LAND_PASTURE], 1);
    EXPECT_EQ(units[2]->next, units[0]);
    for (int i : {3, 2, 0}) delete units[i];
    EXPECT_EQ(l->landRing, nullptr);
    EXPECT_EQ(l->landUnitCount, 0);
    // Zero in every slot also shows that deleting the stray took nothing from a real kind.
    for (int16_t n : l->landUnitsByKind) EXPECT_EQ(n, 0);
}

// Unlike a land unit, a seller node updates its ring's head and count itself, with no assignment
// by the caller.
TEST_F(LocSellers, NodesJoinAtTheEndAndTheHeadAndCountFollowTheRing) {
    loc_eco* here = AddLocation("Here");
    loc_eco* a = AddLocation("A");
    loc_eco* b = AddLocation("B");
    loc_eco* c = AddLocation("C");
    item_sellers* na = new item_sellers(here, a, 17);
    item_sellers* nb = new item_sellers(here, b, 17);
    item_sellers* nc = new item_sellers(here, c, 17);
    loc_SellerRing& ring = here->sellerRings[17];
    EXPECT_EQ(ring.head, na);
    EXPECT_EQ(ring.count, 3);
    EXPECT_EQ(na->next, nb);
    EXPECT_EQ(nb->next, nc);
    EXPECT_EQ(nc->next, na);
    EXPECT_EQ(na->prev, nc);

    delete na;  // the head goes: the next node heads the ring
    EXPECT_EQ(ring.head, nb);
    EXPECT_EQ(ring.count, 2);
    EXPECT_EQ(nc->next, nb);
    delete nc;
    delete nb;
    EXPECT_EQ(ring.head, nullptr);
    EXPECT_EQ(ring.count, 0);
    for (const loc_SellerRing& r : here->sellerRings) EXPECT_EQ(r.head, nullptr);
}

TEST_F(LocSellers, AGoodsNumberOutsideTheTypesJoinsNoRing) {
    loc_eco* here = AddLocation("Here");
    for (int bad : {-1, 45, 1000}) {
        // 45 is the first number past the last goods type, 44. A refused node links to itself and
        // has no owner, so deleting it must leave every ring's head and count alone.
        item_sellers* n = new item_sellers(here, here, bad);
        EXPECT_EQ(n->next, n);
        EXPECT_EQ(n->owner, nullptr);
        delete n;
    }
    for (const loc_SellerRing& r : here->sellerRings) {
        EXPECT_EQ(r.head, nullptr);
        EXPECT_EQ(r.count, 0);
    }
}
