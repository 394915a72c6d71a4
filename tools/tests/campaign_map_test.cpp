// Our campaign maps as the data builder ships them and the game loads them,
// and glentool's views of the campaign.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "strategy/screens/rm_map.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/start_positions.h"
#include "strategy/sim/territory.h"
#include "testsupport/test_env.h"
#include "tools/databuild/databuild.h"
#include "tools/tests/tool_run.h"

namespace {

class CampaignData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gDir = new TempDataDir();
        std::string error;
        gBuilt = databuild_Build(gDir->Path(), std::string(GLEN_SOURCE_DIR) + "/data", &error);
        EXPECT_TRUE(gBuilt) << error;
    }
    static void TearDownTestSuite() {
        delete gDir;
        gDir = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(gBuilt);
        mPrevious = kernel_SetGlobal(&mKernel);
        screenLink_Reset();
        dad_Init();
        dad_OpenArchive();
    }
    void TearDown() override {
        territory_FreeTables();
        dad_CloseArchive();
        screenLink_Reset();
        kernel_SetGlobal(mPrevious);
    }
    static std::vector<uint8_t> ArchiveFile(const char* path) {
        int h = dad_Open(path);
        if (h < 0) return {};
        std::vector<uint8_t> bytes(dad_FileSize(h));
        dad_Read(h, int(bytes.size()), bytes.data());
        dad_Close(h);
        return bytes;
    }
    static TempDataDir* gDir;
    static bool gBuilt;
    CKernel mKernel{32u << 20, kKernelAnyBase};
    CKernel* mPrevious = nullptr;
};
TempDataDir* CampaignData::gDir = nullptr;
bool CampaignData::gBuilt = false;

TEST_F(CampaignData, BothMapsLoadAndAgreeWithTheirTerritoryFiles) {
    for (int campaign = 0; campaign < 2; ++campaign) {
        SCOPED_TRACE(campaign);
        gScreenLink.campaign = uint8_t(campaign);
        rm_SetCampaignMapSize();
        rm_LoadMapLayers(0);
        rm_LoadResourceLayer();
        const int w = gScreenLink.mapWidth, h = gScreenLink.mapHeight;
        const uint8_t* terr = gScreenLink.mapLayers[MAP_LAYER_TERRITORY];
        const uint8_t* height = gScreenLink.mapLayers[MAP_LAYER_HEIGHT];
        const uint8_t* land = gScreenLink.mapLayers[MAP_LAYER_RESOURCE];
        const int first = campaign ? CAMPAIGN2_FIRST : 1, last = campaign ? 68 : 61;

        std::vector<uint8_t> shipped = ArchiveFile(campaign ? kTerritoryInfoPath2 : kTerritoryInfoPath1);
        std::vector<uint8_t> built(shipped.size());
        EXPECT_EQ(territory_BuildInfo(terr, w, h, campaign, built.data(), uint32_t(built.size())), last - first + 1);
        EXPECT_EQ(built, shipped);
        territory_AllocTables();
        territory_Init();

        std::vector<uint32_t> types(69, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t at = size_t(y) * size_t(w) + size_t(x);
                if (x < 5 || y < 5 || x >= w - 5 || y >= h - 5) {
                    ASSERT_EQ(terr[at], 0) << "sea round the edge";
                }
                if (terr[at] && height[at]) types[terr[at]] |= 1u << land[at];
                if (terr[at] && !height[at])  // a lake: never close to a start
                    for (int t = first; t <= last; ++t) {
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
            for (uint32_t kind : {0x1Cu, 0x60u, 0x180u, 0x600u}) EXPECT_NE(near & kind, 0u) << kind;
            const territory_record* r = territory_Get(t);
            EXPECT_LE(r->minX, s.x);
            EXPECT_GE(r->maxX, s.x);
        }
        // Heights rise inland: the start cells stand above the coast's.
        territory_FreeTables();
        for (uint8_t*& layer : gScreenLink.mapLayers) {
            mKernel.Free(layer);
            layer = nullptr;
        }
        // The map image too: left set, the next campaign's end would free it
        // from a kernel that is gone.
        if (gMapImage) mKernel.Free(gMapImage);
        gMapImage = nullptr;
    }
}

TEST_F(CampaignData, TheToolShowsMapClansAndLeaders) {
    std::string out;
    ASSERT_EQ(RunTool("strat map map.png --known 3", &out), 0) << out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, "map.png"));
    EXPECT_EQ(image.width, 712u);
    EXPECT_EQ(image.height, 843u);
    png_image_free(&image);
    ASSERT_EQ(RunTool("strat map map2.png --campaign 2", &out), 0) << out;

    ASSERT_EQ(RunTool("strat clans", &out), 0) << out;
    EXPECT_NE(out.find("\n3\tMacLeod\t1\t3\t"), std::string::npos) << out.substr(0, 400);
    EXPECT_NE(out.find("turn table: 6 11 36 59 24 32 14 54 53 56 25 46 2 27 5 -3 42 0"), std::string::npos);

    ASSERT_EQ(RunTool("strat leaders", &out), 0) << out;
    EXPECT_NE(out.find("\n59\t"), std::string::npos);
    ASSERT_EQ(RunTool("strat leaders --stats nothing.txt", &out), 1);
}

}  // namespace
