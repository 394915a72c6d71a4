// Every pointer of the location records moves with the heap: compaction
// slides the records down and the kernel asks each to relocate itself.
#include "strategy/sim/tests/world_fixture.h"

#include <vector>

#include "strategy/sim/loc_buildings.h"

namespace {
// Each pointer field of a location, as the address of the field.
std::vector<void**> PointerFields(loc_eco* l) {
    // The order matters: the first test finds next and prev by counting back over the 45 seller
    // heads, so these two must stay the last entries of this list.
    std::vector<void**> f = {
        reinterpret_cast<void**>(&l->armyRing),
        reinterpret_cast<void**>(&l->armiesPresent.head),
        reinterpret_cast<void**>(&l->armiesPresent.tail),
        reinterpret_cast<void**>(&l->neighbours.head),
        reinterpret_cast<void**>(&l->neighbours.tail),
        reinterpret_cast<void**>(&l->prisoners.location),
        reinterpret_cast<void**>(&l->prisoners.head),
        reinterpret_cast<void**>(&l->prisoners.tail),
        reinterpret_cast<void**>(&l->sentCaravans),
        reinterpret_cast<void**>(&l->landRing),
        reinterpret_cast<void**>(&l->buildingRing),
        reinterpret_cast<void**>(&l->next),
        reinterpret_cast<void**>(&l->prev),
    };
    for (loc_SellerRing& r : l->sellerRings) f.push_back(reinterpret_cast<void**>(&r.head));
    return f;
}
}  // namespace

class LocRelocate : public StratWorld {
protected:
    // A new building attaches to gStrat.currentLocation, so l is made current for the call. Plain
    // assignment, unlike loc_MakeCurrent, leaves the current clan, the update periods and the
    // change flag alone. The caller has to move the ring head, which makes the newest building the
    // head.
    loc_building* Build(loc_eco* l, int type) {
        loc_eco* was = gStrat.currentLocation;
        gStrat.currentLocation = l;
        loc_building* b = new loc_building(type, l->buildingRing, 0);
        l->buildingRing = b;
        gStrat.currentLocation = was;
        return b;
    }
    // Lends the current location to l in the same way as Build, because a unit also takes its
    // location from there.
    unit_of_worked_land* Land(loc_eco* l, int kind) {
        loc_eco* was = gStrat.currentLocation;
        gStrat.currentLocation = l;
        auto* u = new unit_of_worked_land(1, 2, kind, 4, 5, 0, 0, 0, 360, l->landRing);
        l->landRing = u;
        gStrat.currentLocation = was;
        return u;
    }
};

TEST_F(LocRelocate, CompactionMovesEveryPointerInsideTheMovedRunAndNoOther) {
    // Registration and the strategic state let the kernel rewrite the global pointers as well as
    // the records; the test later finds the moved record through gStrat.currentLocation.
    loc_RegisterPointers();
    mKernel.SetState(STATE_STRATEGIC);

    loc_eco* anchor = AddLocation("Anchor", 1);  // below the hole: never moves
    // Allocation order sets the layout: anchor, hole, record, target. Once the hole is freed, the
    // last two slide down together by one distance.
    void* hole = mKernel.AllocUp(4096);
    loc_eco* moving = AddLocation("Moving", 2);
    char* target = static_cast<char*>(mKernel.AllocUp(256));  // moves with the records
    static int outside;                                          // not in the heap at all

    // Point every pointer field of the moving record somewhere: into the
    // moving block, at the anchor below the hole, or outside the heap.
    std::vector<void**> fields = PointerFields(moving);
    std::vector<void*> before;
    for (size_t i = 0; i < fields.size(); ++i) {
        void* v;
        switch (i % 3) {
        // The offset cannot pass 8 x 31 = 248, so the pointer stays inside the 256 bytes of
        // target.
        case 0: v = target + 8 * (i % 32); break;
        case 1: v = anchor; break;
        // Field 2 is null, field 5 points at the static, field 8 is null again: neither value may
        // be shifted.
        default: v = (i % 2) ? static_cast<void*>(&outside) : nullptr; break;
        }
        *fields[i] = v;
        before.push_back(v);
    }
    moving->next = anchor;  // keep the ring whole for the fixture's teardown
    moving->prev = anchor;
    // 13 plain fields and 45 seller heads make 58, so next is 58 - 45 - 2 = 11 and prev is 12.
    // Their expected values change because the two ring links replaced what the loop had stored.
    size_t nextIndex = fields.size() - 45 - 2, prevIndex = nextIndex + 1;
    before[nextIndex] = before[prevIndex] = anchor;
    gScreenLink.viewLocation = moving;
    loc_MakeCurrent(moving);

    mKernel.Free(hole);
    mKernel.Compact();

    loc_eco* moved = gStrat.currentLocation;
    ASSERT_NE(moved, moving) << "the record was meant to move";
    // From here on the old address serves only as a number; nothing may be read through it.
    const intptr_t delta = reinterpret_cast<char*>(moved) - reinterpret_cast<char*>(moving);
    EXPECT_EQ(gScreenLink.viewLocation, moved);
    EXPECT_STREQ(moved->name, "Moving");
    // The field addresses moved with the record, so they are collected again, in the same order as
    // before.
    fields = PointerFields(moved);
    for (size_t i = 0; i < fields.size(); ++i) {
        char* was = static_cast<char*>(before[i]);
        // Index 12, prev, is a multiple of 3 but points at the anchor, so without the exclusion
        // the test would wrongly expect it to shift.
        bool inMovedRun = (i % 3 == 0) && i != nextIndex && i != prevIndex;
        EXPECT_EQ(*fields[i], inMovedRun ? was + delta : was) << "field " << i;
    }
    // The anchor stayed, but its links into the moved run followed the record.
    EXPECT_EQ(anchor->next, moved);
    EXPECT_EQ(anchor->prev, moved);
}

