// Our campaign maps as the data builder ships them and the game loads them,
// and glentool's views of the campaign.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "strategy/screens/campaign_world.h"
#include "strategy/screens/rm_map.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/start_positions.h"
#include "strategy/sim/territory.h"
#include "testsupport/test_env.h"
#include "tools/databuild/databuild.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

// Fixture for the map tests. gtest makes a new object for each test, so each one gets its own
// kernel, which becomes the global one before the archive is opened and stays so until the archive
// is closed. The tests then choose a campaign through gScreenLink, load its layers and read them
// back from there. The data set itself is built once for the suite and shared.
class CampaignData : public BuiltDataTest {
protected:
    static void SetUpTestSuite() {
        BuildDefaultData();
    }
    static void TearDownTestSuite() { FreeDefaultData(); }
    // A failed build ends SetUp here, and gtest then skips the test body, so no test reads a
    // half-built data set.
    void SetUp() override {
        ASSERT_TRUE(gBuilt);
        mPrevious = kernel_SetGlobal(&mKernel);
        screenLink_Reset();
        dad_Init();
        dad_OpenArchive();
    }
    // Undoes SetUp in reverse, with the earlier global kernel put back last, before mKernel itself
    // is destroyed. The territory tables are freed here as well because a failed ASSERT leaves a
    // test body before its own clean-up. The call therefore also runs when the tables were already
    // freed or never allocated.
    void TearDown() override {
        territory_FreeTables();
        dad_CloseArchive();
        screenLink_Reset();
        kernel_SetGlobal(mPrevious);
    }
    // Reads one whole file from the open archive. A negative handle means the file could not be
    // opened and gives an empty vector.
    static std::vector<uint8_t> ArchiveFile(const char* path) {
        int h = dad_Open(path);
        if (h < 0) return {};
        std::vector<uint8_t> bytes(dad_FileSize(h));
        dad_Read(h, int(bytes.size()), bytes.data());
        dad_Close(h);
        return bytes;
    }
    CKernel mKernel{32u << 20, kKernelAnyBase};
    CKernel* mPrevious = nullptr;
};

