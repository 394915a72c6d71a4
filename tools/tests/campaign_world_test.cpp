// A new campaign built from the data builder's data, as the game starts
// it: its start locations on their land, their buildings and leaders, the
// same campaign through a heap image reloaded at another base, and
// glentool's listing of it.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_model_type.h"
#include "ai/runtime/ai_stronghold.h"
#include "game/boot.h"
#include "game/strat_boot.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/screens/campaign_world.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/eco_horizon.h"
#include "strategy/sim/eco_land.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_buildings.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/news.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/start_tables.h"
#include "strategy/sim/strat_text.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/text_db.h"
#include "testsupport/test_env.h"
#include "tools/databuild/databuild.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

// 33,554,432 bytes, used both for the kernel that saves the heap image and for the one that loads
// it.
constexpr uint32_t kHeap = 32u << 20;

// Fixture that brings up as much of the strategic game as a campaign needs, on a fresh kernel for
// each test. A test then calls strat_NewCampaignWorld itself, and Ring, Buildings and Describe
// walk the result through the gStrat and gScreenLink globals.
class CampaignWorld : public BuiltDataTest {
protected:
    static void SetUpTestSuite() {
        boot_RegisterAll();  // the classes; the pointers go to each test's kernel
        BuildDefaultData();
    }
    static void TearDownTestSuite() { FreeDefaultData(); }
    // The order matters. The kernel must be global before pointers are registered with it, the
    // archive is opened before the model types are loaded, and those must be loaded before
    // boot_CopyStrategicTypes fills gStrat's building types and groups from them.
    void SetUp() override {
        ASSERT_TRUE(gBuilt);
        mPrevious = kernel_SetGlobal(&mKernel);
        boot_RegisterStrategicPointers();
        mKernel.SetState(STATE_STRATEGIC);
        screenLink_Reset();
        strat_ResetState();
        dad_Init();
        dad_OpenArchive();
        ai_LoadModelTypes();
        boot_CopyStrategicTypes();
    }
    void TearDown() override {
        // The heap image test leaves its second kernel as the global one, and that kernel is gone
        // by now, so the fixture's own is put back before the world is freed. The free also runs
        // for tests that made no campaign or have already ended theirs.
        kernel_SetGlobal(&mKernel);
        strat_FreeCampaignWorld();
        dad_CloseArchive();
        screenLink_Reset();
        strat_ResetState();
        kernel_SetGlobal(mPrevious);
    }

    // The locations in ring order from the current one, so entry 0 is the player's in a new
    // campaign. No current location gives an empty list. The limit of 1000 ends the walk if broken
    // links never lead back to the start, and the callers' size checks then fail instead of
    // hanging.
    static std::vector<loc_eco*> Ring() {
        std::vector<loc_eco*> ring;
        loc_eco* start = gStrat.currentLocation;
        if (!start) return ring;
        loc_eco* l = start;
        do {
            ring.push_back(l);
            l = l->next;
        } while (l != start && ring.size() < 1000);
        return ring;
    }

    // The buildings of one location, walked like Ring, with null for a location that has none and
    // a limit of 10000.
    static std::vector<loc_building*> Buildings(const loc_eco* l) {
        std::vector<loc_building*> out;
        loc_building* b = l->buildingRing;
        if (!b) return out;
        do {
            out.push_back(b);
            b = b->next;
        } while (b != l->buildingRing && out.size() < 10000);
        return out;
    }

