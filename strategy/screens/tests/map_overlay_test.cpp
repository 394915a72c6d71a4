// The map view's background and its markers: sampling, the hovered
// territory, locations, strongholds, armies, caravans, routes and agents.
#include <gtest/gtest.h>

#include "gfx2d/colour.h"
#include "gfx2d/pix16_kernels.h"
#include "strategy/sim/route.h"
#include "strategy/screens/tests/map_fixture.h"
#include "strategy/screens/rm_keys.h"

namespace map_test {
namespace {

class MapOverlayTest : public MapTest {};

TEST_F(MapOverlayTest, BackgroundShowsTheCellUnderEachPixel) {
    // Zoom 1: one cell a pixel, the view's middle on the centre cell.
    View(40, 30, 1.0f, 32, 24);
    mapView_DrawBackground();
    EXPECT_EQ(ViewPixel(20, 15), ImageValue(32, 24));
    EXPECT_EQ(ViewPixel(0, 0), ImageValue(12, 9));
    EXPECT_EQ(ViewPixel(39, 29), ImageValue(51, 38));
    // Zoom 0.5: every cell covers 2 x 2 pixels.
    View(40, 32, 0.5f, 32, 24);
    mapView_DrawBackground();
    for (int y = 0; y < 32; y += 2) {
        for (int x = 0; x < 40; x += 2) {
            const uint16_t v = ViewPixel(x, y);
            EXPECT_EQ(ViewPixel(x + 1, y), v);
            EXPECT_EQ(ViewPixel(x, y + 1), v);
            EXPECT_EQ(ViewPixel(x + 1, y + 1), v);
            if (x > 0) {
                EXPECT_NE(ViewPixel(x - 1, y), v);
            }
        }
    }
    EXPECT_EQ(ViewPixel(20, 14), ImageValue(32, 23));
}

TEST_F(MapOverlayTest, BackgroundOfAViewLargerThanTheMapStaysOnTheImage) {
    // A 16 x 16 map with territory up to its edges, under a view wider than
    // the map from a centre on its corner: every pixel shows a cell of the
    // image, lightened where it is territory 2's.
    MakeMap(16, 16);
    for (float zoom : {1.0f, 0.05f, 2.5f}) {
        View(120, 80, zoom, 15, 15);
        gMapView.hoveredTerritory = 2;
        mapView_DrawBackground();
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 120; ++x) {
                const uint16_t p = ViewPixel(x, y);
                bool found = false;
                for (int cy = 0; cy < 16 && !found; ++cy)
                    for (int cx = 0; cx < 16 && !found; ++cx)
                        found = p == (cx < 8 ? ImageValue(cx, cy) : AddRgb(ImageValue(cx, cy), 2, 4));
                ASSERT_TRUE(found) << "zoom " << zoom << " pixel " << x << ", " << y;
            }
        }
    }
}

