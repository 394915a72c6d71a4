// The mouse over the map: hovering and picking, the orders and agents of
// the military screen, stronghold placement, the Ctrl battles, the right
// button's zoom, forgetting deleted records, and the territory panel.
#include <gtest/gtest.h>

#include <functional>

#include "kernel/kernel.h"
#include "strategy/sim/army.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/route.h"
#include "strategy/sim/start_tables.h"
#include "strategy/screens/tests/map_fixture.h"
#include "strategy/screens/rm_keys.h"
#include "strategy/screens/rm_military.h"
#include "strategy/screens/rm_trade.h"

namespace map_test {
namespace {

class MapInputTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        mapView_RegisterSelection();
        gStrat.currentClan = 1;
        mHome = Place("Home", 1, 20, 20);
        mOther = Place("Other", 1, 24, 22);
        mForeign = Place("Foreign", 2, 40, 30);
        gRmScreen.currentScreen = SCREEN_CMAP;
    }
    void TearDown() override {
        screenLink_SetForgetHook(nullptr);
        // A grid a test made goes with this test's heap.
        route_FreeTables();
        MapTest::TearDown();
    }
    // One frame of the map input with the cursor on the cell's view point
    // moved by (dx, dy).
    void Frame(int mx, int my, int dx = 0, int dy = 0) {
        int32_t x = 0, y = 0;
        ToView(mx, my, &x, &y);
        CursorAt(x + dx, y + dy);
        mapView_MouseInput();
    }
    void Left(bool held) {
        mouseState.leftChanged = uint16_t(bool(mouseState.leftHeld) != held);
        mouseState.leftHeld = held;
    }
    void Hover(loc_eco* l) {
        gMapView.hoveredTerritory = uint8_t(l->territory);
        Frame(l->mapX, l->mapY);
    }

    loc_eco* mHome = nullptr;
    loc_eco* mOther = nullptr;
    loc_eco* mForeign = nullptr;
};

TEST_F(MapInputTest, LocationsAreHoveredWithinSevenPixels) {
    struct Case {
        int dx, dy;
        bool hovered;
    } cases[] = {{0, 0, true}, {7, 0, true}, {-7, 7, true}, {8, 0, false}, {0, -8, false}, {7, 8, false}};
    for (const Case& c : cases) {
        gScreenLink.viewLocation = nullptr;
        Frame(40, 30, c.dx, c.dy);
        EXPECT_EQ(gScreenLink.viewLocation == mForeign, c.hovered) << c.dx << ", " << c.dy;
    }
    // The territory under the cursor is tracked.
    EXPECT_EQ(gMapView.hoveredTerritory, 2);
    // Not while the map keys pull the view.
    gScreenLink.viewLocation = nullptr;
    gMapFollowCursor = 1;
    Frame(40, 30);
    EXPECT_EQ(gScreenLink.viewLocation, nullptr);
}

TEST_F(MapInputTest, LeftPressPicksAndTheSidePanelRedraws) {
    gPanels[PANEL_MAP_SIDE].redraw = 0;
    Hover(mForeign);
    EXPECT_EQ(gMapView.pickedObject, nullptr);
    Left(true);
    Frame(40, 30);
    EXPECT_EQ(gMapView.pickedObject, mForeign);
    EXPECT_EQ(gMapView.pickedKind, PICKED_LOCATION);
    EXPECT_EQ(gPanels[PANEL_MAP_SIDE].redraw, 1);
    // Left Alt on the clan map makes the picked location current.
    keyState[KEY_LMENU] = 0x80;
    Frame(40, 30);
    EXPECT_EQ(gStrat.currentLocation, mForeign);
    EXPECT_EQ(gPendingScreen, SCREEN_CMAP);
}

