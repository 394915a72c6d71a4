// The map image: cells coloured by territory, relation, land and what the
// viewing clan knows; border weights; influence discs; route dots; the wall
// texture; and the hooks the simulation reaches the map through.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gfx2d/colour.h"
#include "platform/display/display.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/route.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/tests/world_fixture.h"

namespace {

struct Rgb8 {
    int r, g, b;
};

uint16_t Pack565(Rgb8 c) { return uint16_t((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3); }
uint16_t Pack555(Rgb8 c) { return uint16_t((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3); }

// A small campaign map: W x H cells, the layers in vectors, the image
// beside them.  Land entry n of the land palette is (n, 2n, 3n) up to 85,
// entry 200 a bright (250, 250, 250).
class MapImageTest : public StratWorld {
protected:
    static constexpr int W = 16, H = 16;

    void SetUp() override {
        StratWorld::SetUp();
        territory_AllocTables();
        gPixelFormat = 1;
        mapView_Reset();
        gScreenLink.mapWidth = W;
        gScreenLink.mapHeight = H;
        for (int i = 0; i < MAP_LAYER_COUNT; ++i) {
            mLayers[i].assign(W * H, 0);
            gScreenLink.mapLayers[i] = mLayers[i].data();
        }
        mImage.assign(W * H, 0xDEAD);
        gMapImage = mImage.data();
        for (int n = 0; n < 256; ++n) {
            const int v = n <= 85 ? n : 0;
            gPalettes[2][3 * n] = uint8_t(3 * v);  // blue
            gPalettes[2][3 * n + 1] = uint8_t(2 * v);
            gPalettes[2][3 * n + 2] = uint8_t(v);  // red
        }
        gPalettes[2][3 * 200] = gPalettes[2][3 * 200 + 1] = gPalettes[2][3 * 200 + 2] = 250;
        // The viewer's relation to itself is the friendliest level.
        clan_Get(3)->relation[3 - 1] = RELATION_SELF;
        gMapInputSurface = -1;
    }
    void TearDown() override {
        gMapImage = nullptr;
        gRoute.roads = nullptr;
        gPixelFormat = 1;
        mapView_Reset();
        territory_FreeTables();
    }

    uint8_t& Territory(int x, int y) { return mLayers[MAP_LAYER_TERRITORY][size_t(y * W + x)]; }
    uint8_t& Land(int x, int y) { return mLayers[2][size_t(y * W + x)]; }
    uint8_t& Known(int x, int y) { return mLayers[MAP_LAYER_KNOWN][size_t(y * W + x)]; }
    uint16_t Pixel(int x, int y) const { return mImage[size_t(y * W + x)]; }
    void FillTerritory(int x0, int y0, int x1, int y1, uint8_t t) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Territory(x, y) = t;
    }
    void Own(int territory, int clan) { territory_Get(territory)->owner = uint8_t(clan); }
    static Rgb8 LandOf(int n) { return {n, 2 * n, 3 * n}; }

    std::vector<uint8_t> mLayers[MAP_LAYER_COUNT];
    std::vector<uint16_t> mImage;
};

TEST_F(MapImageTest, CellsAreColouredByTerritoryRelationAndKnowledge) {
    // Territory 5 (the viewer's, clan 3) on the left half, territory 6
    // (clan 9, relation level 3 from clan 3) on the right; land 40
    // everywhere, fully known.
    FillTerritory(0, 0, 7, 15, 5);
    FillTerritory(8, 0, 15, 15, 6);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) Land(x, y) = 40, Known(x, y) = 255;
    Own(5, 3);
    Own(6, 9);
    clan_Get(3)->relation[9 - 1] = clan_LevelToRelation(3);
    ASSERT_EQ(clan_RelationLevelBetween(3, 9), 3);
    Land(12, 12) = 200;
    Known(3, 3) = 0;
    Territory(3, 10) = 0;
    Known(3, 10) = 0;
    mapView_ColourTerritories(3);

    const Rgb8 land = LandOf(40);
    auto shade = [](Rgb8 c, int s) { return Rgb8{c.r * s / 399, c.g * s / 399, c.b * s / 399}; };
    struct Case {
        const char* what;
        int x, y;
        Rgb8 colour;
    } cases[] = {
        {"own border, fully known: 203 each", 7, 5, {203, 203, 203}},
        {"a level-3 border", 8, 5, shade({40, 40, 255}, 319)},
        {"own interior: tint of the own relation level", 3, 5, shade({40 + 40, 80 + 40, 120 + 40}, 319)},
        {"a level-3 interior: blue tint", 12, 5, shade({40, 80, 120 + 120}, 319)},
        {"unexplored: 64/319 of the land", 3, 3, {40 * 64 / 319, 80 * 64 / 319, 120 * 64 / 319}},
        {"no territory: the land whatever is known", 3, 10, land},
        {"the first column is plain land", 0, 5, land},
        {"the first row is plain land", 5, 0, land},
        {"bright land and tint stop at 255", 12, 12, {199, 199, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Pixel(c.x, c.y), Pack565(c.colour));
    }
    EXPECT_EQ(Pixel(7, 5), uint16_t(25 << 11 | 50 << 5 | 25));

    // Tint off: interiors take the land alone; shading off: every cell
    // counts as fully known.
    gMapView.relationTint = 0;
    gMapView.shading = 0;
    mapView_ColourTerritories(3);
    EXPECT_EQ(Pixel(12, 5), Pack565(shade(land, 319)));
    EXPECT_EQ(Pixel(3, 3), Pack565(shade(land, 319)));

    // A half-known cell, and the 555 form.
    gMapView.shading = 1;
    gPixelFormat = 0;
    Known(12, 6) = 100;
    mapView_ColourTerritories(3);
    EXPECT_EQ(Pixel(12, 6), Pack555(shade(land, 164)));
}

TEST_F(MapImageTest, TerritoryOnTheEdgeOfTheMapReadsNothingOutside) {
    // One territory over the whole map: only the cells near the edge see
    // the outside, as territory 0.
    FillTerritory(0, 0, W - 1, H - 1, 7);
    Own(7, 3);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) Known(x, y) = 255;
    const uint8_t* t = mLayers[MAP_LAYER_TERRITORY].data();
    EXPECT_FLOAT_EQ(mapView_BorderWeight(t, W, H, 8, 8), 0.0f);
    EXPECT_FLOAT_EQ(mapView_BorderWeight(t, W, H, 15, 8), 4.0f / 12);
    EXPECT_FLOAT_EQ(mapView_BorderWeight(t, W, H, 14, 8), 1.0f / 12);
    EXPECT_FLOAT_EQ(mapView_BorderWeight(t, W, H, 15, 15), 7.0f / 12);
    EXPECT_FLOAT_EQ(mapView_BorderWeight(t, W, H, 0, 0), 7.0f / 12);
    mapView_ColourTerritories(3);
    EXPECT_EQ(Pixel(15, 15), Pack565({203, 203, 203}));
    EXPECT_EQ(Pixel(13, 13), Pack565({40 * 319 / 399, 40 * 319 / 399, 40 * 319 / 399}));
}

TEST_F(MapImageTest, BorderWeightCountsTheTwelveCellsAround) {
    FillTerritory(0, 0, W - 1, H - 1, 2);
    const uint8_t* t = mLayers[MAP_LAYER_TERRITORY].data();
    struct Case {
        int x, y;  // the cell made different, relative to (8, 8)
        float weight;
    } cases[] = {
        {0, 0, 1.0f},  {1, 1, 1.0f / 12}, {-1, 0, 1.0f / 12}, {2, 0, 1.0f / 12},
        {0, -2, 1.0f / 12}, {2, 2, 0.0f}, {3, 0, 0.0f},     {-2, 1, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Territory(8 + c.x, 8 + c.y) = 9;
        EXPECT_FLOAT_EQ(mapView_BorderWeight(t, W, H, 8, 8), c.weight);
        Territory(8 + c.x, 8 + c.y) = 2;
    }
}

TEST_F(MapImageTest, DiscAddsItsColourOnceToEveryPixelWithinTheRoot) {
    // A 40 x 40 map for a disc of radius 10 in its middle.
    gScreenLink.mapWidth = gScreenLink.mapHeight = 40;
    std::vector<uint16_t> image(40 * 40, 0);
    gMapImage = image.data();
    mapView_AddDisc(20, 20, 10.0f, 1);
    int covered = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const int i = y - 20, j = x - 20;
            const bool inside = std::abs(i) <= 10 && std::abs(j) <= int(std::sqrt(double(100 - i * i)));
            EXPECT_EQ(image[size_t(y * 40 + x)], inside ? 1 : 0) << x << "," << y;
            covered += inside;
        }
    EXPECT_EQ(image[20 * 40 + 20], 1);
    EXPECT_EQ(covered, 317);

    // Each field saturates on its own: a blue of 30 gains 6 and stops at
    // 31 without touching green.
    const uint16_t influence = pix16_PackRgb(6, 0, 6);
    image[0] = uint16_t(1 << 11 | 30);
    mapView_AddDisc(0, 0, 0.5f, influence);
    EXPECT_EQ(image[0], uint16_t(7 << 11 | 31));
    // A disc over the corner writes only the image.
    gScreenLink.mapWidth = gScreenLink.mapHeight = 16;
    std::vector<uint16_t> small(16 * 16, 0);
    gMapImage = small.data();
    mapView_AddDisc(15, 0, 10.0f, 1);
    mapView_AddDisc(0, 15, 10.0f, 1);
    EXPECT_EQ(small[0 * 16 + 15], 1);
    EXPECT_EQ(small[15 * 16 + 0], 1);
    // No disc for a radius that is no number.
    mapView_AddDisc(8, 8, std::nanf(""), 1);
    mapView_AddDisc(8, 8, -3.0f, 1);
    EXPECT_EQ(small[8 * 16 + 8], 0);
}

TEST_F(MapImageTest, StrongholdsTheClanKnowsCastInfluence) {
    FillTerritory(0, 0, W - 1, H - 1, 0);
    loc_eco* home = AddLocation("Home", 3, 4, 4);
    new loc_building(BUILDING_GROUP_FIRST + 2, home->buildingRing, 0);
    loc_building* b = home->buildingRing;
    ASSERT_NE(b, nullptr);
    b->mapX = 8;
    b->mapY = 8;
    for (int known : {200, 201}) {
        SCOPED_TRACE(known);
        Known(8, 8) = uint8_t(known);
        mapView_ColourTerritories(3);
        const uint16_t land = Pack565(LandOf(0));
        // Land 0 is black: what shows is the influence alone.
        EXPECT_EQ(Pixel(8, 8), known > 200 ? pix16_PackRgb(6, 0, 6) : land);
        EXPECT_EQ(Pixel(8, 15), known > 200 ? pix16_PackRgb(6, 0, 6) : land);
        // Markers off: no influence.
        gMapView.markers = 0;
        mapView_ColourTerritories(3);
        EXPECT_EQ(Pixel(8, 8), land);
        gMapView.markers = 2;  // a key's value: on
    }
}

TEST_F(MapImageTest, ActiveRoutesLeaveTheirDots) {
    route_roads* roads = new route_roads();
    route_path* path = new route_path();
    path->points = static_cast<route_point*>(gKernel->AllocUp(3 * sizeof(route_point)));
    path->count = 3;
    path->points[0] = {2, 3};
    path->points[1] = {15, 6};  // on the last column: its right dots are off the map
    path->points[2] = {5, 15};
    roads->paths[0] = path;
    roads->count = 1;
    gRoute.roads = roads;
    mapView_ColourTerritories(3);
    const uint16_t light = pix16_PackRgb(10, 10, 12), middle = pix16_PackRgb(7, 7, 9), dark = pix16_PackRgb(4, 4, 6);
    EXPECT_EQ(Pixel(2, 3), light);
    EXPECT_EQ(Pixel(3, 3), middle);
    EXPECT_EQ(Pixel(2, 4), middle);
    EXPECT_EQ(Pixel(3, 4), dark);
    EXPECT_EQ(Pixel(15, 6), light);
    EXPECT_EQ(Pixel(15, 7), middle);
    EXPECT_EQ(Pixel(0, 7), Pack565(LandOf(0)));  // not wrapped onto the next row
    EXPECT_EQ(Pixel(6, 15), middle);
    gRoute.roads = nullptr;
    delete roads;
    delete path;
}

// A 16-bit 32 x 32 picture, bottom row first; pixel (x, row) = x + 32 row
// in 555 form of (x, row & 31, 31 - x).
std::vector<uint8_t> WallFile() {
    std::vector<uint8_t> f(18, 0);
    f[2] = 2;
    f[12] = 32;
    f[14] = 32;
    f[16] = 16;
    for (int row = 0; row < 32; ++row)
        for (int x = 0; x < 32; ++x) {
            const uint16_t p = uint16_t(x << 10 | row << 5 | (31 - x));
            f.push_back(uint8_t(p));
            f.push_back(uint8_t(p >> 8));
        }
    return f;
}

TEST(MapWallTexture, RowsAreTurnedOverAnd555Becomes565) {
    std::vector<uint8_t> f = WallFile();
    std::vector<uint16_t> out(32 * 32);
    const char* why = nullptr;
    ASSERT_EQ(mapView_ReadWallTexture(f.data(), uint32_t(f.size()), out.data(), &why), 1);
    // Row 31 of the file (its top) is the texture's first; green 31 takes
    // its top bit into the new low bit.
    EXPECT_EQ(out[0 * 32 + 3], uint16_t(3 << 11 | 63 << 5 | 28));
    // Green 5 becomes 10.
    EXPECT_EQ(out[26 * 32 + 31], uint16_t(31 << 11 | 10 << 5 | 0));
}

TEST(MapWallTexture, BadFilesAreRefused) {
    const std::vector<uint8_t> good = WallFile();
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"cut", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"colour-mapped", good},
        {"another size", good},
        {"8 bits a pixel", good},
    };
    cases[2].file[1] = 1;
    cases[3].file[12] = 64;
    cases[4].file[16] = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint16_t> out(32 * 32);
        const char* why = nullptr;
        EXPECT_EQ(mapView_ReadWallTexture(c.file.data(), uint32_t(c.file.size()), out.data(), &why), 0);
        EXPECT_NE(why, nullptr);
    }
}

TEST_F(MapImageTest, TheSimulationReachesTheMapThroughTheScreenLink) {
    FillTerritory(0, 0, W - 1, H - 1, 0);
    mapView_Reset();
    gMapView.viewWidth = 100;
    gMapView.viewHeight = 100;
    gMapView.centreX = 8;
    gMapView.centreY = 8;
    // Headless: nothing is drawn or converted.
    screenLink_ColourTerritories(3);
    screenLink_MapToView(10, 8);
    EXPECT_EQ(Pixel(5, 5), 0xDEAD);
    EXPECT_EQ(gScreenLink.viewPointX, 0);
    mapView_InstallScreenLink();
    screenLink_ColourTerritories(3);
    EXPECT_EQ(Pixel(5, 5), Pack565(LandOf(0)));
    screenLink_MapToView(10, 8);
    EXPECT_EQ(gScreenLink.viewPointX, 52);
    EXPECT_EQ(gScreenLink.viewPointY, 50);
    screenLink_Install(nullptr);
}

}  // namespace