TEST_F(MapOverlayTest, BackgroundMatchesPlainSamplingAtEveryViewAndPath) {
    // A 200 x 150 map whose pixels are all different and whose territory 2
    // lies in scattered cells, under views of the game's size and of odd
    // ones, zoomed in and out, in the middle and against every edge: pixel
    // (x, y) shows the cell that a plain 16.16 walk from the view's top-left
    // cell lands on, held within the map, however the rows are sampled; and
    // with territory 2 hovered, that cell lightened or in its resource
    // colour as the switches say.
    MakeMap(200, 150);
    for (size_t i = 0; i < mImage.size(); ++i) {
        mImage[i] = uint16_t(i * 7 + 1);
        mLayers[MAP_LAYER_TERRITORY][i] = (i * 3 + i / 200 * 5) % 7 == 0 ? 2 : 1;
    }
    // Resource 2 at height 100 (see HoveredTerritoryShowsItsResourcesOnceSeen).
    gPalettes[1][2 * 3 + 0] = 200;
    gPalettes[1][2 * 3 + 1] = 250;
    gPalettes[1][2 * 3 + 2] = 255;
    const uint16_t resourceColour = uint16_t(20 << 11 | 40 << 5 | 16);
    territory_Get(2)->seenBy[gStrat.currentClan] = 1;
    struct Case {
        int w, h;
        float zoom;
        int centreX, centreY;
    } cases[] = {
        {407, 406, 0.54f, 100, 75},  // the game's view, zoomed in
        {407, 406, 0.3f, 0, 0},      // the top-left corner
        {407, 406, 0.3f, 199, 149},  // the bottom-right corner
        {407, 406, 0.367f, 199, 0},  // top-right
        {45, 37, 1.0f, 60, 70},      // one cell a pixel, a width no multiple of eight
        {45, 37, 1.7f, 150, 100},    // zoomed out: cells skipped
        {45, 37, 2.5f, 100, 75},     // further out
        {120, 80, 0.05f, 3, 146},    // as far in as it goes, by the bottom-left
        {407, 406, 1.0f, 100, 75},   // a view larger than the map
        {7, 5, 0.5f, 100, 75},       // narrower than a group of pixels
    };
    enum Hover { NOTHING, LIGHTENED, ALL_LIGHTENED, RESOURCES };
    const Pix16GatherPath best = pix16_BestGatherPath();
    for (const Case& c : cases) {
        for (int path = PIX16_GATHER_PLAIN; path <= best; ++path) {
            for (Hover hover : {NOTHING, LIGHTENED, ALL_LIGHTENED, RESOURCES}) {
                pix16_SetGatherPath(Pix16GatherPath(path));
                View(c.w, c.h, c.zoom, c.centreX, c.centreY);
                gMapView.hoveredTerritory = hover == NOTHING ? 255 : 2;
                gMapView.markers = hover == ALL_LIGHTENED ? 0 : 1;
                gMapView.resourceView = hover == RESOURCES ? 1 : 0;
                ClearView(0xDEAD);
                mapView_DrawBackground();
                // The view as the drawing left it, after its clamps.
                const double zoom = double(gMapView.zoom);
                const int64_t step = int64_t(zoom * 65536.0);
                const int64_t left = int64_t((double(gMapView.centreX) - zoom * c.w * 0.5) * 65536.0);
                const int64_t top = int64_t((double(gMapView.centreY) - zoom * c.h * 0.5) * 65536.0);
                const auto cell = [](int64_t at, int size) { return at < 0 ? 0 : at >= size ? size - 1 : int(at); };
                for (int y = 0; y < c.h; ++y) {
                    const int row = cell((top + step * y) >> 16, 150);
                    for (int x = 0; x < c.w; ++x) {
                        const size_t at = size_t(row) * 200 + size_t(cell((left + step * x) >> 16, 200));
                        const bool mine = mLayers[MAP_LAYER_TERRITORY][at] == 2;
                        uint16_t want = mImage[at];
                        if (hover == ALL_LIGHTENED || (hover == LIGHTENED && mine)) want = AddRgb(want, 2, 4);
                        if (hover == RESOURCES && mine) want = resourceColour;
                        ASSERT_EQ(ViewPixel(x, y), want)
                            << "view " << c.w << " x " << c.h << " zoom " << c.zoom << " centre " << c.centreX
                            << ", " << c.centreY << " path " << path << " hover " << hover << " pixel " << x << ", "
                            << y;
                    }
                }
            }
        }
    }
    pix16_SetGatherPath(best);
}

TEST_F(MapOverlayTest, HoveredTerritoryIsLightened) {
    View(40, 30, 1.0f, 32, 24);
    gMapView.hoveredTerritory = 2;
    mapView_DrawBackground();
    // The view's middle is cell 32, the first of territory 2.
    EXPECT_EQ(ViewPixel(19, 15), ImageValue(31, 24));
    EXPECT_EQ(ViewPixel(20, 15), AddRgb(ImageValue(32, 24), 2, 4));
    // Markers off: every pixel.
    gMapView.markers = 0;
    mapView_DrawBackground();
    EXPECT_EQ(ViewPixel(19, 15), AddRgb(ImageValue(31, 24), 2, 4));
    // A channel at its top stays there instead of carrying over.
    mImage.assign(mImage.size(), 0xFFFF);
    mapView_DrawBackground();
    EXPECT_EQ(ViewPixel(5, 5), 0xFFFF);
}

TEST_F(MapOverlayTest, HoveredTerritoryShowsItsResourcesOnceSeen) {
    View(40, 30, 1.0f, 32, 24);
    gMapView.hoveredTerritory = 2;
    gMapView.resourceView = 1;
    // Resource 2 through the resource palette: blue 200, green 250, red 255.
    gPalettes[1][2 * 3 + 0] = 200;
    gPalettes[1][2 * 3 + 1] = 250;
    gPalettes[1][2 * 3 + 2] = 255;
    // Not seen: copied.
    mapView_DrawBackground();
    EXPECT_EQ(ViewPixel(20, 15), ImageValue(32, 24));
    territory_Get(2)->seenBy[gStrat.currentClan] = 1;
    mapView_DrawBackground();
    // s = 100 + 64: red 255 x 164 >> 11 = 20, green 250 x 164 >> 10 = 40,
    // blue 200 x 164 >> 11 = 16.
    EXPECT_EQ(ViewPixel(20, 15), uint16_t(20 << 11 | 40 << 5 | 16));
    EXPECT_EQ(ViewPixel(19, 15), ImageValue(31, 24));
    // At the highest ground the channels are held in their fields.
    Layer(MAP_LAYER_HEIGHT, 32, 24) = 255;
    mapView_DrawBackground();
    EXPECT_EQ(ViewPixel(20, 15), uint16_t(31 << 11 | 63 << 5 | 31));
}