TEST_F(MapInputTest, CaravansArmiesAndSpiesAreHoveredWithinTwelve) {
    army* a = new army(mHome);
    a->clan = 1;
    a->x = 10;
    a->y = 40;
    Frame(10, 40, 11, 0);
    EXPECT_EQ(gScreenLink.viewArmy, a);
    Left(true);
    Frame(10, 40, 11, 0);
    EXPECT_EQ(gMapView.pickedObject, a);
    EXPECT_EQ(gMapView.pickedKind, PICKED_ARMY);
    Left(false);
    Frame(10, 40, 12, 0);
    EXPECT_EQ(gScreenLink.viewArmy, nullptr);

    caravan_Lines lines = {};
    caravan* c = new caravan(mHome, mForeign, lines, 1.0f, 0);
    c->x = 50;
    c->y = 10;
    Frame(50, 10, 0, -11);
    EXPECT_EQ(gScreenLink.viewCaravan, c);

    MakeClanData();
    CSpy* spy = new CSpy(2, mForeign);
    spy->x = 50;
    spy->y = 10;
    clan_AddSpy(2, spy);
    // A spy comes before a caravan on the same spot.
    Left(true);
    Frame(50, 10);
    EXPECT_EQ(gScreenLink.viewOther, spy);
    EXPECT_EQ(gMapView.pickedKind, PICKED_SPY);
    // Deleting the picked spy clears it and the hover.
    delete spy;
    EXPECT_EQ(gScreenLink.viewOther, nullptr);
    EXPECT_EQ(gMapView.pickedObject, nullptr);
    caravan_Delete(c);
}

TEST_F(MapInputTest, OrderModesOfTheMissionArmy) {
    gRmScreen.currentScreen = SCREEN_TMILITAR;
    // The orders are the army's own: they look for routes on this map.
    route_Init();
    loc_MakeCurrent(mHome);
    army* a = new army(mHome);
    a->clan = 1;
    loc_building* keep = new loc_building(BUILDING_GROUP_FIRST + 2, nullptr, 1);
    keep->mapX = 30;
    keep->mapY = 35;
    gMilitaryMissionArmy = a;
    struct Case {
        uint8_t mode;
        void* picked;
        uint8_t kind;
        bool given;
        loc_eco* target;
        int x, y;
    } cases[] = {
        {3, nullptr, PICKED_LOCATION, true, nullptr, 45, 12},  // empty map: the cell under the cursor
        {1, mHome, PICKED_LOCATION, false, nullptr, 0, 0},     // its own home: nothing
        {1, mForeign, PICKED_LOCATION, true, mForeign, 40, 30},
        {2, mOther, PICKED_LOCATION, true, mOther, 24, 22},
        {3, mForeign, PICKED_LOCATION, false, nullptr, 0, 0},  // something picked
        {4, keep, PICKED_BUILDING, true, mHome, 30, 35},
        {4, mOther, PICKED_LOCATION, false, nullptr, 0, 0},
        {5, mForeign, PICKED_LOCATION, false, nullptr, 0, 0},  // not the player's
        {5, mHome, PICKED_LOCATION, true, mHome, 20, 20},
        {7, mForeign, PICKED_LOCATION, true, mForeign, 40, 30},
        {7, keep, PICKED_BUILDING, true, mHome, 30, 35},       // the building's cell
        {11, mOther, PICKED_LOCATION, true, mOther, 24, 22},
        {11, mHome, PICKED_LOCATION, false, nullptr, 0, 0},
        {6, mForeign, PICKED_LOCATION, false, nullptr, 0, 0},
        {8, mForeign, PICKED_LOCATION, false, nullptr, 0, 0},
        {9, mForeign, PICKED_LOCATION, false, nullptr, 0, 0},
        {10, mForeign, PICKED_LOCATION, false, nullptr, 0, 0},
    };
    Left(true);
    for (const Case& c : cases) {
        gMilitaryOrderGiven = 0;
        gPendingScreen = 0;
        a->order = c.mode;
        a->targetX = a->targetY = -1;
        a->targetLocation = nullptr;
        gMapView.pickedObject = c.picked;
        gMapView.pickedKind = c.kind;
        gMapFollowCursor = 1;  // no new pick in the frame
        Frame(45, 12);
        EXPECT_EQ(a->targetX, c.given ? c.x : -1) << "mode " << int(c.mode);
        EXPECT_EQ(gMilitaryOrderGiven, c.given ? 1 : 0) << "mode " << int(c.mode);
        EXPECT_EQ(gPendingScreen, c.given ? SCREEN_TMILITAR : 0) << "mode " << int(c.mode);
        if (!c.given) continue;
        EXPECT_EQ(a->order, c.mode);
        EXPECT_EQ(a->targetY, c.y) << "mode " << int(c.mode);
        // Orders that march find their route on this open map and take the
        // target; staying home (5) names none.
        EXPECT_EQ(a->targetLocation, c.mode == 5 ? nullptr : c.target) << "mode " << int(c.mode);
    }
}