    // The campaign as text, every pointer met checked to lie in the heap.
    static std::string Describe(const CKernel& k) {
        // The heap's first address is left out as well as its end. Only the pointer itself is
        // tested, not the size of what it points to.
        auto holds = [&](const void* p) {
            const uint8_t* b = static_cast<const uint8_t*>(p);
            return b > k.HeapStart() && b < k.HeapStart() + k.HeapSize();
        };
        // Only values go into the text, never addresses, since the same campaign at another base
        // must give the same string. The kernel passed in serves for the range check alone; the
        // world is read through the globals, so that kernel must be the global one.
        std::ostringstream out;
        for (loc_eco* l : Ring()) {
            EXPECT_TRUE(holds(l));
            // The links must agree in both directions, which a walk along next alone would not
            // show.
            EXPECT_EQ(l->next->prev, l);
            out << l->serial << ' ' << l->name << ' ' << clan_Get(l->clan)->name << ' ' << l->territory << ' '
                << l->mapX << ',' << l->mapY << ' ' << l->population << ' ' << l->money << ' ' << l->updatePeriod
                << '/' << l->updateCountdown << " stock " << l->stock10 << ' ' << l->stock6 << " leaders";
            for (int i = 0; i < l->leaderCount; ++i) {
                out << ' ' << int(l->leaders[i]);
                // Leaders are held by number, so the pointer to check is the one from the leader
                // back to its home.
                EXPECT_EQ(leader_Get(l->leaders[i])->home, l);
            }
            out << " [";
            for (loc_building* b : Buildings(l)) {
                EXPECT_TRUE(holds(b));
                EXPECT_EQ(b->location, l);
                out << ' ' << b->type;
            }
            // The land type is read one cell to the east of the location's own, through the layer
            // pointer in gScreenLink, so the map layers are covered too.
            out << " ] " << l->built1 << ' ' << l->built4 << ' ' << l->built16 << ' ' << l->built32 << ' '
                << l->built64 << " land " << int(gScreenLink.mapLayers[MAP_LAYER_RESOURCE][l->mapY * gScreenLink.mapWidth + l->mapX + 1])
                << '\n';
        }
        // A missing news log shows as -1, which keeps it apart from an empty one.
        out << "text " << textDb_Text(248) << " news " << (news_Log ? news_Log->count : -1);
        // The roads, each with its own block of points.
        out << " roads " << route_ActiveCount();
        for (int n = 0; n < route_ActiveCount(); ++n) {
            const route_path* road = route_GetActive(n);
            EXPECT_TRUE(holds(road));
            EXPECT_TRUE(holds(road->points));
            out << ' ' << road->count << '@' << road->points[road->count - 1].x << ','
                << road->points[road->count - 1].y;
        }
        return out.str();
    }

    CKernel mKernel{kHeap, kKernelAnyBase};
    CKernel* mPrevious = nullptr;
};