TEST_F(LocRelocate, AWorldOfThreeLocationsWalksEveryRingAfterMoving) {
    loc_RegisterPointers();
    mKernel.SetState(STATE_STRATEGIC);
    for (int t = 1; t <= 3; ++t) {
        gStrat.buildingTypes[t].categories = uint8_t(t == 1 ? BCAT_1 : t == 2 ? BCAT_16 : BCAT_64);
        gStrat.buildingTypes[t].capacity = 4;
    }
    // The hole lies below all the records made after it, so they all move and locs holds stale
    // addresses once the heap is compacted.
    void* hole = mKernel.AllocUp(8192);
    loc_eco* locs[3] = {AddLocation("Dunmore", 1, 10, 10), AddLocation("Keld", 2, 20, 20),
                        AddLocation("Ardvar", 1, 30, 30)};
    for (int i = 0; i < 3; ++i) {
        // Location i gets types 1 to i + 1. Ardvar's head is therefore type 3, the BCAT_64 one,
        // and completing it below gives count64 = 1.
        for (int b = 0; b <= i; ++b) Build(locs[i], 1 + b);
        for (int u = 0; u < 2 + i; ++u) Land(locs[i], u % LAND_KIND_COUNT);
    }
    new item_sellers(locs[0], locs[1], 17);
    new item_sellers(locs[0], locs[2], 17);
    new item_sellers(locs[2], locs[0], GOODS_RAM);
    loc_CompleteBuilding(locs[2], locs[2]->buildingRing);
    gScreenLink.viewBuilding = locs[1]->buildingRing;

    mKernel.Free(hole);
    mKernel.Compact();

    loc_eco* l = gStrat.currentLocation;
    ASSERT_NE(l, locs[0]);
    EXPECT_EQ(RingNames(), "Dunmore Keld Ardvar");
    EXPECT_EQ(gStrat.locationCount, 3);
    for (int i = 0; i < 3; ++i, l = l->next) {
        EXPECT_EQ(l->prisoners.location, l);
        int buildings = 0;
        loc_building* b = l->buildingRing;
        // The body runs before the test because the walk starts at the head, which is also where
        // it ends. The bound of 100 stops a broken ring from looping forever.
        do {
            EXPECT_EQ(b->location, l);
            EXPECT_EQ(b->next->prev, b);
            ++buildings;
            b = b->next;
        } while (b != l->buildingRing && buildings < 100);
        EXPECT_EQ(buildings, i + 1);
        EXPECT_EQ(l->buildingCount, i + 1);
        int units = 0;
        unit_of_worked_land* u = l->landRing;
        do {
            EXPECT_EQ(u->location, l);
            EXPECT_EQ(u->next->prev, u);
            ++units;
            u = u->next;
        } while (u != l->landRing && units < 100);
        EXPECT_EQ(units, 2 + i);
    }
    loc_eco* dunmore = gStrat.currentLocation;
    item_sellers* s = dunmore->sellerRings[17].head;
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->seller->name, "Keld");
    EXPECT_STREQ(s->next->seller->name, "Ardvar");
    EXPECT_EQ(s->next->next, s);
    EXPECT_EQ(s->owner, dunmore);
    // In a ring of three the record before Dunmore is the last one made, Ardvar.
    loc_eco* ardvar = dunmore->prev;
    EXPECT_STREQ(ardvar->sellerRings[GOODS_RAM].head->seller->name, "Dunmore");
    EXPECT_EQ(gScreenLink.viewBuilding, dunmore->next->buildingRing);
    EXPECT_EQ(ardvar->count64, 1);
    loc_DeleteAll();
    EXPECT_EQ(gStrat.currentLocation, nullptr);
}
