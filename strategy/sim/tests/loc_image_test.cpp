// A small strategic world written as a heap image and read back at another
// base in another kernel: every ring walks as it did.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/kernel.h"
#include "strategy/sim/loc_buildings.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "testsupport/test_env.h"

namespace {
constexpr uint32_t kHeap = 1u << 20;

// A kernel of a test's own, made global, with the strategic game's
// variables registered and the strategic state current.
struct StrategicKernel {
    StrategicKernel() : kernel(kHeap, kKernelAnyBase), previous(kernel_SetGlobal(&kernel)) {
        loc_RegisterClasses();
        loc_RegisterPointers();
        kernel.SetState(STATE_STRATEGIC);
    }
    ~StrategicKernel() { kernel_SetGlobal(previous); }
    bool Holds(const void* p) const {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        return b > kernel.HeapStart() && b < kernel.HeapStart() + kernel.HeapSize();
    }
    CKernel kernel;
    CKernel* previous;
};

void MakeBuildingTypes() {
    const uint8_t cats[4] = {0, BCAT_1, BCAT_16 | BCAT_32, BCAT_64};
    for (int t = 1; t <= 3; ++t) {
        gStrat.buildingTypes[t].categories = cats[t];
        gStrat.buildingTypes[t].capacity = 3 * t;
    }
}

// Three locations of two clans; location i has i + 1 buildings (the first
// completed) and i + 2 units of worked land; two seller rings.
void BuildWorld() {
    const char* names[3] = {"Dunmore", "Keld", "Ardvar"};
    loc_eco* locs[3];
    for (int i = 0; i < 3; ++i) {
        locs[i] = new loc_eco(names[i], 0, 1 + i % 2, loc_Position{int16_t(10 * i), 5, int16_t(i + 1)},
                              100.0f * (i + 1), 50, loc_TradeExperience{}, gStrat.currentLocation);
        loc_MakeCurrent(locs[i]);
        for (int b = 0; b <= i; ++b) {
            loc_building* nb = new loc_building(1 + b, locs[i]->buildingRing, 0);
            locs[i]->buildingRing = nb;
        }
        loc_CompleteBuilding(locs[i], locs[i]->buildingRing);
        for (int u = 0; u < i + 2; ++u) {
            auto* unit = new unit_of_worked_land(int16_t(u), int16_t(i), u % LAND_KIND_COUNT, 2,
                                                 int16_t(u + 1), 0, int16_t(u), 0, 240,
                                                 locs[i]->landRing);
            locs[i]->landRing = unit;
        }
        locs[i]->stock13 = 13.5f + i;
        locs[i]->equipment[23] = float(i);
    }
    new item_sellers(locs[0], locs[1], GOODS_FOOD_1);
    new item_sellers(locs[0], locs[2], GOODS_FOOD_1);
    new item_sellers(locs[2], locs[0], GOODS_CATAPULT);
    loc_MakeCurrent(locs[0]);
    gScreenLink.viewLocation = locs[1];
    gScreenLink.viewBuilding = locs[2]->buildingRing->next;
}

// The world as text, walked from the current location through every ring;
// every pointer met must lie in the kernel's heap.
std::string Describe(const StrategicKernel& k) {
    std::string out;
    loc_eco* start = gStrat.currentLocation;
    if (!start) return "no world";
    loc_eco* l = start;
    int guard = 0;
    do {
        EXPECT_TRUE(k.Holds(l)) << l;
        EXPECT_EQ(l->next->prev, l);
        EXPECT_EQ(l->prisoners.location, l);
        out += std::string(l->name) + " clan " + std::to_string(l->clan) + " stock13 " +
               std::to_string(loc_GetStock(l, 13)) + " catapults " +
               std::to_string(int(l->equipment[23])) + " built1 " + std::to_string(l->built1) +
               " planned16 " + std::to_string(l->planned16) + " [";
        loc_building* b = l->buildingRing;
        do {
            EXPECT_TRUE(k.Holds(b));
            EXPECT_EQ(b->location, l);
            EXPECT_EQ(b->next->prev, b);
            out += " b" + std::to_string(b->type) + (b->complete ? "*" : "");
            b = b->next;
        } while (b != l->buildingRing && ++guard < 1000);
        out += " ] [";
        unit_of_worked_land* u = l->landRing;
        do {
            EXPECT_TRUE(k.Holds(u));
            EXPECT_EQ(u->location, l);
            EXPECT_EQ(u->next->prev, u);
            out += " u" + std::to_string(u->kind) + ":" + std::to_string(u->workers);
            u = u->next;
        } while (u != l->landRing && ++guard < 1000);
        out += " ]";
        for (int g = 0; g < GOODS_COUNT; ++g) {
            item_sellers* s = l->sellerRings[g].head;
            if (!s) continue;
            out += " sellers" + std::to_string(g) + ":";
            do {
                EXPECT_TRUE(k.Holds(s));
                EXPECT_EQ(s->owner, l);
                out += std::string(" ") + s->seller->name;
                s = s->next;
            } while (s != l->sellerRings[g].head && ++guard < 1000);
        }
        out += "\n";
        l = l->next;
    } while (l != start && ++guard < 1000);
    out += std::string("view ") + gScreenLink.viewLocation->name + " building " +
           std::to_string(gScreenLink.viewBuilding->type) + " of " +
           gScreenLink.viewBuilding->location->name;
    return out;
}
}  // namespace

TEST(LocImage, AThreeLocationWorldSurvivesAnImageReloadedAtAnotherBase) {
    TempDataDir dir;
    strat_ResetState();
    screenLink_Reset();
    MakeBuildingTypes();

    StrategicKernel first;
    EXPECT_EQ(gStrat.locationCount, 0);  // registering the classes touched no state
    BuildWorld();
    const std::string before = Describe(first);
    ASSERT_EQ(first.kernel.SaveHeap("world.img"), 1);
    const int16_t count = gStrat.locationCount;
    kernel_SetGlobal(first.previous);

    {
        // The first kernel stays mapped, so the second cannot have its base.
        StrategicKernel second;
        ASSERT_NE(second.kernel.HeapStart(), first.kernel.HeapStart());
        gStrat.currentLocation = nullptr;
        gScreenLink.viewLocation = nullptr;
        gScreenLink.viewBuilding = nullptr;
        // Nothing may still lean on it: scribbled over, then (under the
        // sanitizer) poisoned whole, so that any read of it is reported.
        chain_Unpoison(&first.kernel.Chain(), 0, 4096);
        std::memset(first.kernel.HeapStart(), 0xA5, 4096);
        chain_Poison(&first.kernel.Chain(), 0, 4096);
        ASSERT_EQ(second.kernel.LoadHeap("world.img"), 1);
        EXPECT_EQ(Describe(second), before);
        EXPECT_EQ(gStrat.locationCount, count);

        // The reloaded records still behave: deleting them all empties the ring.
        loc_DeleteAll();
        EXPECT_EQ(gStrat.currentLocation, nullptr);
        EXPECT_EQ(gStrat.locationCount, 0);
    }
    strat_ResetState();
    screenLink_Reset();
}