TEST_F(MapOverlayTest, LocationsShowAboveVisibility200) {
    gStrat.currentClan = 1;
    loc_eco* home = Place("Home", 1, 30, 20);
    loc_eco* other = Place("Other", 1, 34, 28);
    (void)home;
    Layer(MAP_LAYER_KNOWN, 30, 20) = 201;
    Layer(MAP_LAYER_KNOWN, 34, 28) = 200;
    ClearView();
    mapView_DrawLocations();
    int32_t x = 0, y = 0;
    ToView(30, 20, &x, &y);
    EXPECT_EQ(ViewPixel(x, y), Marker(184));  // the current location
    ToView(34, 28, &x, &y);
    EXPECT_EQ(ViewPixel(x, y), 0);
    gShowAll = 1;
    mapView_DrawLocations();
    // Its own clan: relation level 0 is added to the marker.
    EXPECT_EQ(ViewPixel(x, y), Marker(28));
    (void)other;
}

TEST_F(MapOverlayTest, LocationMarkersByKindCapitalRelationAndHover) {
    gStrat.currentClan = 1;
    Place("Home", 1, 20, 20);
    loc_eco* capital = Place("Capital", 2, 40, 20);
    loc_eco* plague = Place("Plague", 2, 44, 30);
    capital->canFound = 1;
    plague->condition = 7;
    clan_Get(1)->relation[1] = -0.8f;  // level 5 toward clan 2
    ClearView();
    mapView_DrawLocations();
    int32_t x = 0, y = 0;
    ToView(40, 20, &x, &y);
    EXPECT_EQ(ViewPixel(x, y), Marker(28 + 6 + 5));
    ToView(44, 30, &x, &y);
    EXPECT_EQ(ViewPixel(x, y), Marker(64 + 5));
    // Hovered: no relation in the marker.
    gScreenLink.viewLocation = capital;
    mapView_DrawLocations();
    ToView(40, 20, &x, &y);
    EXPECT_EQ(ViewPixel(x, y), Marker(28 + 6));
    // The current location, a capital.
    loc_MakeCurrent(capital);
    mapView_DrawLocations();
    EXPECT_EQ(ViewPixel(x, y), Marker(185));
}

TEST_F(MapOverlayTest, NamesAtZoomOneOnlyForCapitalsAndTheHovered) {
    gStrat.currentClan = 1;
    Place("Home", 1, 20, 20);
    loc_eco* town = Place("Town", 1, 30, 20);
    loc_eco* capital = Place("Capital", 1, 40, 20);
    capital->canFound = 1;
    const int nameLetters = 4 + 7;  // "Home" is neither
    (void)town;
    ClearView();
    mapView_DrawLocations();
    EXPECT_EQ(Count(Glyph(6)), 7);
    ClearView();
    gScreenLink.viewLocation = town;
    mapView_DrawLocations();
    // The hovered town's name and its clan's name (empty table name: none).
    EXPECT_EQ(Count(Glyph(6)), nameLetters);
    // Zoomed in to 0.8 every location is named.
    View(120, 80, 0.8f, 32, 24);
    ClearView();
    gScreenLink.viewLocation = nullptr;
    mapView_DrawLocations();
    EXPECT_EQ(Count(Glyph(6)), 4 + 4 + 7);
    // Names off: none.
    gMapView.names = 0;
    ClearView();
    mapView_DrawLocations();
    EXPECT_EQ(Count(Glyph(6)), 0);
}

// A straight route of n points along row 24 from column 0.
class RouteTest : public MapOverlayTest {
protected:
    route_path* Route(int n) {
        route_path* path = new route_path();
        path->points = static_cast<route_point*>(gKernel->AllocUp(uint32_t(n) * sizeof(route_point)));
        path->count = n;
        for (int i = 0; i < n; ++i) path->points[i] = {int16_t(10 + i), 24};
        return path;
    }
    // The route's points that carry a dot.
    std::vector<int> Dotted(const route_path* path, int n) {
        std::vector<int> dotted;
        for (int i = 0; i < n; ++i) {
            int32_t x = 0, y = 0;
            ToView(path->points[i].x, path->points[i].y, &x, &y);
            if (MarkerPixel(x, y) == Marker(46)) dotted.push_back(i);
        }
        return dotted;
    }
};