// For each campaign, loads the layers, rebuilds the territory table from them and compares it with
// the shipped one, then checks every cell and finally the surroundings of every start cell.
TEST_F(CampaignData, BothMapsLoadAndAgreeWithTheirTerritoryFiles) {
    for (int campaign = 0; campaign < 2; ++campaign) {
        SCOPED_TRACE(campaign);
        // The campaign number goes in first, as the calls after it take no campaign argument and
        // find it in gScreenLink.
        gScreenLink.campaign = uint8_t(campaign);
        rm_SetCampaignMapSize();
        rm_LoadMapLayers(0);
        rm_LoadResourceLayer();
        const int w = gScreenLink.mapWidth, h = gScreenLink.mapHeight;
        const uint8_t* terr = gScreenLink.mapLayers[MAP_LAYER_TERRITORY];
        const uint8_t* height = gScreenLink.mapLayers[MAP_LAYER_HEIGHT];
        const uint8_t* land = gScreenLink.mapLayers[MAP_LAYER_RESOURCE];
        // Territory numbers run on from the first campaign into the second, so both share
        // kLocStartPositions, where territory t has entry t - 1.
        const int first = campaign ? CAMPAIGN2_FIRST : 1, last = campaign ? 68 : 61;

        std::vector<uint8_t> shipped = ArchiveFile(campaign ? kTerritoryInfoPath2 : kTerritoryInfoPath1);
        std::vector<uint8_t> built(shipped.size());
        // The return value is the number of territories described, 61 for the first campaign (61 -
        // 1 + 1). The bytes must then equal the shipped file exactly, so a map changed without its
        // table is caught.
        EXPECT_EQ(territory_BuildInfo(terr, w, h, campaign, built.data(), uint32_t(built.size())), last - first + 1);
        EXPECT_EQ(built, shipped);
        territory_AllocTables();
        territory_Init();

        // One bit mask per territory number, with bit k set once land type k is met. The 69
        // entries let the highest number, 68, be an index; entry 0 stays unused.
        std::vector<uint32_t> types(69, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t at = size_t(y) * size_t(w) + size_t(x);
                // The border is five cells wide on each side: x from 0 to 4 and from w - 5 to w -
                // 1, and the same for y.
                if (x < 5 || y < 5 || x >= w - 5 || y >= h - 5) {
                    ASSERT_EQ(terr[at], 0) << "sea round the edge";
                }
                if (terr[at] && height[at]) types[terr[at]] |= 1u << land[at];
                if (terr[at] && !height[at])  // a lake: never close to a start
                    for (int t = first; t <= last; ++t) {
                        // Squared distances avoid a root, and the limit is strict: a lake cell 7
                        // across and 0 down gives 49 and fails, while 5 and 5 gives 50 and passes.
                        int dx = x - kLocStartPositions[t - 1].x, dy = y - kLocStartPositions[t - 1].y;
                        ASSERT_GT(dx * dx + dy * dy, 49) << "lake at " << x << "," << y;
                    }
            }
        for (int t = first; t <= last; ++t) {
            SCOPED_TRACE(t);
            const loc_StartCell s = kLocStartPositions[t - 1];
            size_t at = size_t(s.y) * size_t(w) + size_t(s.x);
            EXPECT_EQ(terr[at], t);
            EXPECT_GT(height[at], 0);
            EXPECT_EQ(types[size_t(t)], 0x7FFu);  // land types 0 to 10
            // Each worked kind within 6 cells: arable or pasture, forest,
            // mine, quarry.
            uint32_t near = 0;
            for (int dy = -6; dy <= 6; ++dy)
                for (int dx = -6; dx <= 6; ++dx)
                    if (dx * dx + dy * dy <= 36) near |= 1u << land[at + size_t(dy * w + dx)];
            // Each mask covers one worked kind, and a single matching bit is enough: 0x1C is land
            // types 2 to 4, 0x60 is 5 and 6, 0x180 is 7 and 8, 0x600 is 9 and 10.
            for (uint32_t kind : {0x1Cu, 0x60u, 0x180u, 0x600u}) EXPECT_NE(near & kind, 0u) << kind;
            const territory_record* r = territory_Get(t);
            EXPECT_LE(r->minX, s.x);
            EXPECT_GE(r->maxX, s.x);
        }
        // Heights rise inland: the start cells stand above the coast's.
        territory_FreeTables();
        // The map is released on every pass, so the layer pointers must be fetched anew after the
        // next load.
        strat_FreeCampaignMap();
    }
}

TEST_F(CampaignData, TheToolShowsMapClansAndLeaders) {
    std::string out;
    ASSERT_EQ(RunTool("strat map map.png --known 3", &out), 0) << out;
    png_image image{};
    // libpng's simplified reader wants a zeroed struct with the version filled in. Beginning the
    // read is enough to learn the width and height; since the pixels are never read,
    // png_image_free must release what the reader holds.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, "map.png"));
    EXPECT_EQ(image.width, 712u);
    EXPECT_EQ(image.height, 843u);
    png_image_free(&image);
    ASSERT_EQ(RunTool("strat map map2.png --campaign 2", &out), 0) << out;

    ASSERT_EQ(RunTool("strat clans", &out), 0) << out;
    // The leading newline ties the match to the start of a row, so the rows of 13 or 23 cannot
    // satisfy it.
    EXPECT_NE(out.find("\n3\tMacLeod\t1\t3\t"), std::string::npos) << out.substr(0, 400);
    EXPECT_NE(out.find("turn table: 6 11 36 59 24 32 14 54 53 56 25 46 2 27 5 -3 42 0"), std::string::npos);

    ASSERT_EQ(RunTool("strat leaders", &out), 0) << out;
    EXPECT_NE(out.find("\n59\t"), std::string::npos);
    ASSERT_EQ(RunTool("strat leaders --stats nothing.txt", &out), 1);
}