TEST_F(MapInputTest, AgentsGoOnlyWhileTheLocationHasOne) {
    gRmScreen.currentScreen = SCREEN_TMILITAR;
    // Messengers, scouts and spies look for their routes on this map.
    route_Init();
    MakeClanData();
    mHome->agentsReady[0] = 1;  // messengers
    mHome->agentsReady[1] = 0;  // scouts
    mHome->agentsReady[2] = 1;  // spies
    gMapFollowCursor = 1;
    Left(true);
    // A scout: none at home, none goes, the count stays at 0.
    gMilitaryAgentTab = AGENT_TAB_SCOUT;
    Frame(45, 12);
    EXPECT_EQ(clan_Data(1)->scouts.head, nullptr);
    EXPECT_EQ(mHome->agentsReady[1], 0);
    EXPECT_EQ(gMilitaryAgentTab, AGENT_TAB_NONE);
    mHome->agentsReady[1] = 1;
    gMilitaryAgentTab = AGENT_TAB_SCOUT;
    Frame(45, 12);
    ASSERT_NE(clan_Data(1)->scouts.head, nullptr);
    EXPECT_EQ(clan_Data(1)->scouts.head->targetX, 45.0f);
    EXPECT_EQ(clan_Data(1)->scouts.head->state, SCOUT_TRAVELLING);
    EXPECT_EQ(mHome->agentsReady[1], 0);
    EXPECT_EQ(gPendingScreen, SCREEN_TMILITAR);
    // A spy to the picked location, twice: the second finds none left.
    gMapView.pickedObject = mForeign;
    gMapView.pickedKind = PICKED_LOCATION;
    for (int i = 0; i < 2; ++i) {
        gMilitaryAgentTab = AGENT_TAB_SPY;
        Frame(45, 12);
    }
    ASSERT_NE(clan_Data(1)->spies.head, nullptr);
    EXPECT_EQ(clan_Data(1)->spies.head->destination, mForeign);
    EXPECT_EQ(clan_Data(1)->spies.head->next, nullptr);
    EXPECT_EQ(mHome->agentsReady[2], 0);
    // A messenger, with the message choice page carrying it.
    gMilitaryAgentTab = AGENT_TAB_MESSENGER;
    Frame(45, 12);
    CMessenger* m = clan_Data(1)->messengers.head;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->destination, mForeign);
    ASSERT_EQ(gEventQueue.count, 1);
    EXPECT_STREQ(gEventPages[0].text, "No text.");
    EXPECT_EQ(gEventPages[0].category, 5);
    EXPECT_EQ(gEventPages[0].data, m);
    EXPECT_EQ(mHome->agentsReady[0], 0);
    route_FreeTables();
}