TEST_F(RouteTest, StrideTenVisitsEveryTenthPointAndTheLast) {
    route_path* path = Route(40);
    struct Case {
        float zoom, stride;
        std::vector<int> dots;
    } cases[] = {
        {0.4f, 10.0f, {10, 20, 30, 39}},
        {1.0f, 10.0f, {10}},       // the counter cycles through 4
        {1.0f, -10.0f, {10}},      // the stride's size counts
        {0.4f, 0.0f, {}},          // filled below: a stride under one walks every point
    };
    for (int i = 1; i < 40; ++i) cases[3].dots.push_back(i);
    for (const Case& c : cases) {
        View(120, 80, c.zoom, 30, 24);
        ClearView();
        mapView_DrawRoute(path, c.stride, 0);
        EXPECT_EQ(Dotted(path, 40), c.dots) << "zoom " << c.zoom << " stride " << c.stride;
    }
    delete path;
}

TEST_F(RouteTest, HalfwayDotsOnlyBetweenShownPoints) {
    route_path* path = Route(40);
    // A stride above 13 dots every point it visits and the halfway points
    // between them (points 14, 28 and 39: cells 24, 38 and 49).
    View(120, 80, 0.5f, 30, 24);
    ClearView();
    mapView_DrawRoute(path, 14.0f, 0);
    int32_t x14 = 0, y = 0, x28 = 0, x39 = 0, x0 = 0;
    ToView(24, 24, &x14, &y);
    ToView(38, 24, &x28, &y);
    ToView(49, 24, &x39, &y);
    ToView(10, 24, &x0, &y);
    EXPECT_EQ(Count(Marker(46)), 5);
    for (int32_t x : {x14, x28, x39, (x14 + x28) / 2, (x28 + x39) / 2}) EXPECT_EQ(MarkerPixel(x, y), Marker(46)) << x;
    // Nothing before the first shown point: the path's start stays bare.
    EXPECT_EQ(MarkerPixel((x0 + x14) / 2, y), 0);
    // Points on unknown cells are not drawn and not halved to.
    Layer(MAP_LAYER_KNOWN, 24, 24) = 0;
    ClearView();
    mapView_DrawRoute(path, 14.0f, 2);
    EXPECT_EQ(Count(Marker(48)), 3);
    EXPECT_EQ(MarkerPixel(x28, y), Marker(48));
    EXPECT_EQ(MarkerPixel((x28 + x39) / 2, y), Marker(48));
    delete path;
}

TEST_F(MapOverlayTest, StrongholdsShowTheirStateAndReach) {
    gStrat.currentClan = 1;
    loc_eco* home = Place("Home", 1, 20, 20);
    loc_building* keep = new loc_building(BUILDING_GROUP_FIRST + 2, home->buildingRing, 1);
    keep->mapX = 40;
    keep->mapY = 30;
    ClearView();
    mapView_DrawBuildings();
    int32_t x = 0, y = 0;
    ToView(40, 30, &x, &y);
    EXPECT_EQ(ViewPixel(x, y), Marker(163));  // under construction
    // Its reach of 10 cells: a white circle 10 pixels out at zoom 1.
    EXPECT_EQ(ViewPixel(x + 10, y), pix16_PackRgb(31, 31, 31));
    keep->complete = 1;
    mapView_DrawBuildings();
    EXPECT_EQ(ViewPixel(x, y), Marker(164));
    gMapView.markers = 0;
    ClearView();
    mapView_DrawBuildings();
    EXPECT_EQ(ViewPixel(x, y), 0);
}