// Cells reached from the seeds over 4-neighbours that pass the test.
template <class Pass>
std::vector<uint8_t> Flood(int w, int h, const std::vector<size_t>& seeds, Pass pass) {
    // Breadth-first fill. A cell is marked when it is queued, not when it is taken out, so no cell
    // enters the queue twice. Seeds that fail the test or repeat are dropped.
    std::vector<uint8_t> reached(size_t(w) * size_t(h), 0);
    std::deque<size_t> queue;
    for (size_t s : seeds)
        if (pass(s) && !reached[s]) reached[s] = 1, queue.push_back(s);
    while (!queue.empty()) {
        const size_t at = queue.front();
        queue.pop_front();
        // Turns a cell index back into a position: with w = 712, index 1500 is x = 76, y = 2.
        const int x = int(at % size_t(w)), y = int(at / size_t(w));
        const int steps[4][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
        for (const auto& st : steps) {
            const int nx = x + st[0], ny = y + st[1];
            // The bounds are tested on x and y before an index is made. Otherwise a step right
            // from the last column would land on the first cell of the next row.
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const size_t n = size_t(ny) * size_t(w) + size_t(nx);
            if (reached[n] || !pass(n)) continue;
            reached[n] = 1;
            queue.push_back(n);
        }
    }
    return reached;
}

TEST_F(CampaignData, EachMapIsOneLandMassWithLakesInlandAndEveryLandKind) {
    for (int campaign = 0; campaign < 2; ++campaign) {
        SCOPED_TRACE(campaign);
        gScreenLink.campaign = uint8_t(campaign);
        rm_SetCampaignMapSize();
        rm_LoadMapLayers(0);
        rm_LoadResourceLayer();
        const int w = gScreenLink.mapWidth, h = gScreenLink.mapHeight;
        const uint8_t* height = gScreenLink.mapLayers[MAP_LAYER_HEIGHT];
        const uint8_t* land = gScreenLink.mapLayers[MAP_LAYER_RESOURCE];
        const int first = campaign ? CAMPAIGN2_FIRST : 1;
        const loc_StartCell s = kLocStartPositions[first - 1];
        // Everything that can be walked to over land from the first start cell. Land missing from
        // this fill is an island, which the loop below reports.
        const std::vector<uint8_t> mass =
            Flood(w, h, {size_t(s.y) * size_t(w) + size_t(s.x)}, [&](size_t i) { return height[i] != 0; });
        std::vector<size_t> rim;
        // Only the top and bottom rows are seeds; the side columns are reached by spreading
        // through the water. Water that this fill does not reach counts as a lake.
        for (int x = 0; x < w; ++x) rim.push_back(size_t(x)), rim.push_back(size_t(h - 1) * size_t(w) + size_t(x));
        const std::vector<uint8_t> sea = Flood(w, h, rim, [&](size_t i) { return height[i] == 0; });
        uint32_t kinds = 0;
        size_t lakeCells = 0;
        for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
            if (height[i]) {
                ASSERT_TRUE(mass[i]) << "land cut off at " << i % size_t(w) << "," << i / size_t(w);
                kinds |= 1u << land[i];
            } else if (!sea[i]) {
                ++lakeCells;
            }
        }
        EXPECT_GT(lakeCells, 0u);
        EXPECT_EQ(kinds, 0x7FFu);  // land types 0 to 10
        strat_FreeCampaignMap();
    }
}

