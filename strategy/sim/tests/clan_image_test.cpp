// A small campaign -- tables, rings, location lists and leaders at home --
// written as a heap image and read back at another base.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/kernel.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/record_names.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"
#include "testsupport/test_env.h"

namespace {
// Builds a small campaign in one kernel's heap, saves that heap as an image, loads it into a
// second kernel whose heap starts elsewhere, and compares a text description taken before with one
// taken after. StrategicKernel makes its kernel the global one for its own lifetime, BuildCampaign
// fills the tables, and Describe walks them and checks that the pointers it follows lie in the
// given heap. The table globals are shared by both kernels, so they are cleared before the load,
// and what Describe reads afterwards comes from the image.
constexpr uint32_t kHeap = 1u << 20;

// Members initialise in the order they are declared, so kernel is built before its address is made
// global and previous takes what was global until then. The registrations name no kernel, so they
// come after that switch.
struct StrategicKernel {
    StrategicKernel() : kernel(kHeap, kKernelAnyBase), previous(kernel_SetGlobal(&kernel)) {
        loc_RegisterClasses();
        loc_RegisterPointers();
        clan_Register();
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

void BuildCampaign() {
    territory_AllocTables();
    clan_CreateLocationLists();
    leader_InitStaticTable();
    leader_CreateAll();
    clan_InitTable();
    for (int c = 1; c <= CAMPAIGN1_LAST; ++c) std::snprintf(clan_Get(c)->nameText, CLAN_NAME_SIZE, "C%d", c);
    // Clan 2 takes territory 3.
    territory_node* n3 = clan_Get(3)->territories;
    // The node must leave clan 3's ring before it joins clan 2's, since its links can serve only
    // one ring at a time.
    territory_RemoveFromClan(n3);
    territory_AddToClan(n3, 2, 3);
    const char* names[3] = {"Dunmore", "Keld", "Ardvar"};
    loc_eco* locs[3];
    for (int i = 0; i < 3; ++i) {
        // The clan is 2 + i % 2, so Dunmore and Ardvar go to clan 2 and Keld to clan 3. Each new
        // location is given the current one, which is why it is made current before the next is
        // built.
        locs[i] = new loc_eco(names[i], 0, 2 + i % 2, loc_Position{int16_t(10 * i), 5, int16_t(2 + i)}, 100, 50,
                              loc_TradeExperience{}, gStrat.currentLocation);
        loc_MakeCurrent(locs[i]);
    }
    leader_AssignToLocation(locs[0], 4, 10);
    leader_AssignToLocation(locs[2], 5, 11);
    leader_Get(6)->heldAt = locs[1];
}

// Everything reachable, as text; every pointer must lie in the heap.
std::string Describe(const StrategicKernel& k) {
    std::string out;
    for (int c = 2; c <= 3; ++c) {
        const clan_record* clan = clan_Get(c);
        EXPECT_TRUE(k.Holds(clan));
        // This compares addresses, not text: name points into its own record, so it has to move
        // with the record when the heap is reloaded at another base.
        EXPECT_EQ(clan->name, clan->nameText);
        out += "clan " + std::string(clan->name) + " territories";
        const territory_node* n = clan->territories;
        // The territories form a closed ring without a null end, so the clan's count ends the
        // walk.
        for (int i = 0; n && i < clan->territoryCount; ++i, n = n->next) {
            EXPECT_TRUE(k.Holds(n));
            EXPECT_EQ(n->next->prev, n);
            out += " " + std::to_string(n->territory) + "(" + territory_Name(n->territory) + ")";
        }
        out += " locations";
        for (const CLocationReference* r = clan_LocationList(c)->head; r; r = r->next) {
            EXPECT_TRUE(k.Holds(r));
            EXPECT_TRUE(k.Holds(r->location));
            out += std::string(" ") + r->location->name;
        }
        out += "\n";
    }
    for (int l : {4, 5, 6}) {
        const leaders_type* leader = leader_Get(l);
        out += "leader " + std::to_string(l) + " home " + (leader->home ? leader->home->name : "-") + " held " +
               (leader->heldAt ? leader->heldAt->name : "-") + "\n";
    }
    return out;
}

TEST(ClanImage, ACampaignSurvivesAnImageReloadedAtAnotherBase) {
    TempDataDir dir;
    strat_ResetState();
    screenLink_Reset();
    StrategicKernel first;
    BuildCampaign();
    const std::string before = Describe(first);
    EXPECT_NE(before.find("clan C2 territories 2(C2) 3(C2) locations Dunmore Ardvar"), std::string::npos) << before;
    ASSERT_EQ(first.kernel.SaveHeap("campaign.img"), 1);
    // With the earlier kernel global again, second remembers that one as its previous and not
    // first.
    kernel_SetGlobal(first.previous);
    {
        StrategicKernel second;
        // Both heaps exist at this point. With equal bases the load could pass without moving a
        // single pointer.
        ASSERT_NE(second.kernel.HeapStart(), first.kernel.HeapStart());
        gClanTable = nullptr;
        gTerritoryTable = nullptr;
        gClanLocations = nullptr;
        gLeaderArray = nullptr;
        gStrat.currentLocation = nullptr;
        // Nothing may still lean on the first heap: scribbled over, then
        // (under the sanitizer) poisoned whole, so that any read is reported.
        chain_Unpoison(&first.kernel.Chain(), 0, 8192);
        std::memset(first.kernel.HeapStart(), 0xA5, 8192);
        chain_Poison(&first.kernel.Chain(), 0, 8192);
        ASSERT_EQ(second.kernel.LoadHeap("campaign.img"), 1);
        EXPECT_EQ(Describe(second), before);
        // The reloaded records still behave: deleting a location unlists it.
        delete clan_LocationList(2)->head->location;
        EXPECT_EQ(clan_LocationList(2)->Count(), 1);
        territory_FreeTables();
        clan_FreeLocationLists();
        leader_FreeArray();
        loc_DeleteAll();
    }
    strat_ResetState();
    screenLink_Reset();
}

}  // namespace