TEST_F(MapOverlayTest, ArmiesByOrderRelationAndPlace) {
    gStrat.currentClan = 1;
    loc_eco* home = Place("Home", 1, 20, 20);
    army* a = new army(home);
    a->clan = 2;
    a->x = 40;
    a->y = 30;
    a->moving = 1;
    clan_Get(1)->relation[1] = 0.4f;  // level 2 toward clan 2
    struct Case {
        uint8_t order;
        int badge;
    } cases[] = {{1, 1}, {2, 3}, {3, 4}, {10, 4}, {4, 2}, {7, 0}, {11, 5}, {13, 7}, {0, 6}, {5, 6}};
    int32_t x = 0, y = 0;
    ToView(40, 30, &x, &y);
    for (const Case& c : cases) {
        a->order = c.order;
        ClearView();
        mapView_DrawArmies();
        // Its home is the player's own: level 0.
        EXPECT_EQ(ViewPixel(x, y), Marker(82)) << int(c.order);
        EXPECT_EQ(ViewPixel(x + 5, y + 6), Marker(94 + c.badge + 8 * 2)) << int(c.order);
    }
    // On its home's cell it stands 15 pixels to the left.
    a->x = 20;
    a->y = 20;
    ClearView();
    mapView_DrawArmies();
    ToView(20, 20, &x, &y);
    EXPECT_EQ(ViewPixel(x - 15, y), Marker(82));
    // Hidden armies, and an army that is not on the move, are not drawn.
    gMapView.armiesHidden = 1;
    ClearView();
    mapView_DrawArmies();
    EXPECT_EQ(ViewPixel(x - 15, y), 0);
    gMapView.armiesHidden = 0;
    a->moving = 0;
    mapView_DrawArmies();
    EXPECT_EQ(ViewPixel(x - 15, y), 0);
}

TEST_F(MapOverlayTest, CaravansShowTheirLoadAndGuard) {
    gStrat.currentClan = 1;
    loc_eco* home = Place("Home", 1, 20, 20);
    loc_eco* far = Place("Far", 1, 50, 30);
    caravan_Lines lines = {};
    lines.amounts[0] = 7;
    lines.amounts[1] = 5;
    caravan* c = new caravan(home, far, lines, 2.0f, 2);
    c->x = 40;
    c->y = 30;
    int32_t x = 0, y = 0;
    ToView(40, 30, &x, &y);
    ClearView();
    mapView_DrawCaravans();
    // Bound abroad to buy: no load counts.
    EXPECT_EQ(ViewPixel(x, y), Marker(10));
    c->state = CARAVAN_DELIVERING;
    c->guard = new army(home);
    ClearView();
    mapView_DrawCaravans();
    EXPECT_EQ(ViewPixel(x, y), Marker(16));
    EXPECT_EQ(ViewPixel(x + 7, y + 7), Marker(101));
    EXPECT_EQ(Count(Glyph(6)), 2);  // "12"
    gMapView.caravans = 0;
    ClearView();
    mapView_DrawCaravans();
    EXPECT_EQ(ViewPixel(x, y), 0);
    caravan_Delete(c);
}

TEST_F(MapOverlayTest, AgentsShowForThePlayerOnKnownCellsOrAll) {
    gStrat.currentClan = 1;
    loc_eco* home = Place("Home", 1, 20, 20);
    loc_eco* far = Place("Far", 2, 40, 30);
    MakeClanData();
    CSpy* mine = new CSpy(1, home);
    mine->x = 30;
    mine->y = 20;
    clan_AddSpy(1, mine);
    CSpy* placed = new CSpy(2, far);  // on its placement's cell
    clan_AddSpy(2, placed);
    CScout* scout = new CScout(1, home);
    scout->x = 24;
    clan_AddScout(1, scout);
    CMessenger* messenger = new CMessenger(1, home);
    messenger->x = 26;
    clan_AddMessenger(1, messenger);
    ClearView();
    rm_DrawSpies();
    rm_DrawScouts();
    rm_DrawMessengers();
    int32_t x = 0, y = 0;
    ToView(30, 20, &x, &y);
    EXPECT_EQ(ViewPixel(x, y), Marker(24));
    ToView(24, 20, &x, &y);
    EXPECT_EQ(ViewPixel(x, y), Marker(22));
    ToView(26, 20, &x, &y);
    EXPECT_EQ(ViewPixel(x, y), Marker(23));
    ToView(40, 30, &x, &y);
    EXPECT_EQ(ViewPixel(x - 15, y), 0);  // another clan's
    EXPECT_EQ(Count(Glyph(6)), 0);
    gShowAll = 1;
    rm_DrawSpies();
    EXPECT_EQ(ViewPixel(x - 15, y), Marker(24));
    EXPECT_GT(Count(Glyph(6)), 0);  // labels
    // The cursor finds the spy within 12 pixels, strictly.
    ToView(30, 20, &x, &y);
    CursorAt(x + 11, y - 11);
    EXPECT_EQ(rm_FindSpyAtCursor(nullptr, 12), mine);
    EXPECT_EQ(rm_FindSpyAtCursor(mine, 12), mine);  // none other near
    CursorAt(x - 12, y);
    EXPECT_EQ(rm_FindSpyAtCursor(nullptr, 12), nullptr);
    delete mine;
    EXPECT_EQ(clan_Data(1)->spies.head, nullptr);
    delete placed;
    delete scout;
    delete messenger;
}

}  // namespace
}  // namespace map_test