// Checks what SetUp copied into gStrat, so it needs no campaign.
TEST_F(CampaignWorld, TheBootStepCopiesTheBuildingTypesAndTheStrongholdsMembers) {
    // Barn (13) and the prison (30) as the model definitions give them.
    const strat_BuildingType& barn = gStrat.buildingTypes[13];
    EXPECT_EQ(barn.categories, BCAT_16);
    EXPECT_EQ(barn.capacity, 10);
    EXPECT_EQ(barn.duration, 15);
    EXPECT_EQ(barn.timber, 14);
    EXPECT_EQ(gStrat.buildingTypes[BUILDING_TYPE_PRISON].tech, 1);
    EXPECT_EQ(gStrat.buildingTypes[BUILDING_TYPE_PRISON].strength, 120);
    // The stockade opens with four palisades along its north side.
    const strat_BuildingGroup& stockade = gStrat.buildingGroups[1];
    // Stops the test before the loop would read members the group does not have. A member is an
    // index into gModelTypes.
    ASSERT_GT(stockade.memberCount, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(gModelTypes[stockade.members[i]].name, "Palisade");
    // Every kind with a layout has members; the walled keep has none yet.
    for (int kind = 1; kind < STRAT_GROUP_COUNT; ++kind)
        EXPECT_EQ(gStrat.buildingGroups[kind].memberCount, gStrongholdTypes[kind].placementCount) << kind;
    EXPECT_GT(gStrat.buildingGroups[6].memberCount, gStrat.buildingGroups[1].memberCount);
}

// Each location's land as the workforce allocation places it.
void AllocateWorkedLand() {
    // Runs for every location what a new campaign leaves undone. The ring must not be empty, as
    // the loop uses the current location before testing anything.
    loc_eco* l = gStrat.currentLocation;
    do {
        // The caps are kept outside the location, as the call takes none, so they have to start
        // from zero for each one or the last location's would carry over.
        eco_ZeroLandJobCaps();
        eco_TakeWorkersToPlace(l);
        eco_TakeHerdNeeds(l);
        eco_AllocateWorkedLand(l);
        // Only whole people can work: a population of 120.7 caps the jobs at 120.
        eco_CapJobCaps(num_TruncToInt(l->population));
        l = l->next;
    } while (l != gStrat.currentLocation);
}

TEST_F(CampaignWorld, CampaignOneStandsOnItsOwnLandWithItsBuildingsAndLeaders) {
    // Campaigns count from 0 here, while the tool's --campaign option counts from 1. The land is
    // allocated next because the jobs and worked land checked below come from it.
    strat_NewCampaignWorld(0);
    AllocateWorkedLand();
    const std::vector<loc_eco*> ring = Ring();
    ASSERT_EQ(ring.size(), 61u);
    EXPECT_EQ(gStrat.locationCount, 61);
    EXPECT_EQ(strat_CountClansWithLocations(), 61);
    // The player's location is current and updates daily.
    EXPECT_EQ(gStrat.currentClan, gScreenLink.playerClan);
    EXPECT_EQ(ring[0]->clan, gScreenLink.playerClan);
    EXPECT_EQ(ring[0]->updatePeriod, 1);

    const uint8_t* territories = gScreenLink.mapLayers[MAP_LAYER_TERRITORY];
    std::set<int> seen;
    for (const loc_eco* l : ring) {
        SCOPED_TRACE(l->territory);
        seen.insert(l->territory);
        // In a new campaign each clan holds the territory with its own number.
        EXPECT_EQ(l->clan, l->territory);
        EXPECT_EQ(territories[l->mapY * gScreenLink.mapWidth + l->mapX], l->territory) << "not on its own land";
        EXPECT_GE(l->population, 1.0f);
        EXPECT_LE(l->population, 699.0f);
        // Everyone has exactly one job, so the jobs add up to the population with its fraction
        // dropped.
        int jobs = 0;
        for (int16_t n : l->jobs) jobs += n;
        EXPECT_EQ(jobs, num_TruncToInt(l->population));
        // Its herds are out on its own land.
        EXPECT_GT(l->landUnitCount, 0);
        // The count above is checked with EXPECT, which does not stop the test, so an empty ring
        // still has to be guarded against here.
        if (const unit_of_worked_land* u = l->landRing) {
            do {
                EXPECT_EQ(territories[u->mapY * gScreenLink.mapWidth + u->mapX], l->territory);
                u = u->next;
            } while (u != l->landRing);
        }
        // The totals are the sums over the building ring, all completed.
        std::map<int, int> built, counted;
        // Works the totals out again from the buildings. One with an amount of 10 in a category
        // adds 10 to built and 1 to counted, and a building may add to more than one category.
        for (const loc_building* b : Buildings(l)) {
            EXPECT_EQ(b->complete, 1);
            for (int cat : {BCAT_1, BCAT_4, BCAT_16, BCAT_32, BCAT_64}) {
                built[cat] += loc_BuildingAmount(b->type, cat);
                counted[cat] += loc_BuildingAmount(b->type, cat) ? 1 : 0;
            }
        }
        EXPECT_EQ(l->built1, built[BCAT_1]);
        EXPECT_EQ(l->built4, built[BCAT_4]);
        EXPECT_EQ(l->built16, built[BCAT_16]);
        EXPECT_EQ(l->built32, built[BCAT_32]);
        EXPECT_EQ(l->built64, built[BCAT_64]);
        // The five counts are compared only as a sum, while the amounts above are compared one
        // category at a time.
        EXPECT_EQ(l->count1 + l->count4 + l->count16 + l->count32 + l->count64,
                  counted[BCAT_1] + counted[BCAT_4] + counted[BCAT_16] + counted[BCAT_32] + counted[BCAT_64]);
        EXPECT_EQ(l->planned1 + l->planned4 + l->planned16 + l->planned32 + l->planned64, 0);
        // At least four fifths of the population, rounded down: 101 people need 80.
        EXPECT_GE(l->built1, num_TruncToInt(l->population * 0.8f));
        EXPECT_EQ(l->built64, 1);
    }
    // 61 different numbers among 61 locations mean that no territory is used twice.
    EXPECT_EQ(seen.size(), 61u);

    // Each major clan's start pair lives at its location.
    for (int i = 1; i <= CLAN_MAJOR_COUNT; ++i) {
        // The clan index counts from 1 and the table of leader pairs from 0, hence i - 1 below.
        const int clan = clan_MajorClanNumber(i);
        SCOPED_TRACE(clan);
        const loc_eco* home = nullptr;
        for (const loc_eco* l : ring)
            if (l->clan == clan) home = l;
        ASSERT_NE(home, nullptr);
        for (uint8_t leader : gScreenLink.leaderPairs[i - 1]) {
            EXPECT_EQ(leader_Get(leader)->home, home);
            // An exact comparison of floats, so the morale must be the very value 0.8f and not a
            // result close to it.
            EXPECT_EQ(leader_Get(leader)->morale, 0.8f);
        }
        // The clan's own total must match its one location's, and the sum after this loop shows
        // that no leader was placed anywhere else.
        EXPECT_EQ(clan_Get(clan)->leaderCount, home->leaderCount);
    }
    int placed = 0;
    for (const loc_eco* l : ring) placed += l->leaderCount;
    EXPECT_EQ(placed, 2 * CLAN_MAJOR_COUNT);

    // The land: counted for the map, and scattered round the locations.
    EXPECT_GT(territory_LandCountsOf(0)->total, 0);
    EXPECT_EQ(eco_ForecastHorizon(), 365);
}

TEST_F(CampaignWorld, CampaignTwoHasSevenLocationsAndThePlayerLeadsTheFirst) {
    strat_NewCampaignWorld(1);
    const std::vector<loc_eco*> ring = Ring();
    ASSERT_EQ(ring.size(), 7u);
    EXPECT_EQ(gScreenLink.mapWidth, 839);
    EXPECT_EQ(gStrat.currentClan, CAMPAIGN2_FIRST);
    EXPECT_EQ(ring[0]->clan, CAMPAIGN2_FIRST);
    const uint8_t* territories = gScreenLink.mapLayers[MAP_LAYER_TERRITORY];
    std::set<int> seen;
    for (const loc_eco* l : ring) {
        seen.insert(l->territory);
        EXPECT_EQ(territories[l->mapY * gScreenLink.mapWidth + l->mapX], l->territory);
        EXPECT_EQ(l->leaderCount, 0);  // no major clan index on this map
    }
    // With seven locations in the ring, this exact set means one for each territory from 62 to 68.
    EXPECT_EQ(seen, (std::set<int>{62, 63, 64, 65, 66, 67, 68}));
}

// Saves the heap of one kernel and loads it into another at a different address, so every pointer
// inside must be adjusted to the new base. Equal descriptions show that the values survived, and
// the checks within Describe that the pointers lead into the second heap.
TEST_F(CampaignWorld, TheCampaignComesBackFromAHeapImageAtAnotherBase) {
    strat_NewCampaignWorld(0);
    const std::string before = Describe(mKernel);
    ASSERT_EQ(mKernel.SaveHeap("campaign.img"), 1);
    {
        // The first kernel stays mapped, so the second cannot have its base.
        CKernel second(kHeap, kKernelAnyBase);
        kernel_SetGlobal(&second);
        // Registrations belong to a kernel, so the second needs its own before it can load an
        // image.
        boot_RegisterStrategicPointers();
        second.SetState(STATE_STRATEGIC);
        ASSERT_NE(second.HeapStart(), mKernel.HeapStart());
        // Cleared so that a load which does not set them again cannot pass by still reading the
        // first kernel's campaign.
        gStrat.currentLocation = nullptr;
        gClanTable = nullptr;
        gLeaderArray = nullptr;
        ASSERT_EQ(second.LoadHeap("campaign.img"), 1);
        EXPECT_EQ(Describe(second), before);
        EXPECT_EQ(route_ActiveCount(), ROUTE_CAMPAIGN_ROADS);
        // The grid came along too: a route still crosses the map.
        route_path* path = route_Find(57, 275, 591, 577, route_CaravanStepCost);
        ASSERT_NE(path, nullptr);
        delete path;
        // A battle and back: the same campaign still ends cleanly.
        strat_FreeCampaignWorld();
        // The second kernel is destroyed at the end of this block while still the global one;
        // TearDown puts the first back.
        EXPECT_EQ(gStrat.currentLocation, nullptr);
    }
}

TEST_F(CampaignWorld, TheToolListsTheLocationsInRingOrderAndDrawsThem) {
    std::string out;
    ASSERT_EQ(RunTool("strat campaign --png campaign.png", &out), 0) << out;
    const std::vector<std::vector<std::string>> rows = ToolRows(out);
    // A header row and 61 locations.
    ASSERT_EQ(rows.size(), 62u) << out.substr(0, 400);
    EXPECT_EQ(rows[0][0], "serial");
    EXPECT_EQ(rows[0][16], "units");
    for (const auto& row : rows) EXPECT_EQ(row.size(), 17u);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_NE(rows[i][16], "0") << "no worked land at " << rows[i][1];
    EXPECT_EQ(rows[1][2], "3");   // the player's clan first
    EXPECT_EQ(rows[1][8], "1");   // updating daily
    // The ring runs downwards from the player's 3 through 2 and 1 and then wraps to 61, which is
    // why row 4 holds the highest number.
    EXPECT_EQ(rows[2][3], "2");   // then back round the ring
    EXPECT_EQ(rows[4][3], "61");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, "campaign.png"));
    // Twice the size, each way, of the picture that strat map draws for the same campaign.
    EXPECT_EQ(image.width, 2u * 712u);
    EXPECT_EQ(image.height, 2u * 843u);
    png_image_free(&image);

    ASSERT_EQ(RunTool("strat campaign --campaign 2", &out), 0) << out;
    // Eight lines: the header and the seven locations.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 8);
    EXPECT_NE(RunTool("strat campaign --campaign 3", &out), 0);
}

}  // namespace