// A press and release within one pass (a quick click, a tap on a touchpad)
// on a location the cursor has only just reached: what it pressed is
// picked before the click is read, so the order or the agent goes there.
TEST_F(MapInputTest, APressAndReleaseInOnePassActsOnWhatItPressed) {
    route_Init();
    MakeClanData();
    loc_MakeCurrent(mHome);
    army* a = new army(mHome);
    a->clan = 1;
    struct Case {
        const char* what;
        uint8_t screen;
        int agentTab;
        bool alt;
        std::function<bool()> done;
    } cases[] = {
        {"an attack from the mission map", SCREEN_TMILITAR, AGENT_TAB_NONE, false,
         [&] { return a->targetLocation == mForeign && gMilitaryOrderGiven == 1; }},
        {"a spy sent", SCREEN_TMILITAR, AGENT_TAB_SPY, false,
         [&] { return clan_Data(1)->spies.head && clan_Data(1)->spies.head->destination == mForeign; }},
        {"a messenger sent", SCREEN_TMILITAR, AGENT_TAB_MESSENGER, false,
         [&] { return clan_Data(1)->messengers.head && clan_Data(1)->messengers.head->destination == mForeign; }},
        {"a caravan's destination", SCREEN_TTRADE, AGENT_TAB_NONE, false,
         [&] { return rmScreen_TradeCurrentOrder() && rmScreen_TradeCurrentOrder()->destination == mForeign; }},
        {"Left Alt's jump on the clan map", SCREEN_CMAP, AGENT_TAB_NONE, true,
         [&] { return gStrat.currentLocation == mForeign; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loc_MakeCurrent(mHome);
        gRmScreen.currentScreen = c.screen;
        mHome->agentsReady[0] = mHome->agentsReady[2] = 1;
        a->order = ARMY_ATTACK;
        a->targetLocation = nullptr;
        gMilitaryMissionArmy = a;
        gMilitaryAgentTab = uint8_t(c.agentTab);
        gMilitaryOrderGiven = 0;
        gTradeStage = 2;
        gPanels[PANEL_MAP].shown = 1;
        rmScreen_TradeOrder()->destination = nullptr;
        // The cursor rests on the player's own home, then goes to the
        // foreign place and is pressed and let go there before the next
        // pass reads the button again.
        Left(false);
        Hover(mHome);
        gMapView.pickedObject = nullptr;
        keyState[KEY_LMENU] = c.alt ? 0x80 : 0;
        Left(true);
        Frame(40, 30);
        Left(false);
        keyState[KEY_LMENU] = 0;
        Frame(40, 30);
        EXPECT_TRUE(c.done());
    }
    gTradeStage = 1;
    gTradeOrder = nullptr;
    route_FreeTables();
}

TEST_F(MapInputTest, CtrlClickOnTheHoveredLocationStartsABattle) {
    CKernel* k = gKernel;
    k->ResetStates();
    Hover(mForeign);
    keyState[KEY_LCONTROL] = 0x80;
    // Neither the player's nor spied on: nothing.
    Left(true);
    Frame(40, 30);
    EXPECT_EQ(gBattleLaunchRecord.locationBattles, 0);
    Left(false);
    Frame(40, 30);
    MakeClanData();
    CSpy* spy = new CSpy(1, mHome);
    spy->placement = mForeign;
    spy->x = 0;
    spy->y = 0;
    clan_AddSpy(1, spy);
    Left(true);
    Frame(40, 30);
    EXPECT_EQ(gBattleLaunchRecord.locationBattles, 1);
    EXPECT_EQ(gBattleLaunchRecord.location, mForeign);
    EXPECT_EQ(gBattleSetup.x, 40);
    EXPECT_EQ(gBattleSetup.y, 30);
    EXPECT_EQ(gBattleSetup.building, nullptr);
    EXPECT_EQ(gBattleSetup.base, mHome);
    EXPECT_EQ(k->State(), STATE_BATTLE);
    // A press on a location only now hovered starts nothing.
    gBattleLaunchRecord = {};
    Left(false);
    Frame(20, 20);
    ASSERT_EQ(gScreenLink.viewLocation, mHome);
    Left(true);
    Frame(40, 30);
    EXPECT_EQ(gScreenLink.viewLocation, mForeign);
    EXPECT_EQ(gBattleLaunchRecord.locationBattles, 0);
}

TEST_F(MapInputTest, CtrlClickOnTheHoveredBuildingWritesItsBattle) {
    CKernel* k = gKernel;
    k->ResetStates();
    loc_building* keep = new loc_building(BUILDING_GROUP_FIRST + 2, nullptr, 1);
    keep->mapX = 12;
    keep->mapY = 40;
    gMapView.hoveredTerritory = 1;
    Frame(12, 40);
    ASSERT_EQ(gScreenLink.viewBuilding, keep);
    keyState[KEY_LCONTROL] = 0x80;
    Left(true);
    Frame(12, 40);
    EXPECT_EQ(gBattleLaunchRecord.buildingSetups, 1);
    EXPECT_EQ(gBattleSetup.building, keep);
    EXPECT_EQ(gBattleSetup.buildingFlag, 1);
    EXPECT_EQ(gBattleSetup.x, 14);  // the file written moves the point by (2, 14)
    EXPECT_EQ(k->State(), STATE_BATTLE);
    EXPECT_EQ(gMapView.pickedObject, keep);
    EXPECT_EQ(gMapView.pickedKind, PICKED_BUILDING);
    // Deleting it forgets it everywhere.
    delete keep;
    EXPECT_EQ(gScreenLink.viewBuilding, nullptr);
    EXPECT_EQ(gMapView.pickedObject, nullptr);
}

TEST_F(MapInputTest, StrongholdIsPlacedOnlyOnTheCurrentTerritory) {
    gRmScreen.currentScreen = SCREEN_TWORKERS;
    gPanels[PANEL_GRAPH_AREA].index = 1;
    gPlaceStrongholdMode = 3;
    Left(true);
    // Territory 2 is not the current location's: nothing.
    Frame(40, 10);
    EXPECT_EQ(mHome->buildingCount, 0);
    Left(false);
    Frame(10, 10);
    EXPECT_EQ(gMapView.hoveredTerritory, 1);
    Left(true);
    Frame(10, 12);
    EXPECT_EQ(gPlaceStrongholdMode, 0);
    // Group types need their members from the data: placing fails here
    // without them, and the placement ends all the same.
    (void)mHome;
}

TEST_F(MapInputTest, RightButtonZoomsRoundThePressedCell) {
    View(40, 32, 0.5f, 32, 24);
    gMapView.minZoom = 0.0f;
    gMapView.maxZoom = 1.0f;
    mouseState.rightHeld = 1;
    Frame(40, 30, 6, 0);
    EXPECT_EQ(gMapZoomDrag.active, 1);
    // The pressed cell becomes the centre at once.
    EXPECT_EQ(gMapZoomDrag.pointX, 43);
    EXPECT_EQ(gMapZoomDrag.pointY, 30);
    EXPECT_EQ(gMapView.centreX, 43);
    EXPECT_EQ(gMapView.centreY, 30);
    // The cursor stands for the zoom: half way down is half the limit.
    EXPECT_EQ(mouseState.x, kViewX + 20);
    EXPECT_EQ(mouseState.y, kViewY + 16);
    // The bottom is the limit, the top the smallest zoom the view allows.
    CursorAt(20, 32);
    mapView_MouseInput();
    EXPECT_FLOAT_EQ(gMapView.zoom, 1.0f);
    CursorAt(20, 0);
    mapView_MouseInput();
    EXPECT_FLOAT_EQ(gMapView.zoom, 0.05f);
    EXPECT_EQ(gMapZoomDrag.pointX, 43);
    // Let go, the cursor goes back onto the zoom point.
    mouseState.rightHeld = 0;
    mapView_MouseInput();
    EXPECT_EQ(gMapZoomDrag.active, 0);
    int32_t x = 0, y = 0;
    ToView(43, 30, &x, &y);
    EXPECT_EQ(mouseState.x, kViewX + x);
    EXPECT_EQ(mouseState.y, kViewY + y);
}

TEST_F(MapInputTest, SelectionClearedOnDeleteAndOnANewCampaign) {
    gScreenLink.viewLocation = mForeign;
    gMapView.pickedObject = mForeign;
    army* a = new army(mOther);
    gMilitaryMissionArmy = a;
    delete mForeign;
    mForeign = nullptr;
    EXPECT_EQ(gScreenLink.viewLocation, nullptr);
    EXPECT_EQ(gMapView.pickedObject, nullptr);
    EXPECT_NE(gMilitaryMissionArmy, nullptr);
    gScreenLink.viewCaravan = reinterpret_cast<caravan*>(a);
    gMapView.pickedObject = mOther;
    gMapView.hoveredTerritory = 2;
    mapView_ClearSelection();
    EXPECT_EQ(gScreenLink.viewCaravan, nullptr);
    EXPECT_EQ(gMapView.pickedObject, nullptr);
    EXPECT_EQ(gMilitaryMissionArmy, nullptr);
    EXPECT_EQ(gMapView.hoveredTerritory, MAP_NO_TERRITORY);
}

// The location picked on the mission map, with or without a spy there,
// stands clear of the mission army's header and level row (y 34 to 74 of
// the same area): only the title lies above them.
TEST_F(MapInputTest, APickedLocationStandsClearOfTheMissionArmysHeader) {
    LoadTextDb(MakeTextDb({{725, "L"}, {1781, "N"}, {416, "A"}, {417, "B"}, {418, "C"}, {419, "D"}, {420, "E"},
                           {421, "F"}, {609, "R"}, {610, "R"}, {611, "R"}, {612, "R"}, {613, "R"}, {614, "R"}}));
    View(300, 240, 1.0f, 32, 24);
    struct Case {
        const char* what;
        loc_eco* picked;
        int font;
    } cases[] = {{"no spy there", mForeign, 2}, {"the player's own", mOther, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearView();
        rmScreen_MilitaryDrawPickedLocation(ViewSurface(), c.picked);
        int above = 0, below = 0;
        for (int y = 0; y < ViewSurface()->height; ++y)
            for (int x = 0; x < ViewSurface()->width; ++x) {
                if (ViewPixel(x, y) != Glyph(c.font)) continue;
                (y < RM_MILITARY_PICKED_TOP ? above : below) += 1;
            }
        EXPECT_EQ(above, 0);
        EXPECT_GT(below, 0);
        EXPECT_EQ(Count(Glyph(3)), 1) << "the title";
    }
}

TEST(ResourceDensity, LevelsByShareOfTheMap) {
    struct Case {
        int32_t count, cells, mapCount, mapCells;
        int level;
    } cases[] = {
        {1, 100, 1, 100, 4},    // x = 1
        {1, 100, 1, 1, 0},      // 0.01
        {2, 100, 1, 1, 1},      // 0.02
        {10, 100, 1, 1, 2},     // 0.1
        {40, 100, 1, 1, 3},     // 0.4
        {80, 100, 1, 1, 4},     // 0.8
        {130, 100, 1, 1, 5},    // 1.3
        {220, 100, 1, 1, 6},    // 2.2
        {5, 0, 1, 1, 0},        // no cells
        {5, 10, 0, 100, 0},     // none of it on the map
    };
    for (const Case& c : cases)
        EXPECT_EQ(rmScreen_ResourceDensity(c.count, c.cells, c.mapCount, c.mapCells), c.level)
            << c.count << "/" << c.cells << " against " << c.mapCount << "/" << c.mapCells;
}

TEST_F(MapInputTest, UnseenTerritoryShowsUnknownEverywhere) {
    LoadTextDb(MakeTextDb({{422, "X"}}));
    View(300, 200, 1.0f, 32, 24);
    gPanels[PANEL_INFO].index = 1;
    mCountOn = ViewSurface();
    gMapView.resourceView = 1;
    ClearView();
    rmScreen_CmapTerritoryPanel(2);
    // At (90, 15) always; owner, size and the four rows while unseen.
    EXPECT_EQ(Count(Glyph(1)), 7);
    // Seen: the size (one digit) in place of two of them, and the rows'
    // levels, whose texts are empty here.
    territory_Get(2)->seenBy[1] = 1;
    territory_Get(2)->pixelCount = 5;
    ClearView();
    rmScreen_CmapTerritoryPanel(2);
    EXPECT_EQ(Count(Glyph(1)), 2);
    // Nothing for no territory, or with the resource view off.
    ClearView();
    rmScreen_CmapTerritoryPanel(MAP_NO_TERRITORY);
    gMapView.resourceView = 0;
    rmScreen_CmapTerritoryPanel(2);
    EXPECT_EQ(Count(Glyph(1)), 0);
}

}  // namespace
}  // namespace map_test
