// Armies written in the strategic heap image and read back at another base:
// their rings, routes, encounter partners, siege and target locations and
// every list that names them come back whole, and a march goes on there.
#include <string>

#include "strategy/sim/tests/army_fixture.h"

namespace {

class ArmyImage : public ArmyWorld {
protected:
    bool Holds(const CKernel& k, const void* p) const {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        return b > k.HeapStart() && b < k.HeapStart() + k.HeapSize();
    }
    static std::string Name(const army* a) {
        return a ? std::to_string(a->number) + "/" + (a->home ? a->home->name : "?") : "none";
    }
    static std::string Place(const loc_eco* l) { return l ? l->name : "none"; }
    std::string Names(const CKernel& k, const CArmyReferenceList& list) const {
        std::string out;
        for (const CArmyReference* r = list.head; r; r = r->next) {
            EXPECT_TRUE(Holds(k, r));
            if (r->next) {
                EXPECT_EQ(r->next->prev, r);
            }
            out += " " + Name(r->armyRecord);
        }
        return out;
    }

    // Every army from the current location round the ring, with what it
    // points at; every pointer met must lie in the kernel's heap.
    std::string Describe(const CKernel& k) const {
        std::string out;
        loc_eco* l = gStrat.currentLocation;
        for (int n = 0; l && n < gStrat.locationCount; ++n, l = l->next) {
            EXPECT_TRUE(Holds(k, l));
            out += std::string(l->name) + " present" + Names(k, l->armiesPresent) + "\n";
            army* a = l->armyRing;
            for (int m = 0; a && m < l->armyCount; ++m, a = a->next) {
                EXPECT_TRUE(Holds(k, a));
                EXPECT_EQ(a->next->prev, a);
                EXPECT_EQ(a->home, l);
                out += "  " + Name(a) + " order " + std::to_string(a->order) + " at " + std::to_string(a->x) +
                       "," + std::to_string(a->y) + " target " + Place(a->targetLocation) + " siege " +
                       Place(a->siegeLocation) + " named " + Place(a->orderLocation) + " partner " +
                       Name(static_cast<const army*>(a->encounter));
                if (const route_path* r = a->route) {
                    EXPECT_TRUE(Holds(k, r));
                    EXPECT_TRUE(Holds(k, r->points));
                    out += " route " + std::to_string(a->routePosition) + "/" + std::to_string(r->count) + " to " +
                           std::to_string(r->points[r->count - 1].x) + "," + std::to_string(r->points[r->count - 1].y);
                }
                out += "\n";
            }
        }
        out += "clan 1:" + Names(k, *clan_ArmyList(1)) + "\nclan 2:" + Names(k, *clan_ArmyList(2)) +
               "\nterritory 1:" + Names(k, territory_Get(1)->armies) + "\nviewed " + Name(gScreenLink.viewArmy);
        return out;
    }
};

TEST_F(ArmyImage, ArmiesOnTheMarchComeBackWholeAtAnotherBase) {
    loc_eco* home = Town("Home", 1, 2);
    loc_eco* foe = Town("Foe", 2, 14);
    loc_eco* ally = Town("Ally", 1, 20);
    loc_building* wall = Stronghold(foe);
    army* raider = Army(home);
    army_OrderToLocation(raider, foe, ARMY_RAID);
    army* besieger = Army(ally);
    army_GiveOrder(besieger, wall->mapX, wall->mapY, foe, ARMY_SIEGE);
    army* patrol = Army(home);
    army_GiveOrder(patrol, 4, 5, nullptr, ARMY_PATROL);
    army* visitor = Army(foe);
    ally->armiesPresent.Add(visitor);
    MarchDay();
    raider->encounter = besieger;
    besieger->encounter = raider;
    gScreenLink.viewArmy = besieger;
    ASSERT_NE(raider->route, nullptr);
    ASSERT_EQ(patrol->order, ARMY_PATROLLING);
    const std::string before = Describe(mKernel);
    mPins.clear();
    mKept.clear();
    ASSERT_EQ(mKernel.SaveHeap("armies.img"), 1);

    {
        CKernel second(kHeapBytes, kKernelAnyBase);
        CKernel* first = kernel_SetGlobal(&second);
        RegisterWorldAgain();
        second.SetState(STATE_STRATEGIC);
        ASSERT_NE(second.HeapStart(), mKernel.HeapStart());
        ASSERT_EQ(second.LoadHeap("armies.img"), 1);
        EXPECT_EQ(Describe(second), before);

        // The raid goes on to its battle from the new base.
        army* moved = clan_ArmyList(1)->FirstArmy();  // the raider, clan one's first
        ASSERT_STREQ(moved->home->name, "Home");
        ASSERT_EQ(moved->order, ARMY_RAID);
        // The besieger stands: only the raid marches.
        Listed(*clan_ArmyList(1))[1]->moving = 0;
        gBattleList.Reset();
        {
            const CKernelPin pin(moved);
            MarchUntilStopped(moved);
            EXPECT_EQ(moved->order, ARMY_STATIONED);
        }
        ASSERT_EQ(gBattleList.Count(), 1);
        EXPECT_EQ(gBattleList.GetHead()->attackers.sideCode, 3);
        EXPECT_EQ(gBattleList.GetHead()->attackers.FirstArmy(), moved);
        // The battle belongs to this heap, which goes now.
        gBattleList.Reset();
        second.CheckHeap();
        kernel_SetGlobal(first);
    }
    // This world's own records come back for its end.
    ASSERT_EQ(mKernel.LoadHeap("armies.img"), 1);
}

}  // namespace