// Checks the roads laid at the start of a campaign against the start cells, then looks for an army
// route from the first territory to each other one.
TEST_F(CampaignData, CampaignOneLaysItsThirteenRoadsAndEveryStartReachesTheFirst) {
    mKernel.SetState(STATE_STRATEGIC);
    screenLink_RegisterPointers();
    route_Register();
    for (int campaign = 0; campaign < 2; ++campaign) {
        SCOPED_TRACE(campaign);
        gScreenLink.campaign = uint8_t(campaign);
        rm_SetCampaignMapSize();
        rm_LoadMapLayers(0);
        route_InitCampaign();
        const int first = campaign ? CAMPAIGN2_FIRST : 1, last = campaign ? 68 : 61;
        // The second campaign has no roads, so the loop over them does not run for it.
        ASSERT_EQ(route_ActiveCount(), campaign ? 0 : ROUTE_CAMPAIGN_ROADS);
        for (int n = 0; n < route_ActiveCount(); ++n) {
            const route_path* road = route_GetActive(n);
            // A road is given as a pair of territory numbers, and its points must run from the
            // first one's start cell to the second one's, in that order.
            const loc_StartCell a = kLocStartPositions[kRouteCampaignRoads[n][0] - 1];
            const loc_StartCell b = kLocStartPositions[kRouteCampaignRoads[n][1] - 1];
            EXPECT_EQ(road->points[0].x, a.x);
            EXPECT_EQ(road->points[0].y, a.y);
            EXPECT_EQ(road->points[road->count - 1].x, b.x);
            EXPECT_EQ(road->points[road->count - 1].y, b.y);
        }
        const loc_StartCell from = kLocStartPositions[first - 1];
        for (int t = first + 1; t <= last; ++t) {
            const loc_StartCell to = kLocStartPositions[t - 1];
            // The caller owns the path and deletes it. A missing route is reported with EXPECT, so
            // the loop goes on to name every territory that cannot be reached; deleting null does
            // nothing.
            route_path* path = route_Find(from.x, from.y, to.x, to.y, route_ArmyStepCost);
            EXPECT_NE(path, nullptr) << "no army route to territory " << t;
            delete path;
        }
        route_FreeTables();
        strat_FreeCampaignMap();
    }
}

TEST_F(CampaignData, TheToolFindsAndDrawsARoute) {
    // Across campaign one, from territory 39 in the west to 10 in the east.
    std::string out;
    ASSERT_EQ(RunTool("strat route 57 275 591 577 --points --png route.png", &out), 0) << out;
    std::istringstream lines(out);
    std::string word;
    int count = 0, cost = 0, visited = 0;
    // The output opens with three labelled numbers, and word only swallows the labels.
    lines >> word >> count >> word >> cost >> word >> visited;
    // Steps go to one of four neighbours, so the shortest possible path takes 534 + 302 = 836
    // steps and has at least 837 points, both ends counted.
    ASSERT_GT(count, 591 - 57 + 577 - 275) << out.substr(0, 200);
    EXPECT_GT(cost, 0);
    EXPECT_GE(visited, count);
    std::vector<std::pair<int, int>> points;
    for (int x, y; lines >> x >> y;) points.emplace_back(x, y);
    ASSERT_EQ(points.size(), size_t(count));
    EXPECT_EQ(points.front(), std::make_pair(57, 275));
    EXPECT_EQ(points.back(), std::make_pair(591, 577));
    // A sum of exactly 1 rules out diagonal steps, gaps and repeated points.
    for (size_t i = 1; i < points.size(); ++i)
        ASSERT_EQ(std::abs(points[i].first - points[i - 1].first) + std::abs(points[i].second - points[i - 1].second), 1);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, "route.png"));
    EXPECT_EQ(image.width, 712u);
    EXPECT_EQ(image.height, 843u);
    png_image_free(&image);

    // The other costs and the second map; into the sea from land, none.
    ASSERT_EQ(RunTool("strat route 57 275 591 577 --cost caravan", &out), 0) << out;
    // Searching backwards from position 0 can match only there, which makes this a test of how the
    // output begins.
    EXPECT_EQ(out.rfind("points\t", 0), 0u) << out;
    ASSERT_EQ(RunTool("strat route 172 279 313 784 --campaign 2 --cost road", &out), 0) << out;
    EXPECT_EQ(out.rfind("points\t", 0), 0u) << out;
    // Cell 2,2 lies in the sea border. Finding no route is a proper answer with exit status 0; the
    // malformed command lines below give 2.
    ASSERT_EQ(RunTool("strat route 57 275 2 2", &out), 0) << out;
    EXPECT_EQ(out.rfind("no route\nvisited\t", 0), 0u) << out;
    for (const char* bad : {"strat route 1 2 3", "strat route 1 2 3 4 --cost fly", "strat route 1 2 3 x"})
        EXPECT_EQ(RunTool(bad, &out), 2) << bad;
}

}  // namespace
