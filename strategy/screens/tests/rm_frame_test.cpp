// The strategic frame over a small archive: each screen's panels in their
// order and places, the screen change and its assets, the settlement
// arrows, the pages that stop input and time, the day run, and what a frame
// draws.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "gfx2d/pix16.h"
#include "strategy/screens/event_page.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/tests/frame_fixture.h"
#include "strategy/sim/rm_timestep.h"

using frame_test::FrameTest;

namespace {

using Rect = std::array<int, 4>;  // x, y, width, height

// The back surface's pixels, row after row, and rows y0 to y1 of them.
std::vector<uint16_t> BackPixels() {
    std::vector<uint16_t> out;
    for (int y = 0; y < 600; ++y) {
        const uint16_t* row = reinterpret_cast<const uint16_t*>(gLockedPixels + y * gLockDesc.pitch);
        out.insert(out.end(), row, row + 800);
    }
    return out;
}
std::vector<uint16_t> BackRows(const std::vector<uint16_t>& pixels, int y0, int y1) {
    return std::vector<uint16_t>(pixels.begin() + y0 * 800, pixels.begin() + y1 * 800);
}

Rect RectOf(int16_t surface) {
    const surface_type& s = gSurfaces[surface];
    return {s.x, s.y, s.width, s.height};
}

std::vector<Rect> Surfaces() {
    std::vector<Rect> out;
    for (int16_t i = 0; i < gSurfaceCount; ++i) out.push_back(RectOf(i));
    return out;
}

const Rect kScreen = {0, 0, 800, 600}, kStatus = {17, 17, 766, 25}, kLowerRight = {630, 550, 150, 39};

}  // namespace

TEST_F(FrameTest, EachScreenLaysOutItsPanelsInOrderAndInPlace) {
    struct Case {
        int screen;
        std::vector<Rect> surfaces;
    } cases[] = {
        {1, {kScreen, kStatus, {65, 125, 406, 406}, {478, 122, 256, 206}, {60, 83, 350, 39}, {476, 340, 250, 159}}},
        {2, {kScreen, kStatus, {52, 80, 692, 468}}},
        {3, {kScreen, kStatus, {52, 80, 692, 468}}},
        {4, {kScreen, kStatus, {52, 80, 692, 468}}},
        {5, {kScreen, kStatus, {52, 80, 692, 40}, {60, 122, 674, 416}}},
        {6, {kScreen, kStatus, {54, 81, 429, 465}, {516, 51, 256, 496}}},
        {7, {kScreen, kStatus, {54, 81, 429, 465}, {516, 51, 256, 496}}},
        {8, {kScreen, kStatus, {54, 85, 429, 431}, {54, 85, 429, 431}, kLowerRight, {522, 339, 241, 242}}},
        {9,
         {kScreen, kStatus, {51, 81, 435, 436}, {528, 79, 229, 203}, {522, 54, 229, 19}, {529, 298, 229, 28},
          kLowerRight, {522, 339, 241, 242}}},
        {10, {kScreen, kStatus, {52, 80, 684, 279}, {57, 360, 695, 148}, kLowerRight, {57, 83, 683, 324}}},
        {11, {kScreen, kStatus, {55, 83, 425, 428}, kLowerRight, {514, 51, 257, 488}}},
        {12, {kScreen, kStatus, kLowerRight, {52, 80, 692, 468}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        Enter(c.screen);
        EXPECT_EQ(gRmScreen.currentScreen, c.screen);
        EXPECT_EQ(Surfaces(), c.surfaces);
        // The map input answers to the map's surface where there is one.
        if (c.screen == 1 || c.screen == 6 || c.screen == 7 || c.screen == 8) {
            EXPECT_EQ(gMapInputSurface, 2);
        }
        if (c.screen == 9) {
            EXPECT_EQ(gMapInputSurface, 3);
        }
    }
    // The event page comes before the status bar when it is shown.
    gPanels[PANEL_EVENT_PAGE].shown = 1;
    Frame();
    EXPECT_EQ(RectOf(1), (Rect{78, 110, 645, 374}));
    EXPECT_EQ(RectOf(2), kStatus);
}

TEST_F(FrameTest, HiddenPanelHasNoSurfaceAndLaterPanelsMoveUp) {
    Enter(SCREEN_TWORKERS);
    ASSERT_EQ(gPanels[PANEL_GRAPH_AREA].index, 3);
    ASSERT_EQ(gPanels[PANEL_LOWER_RIGHT].index, 6);
    gPanels[PANEL_WORKFORCE].shown = 0;
    Frame();
    EXPECT_EQ(gPanels[PANEL_WORKFORCE].index, -1);
    EXPECT_EQ(gPanels[PANEL_GRAPH_AREA].index, 2);
    EXPECT_EQ(gPanels[PANEL_LOWER_RIGHT].index, 5);
    EXPECT_EQ(RectOf(5), kLowerRight);
    EXPECT_EQ(gSurfaceCount, 7);
}

TEST_F(FrameTest, ChangeReloadsBackgroundAndBanksAndRunsTheEnterHandler) {
    // A 565 display: rows flipped to top first, then widened to 565.
    Enter(SCREEN_CARMY);
    EXPECT_EQ(gBackground[0], pix16_To565(0x7000 + 4));
    EXPECT_EQ(gBackground[800], pix16_To565(0x0400 * 4 + 1));
    EXPECT_EQ(gBackground[800 * 600 - 1], pix16_To565(0x0400 * 4 + 1));
    // carmy: clan bank first, the military bank second, no map bank.
    EXPECT_EQ(gRmScreen.firstBankBase, frame_test::kResidentFrames);
    EXPECT_EQ(gRmScreen.secondBankBase, frame_test::kResidentFrames + frame_test::kClanFrames);
    EXPECT_EQ(draw2d_FrameCount(), frame_test::kResidentFrames + frame_test::kClanFrames + 291);
    EXPECT_EQ(FrameValue(gRmScreen.secondBankBase + 211), 0x0500 + 211);

    Enter(SCREEN_TMILITAR);
    EXPECT_EQ(FrameValue(gRmScreen.firstBankBase), 0x0800);
    EXPECT_EQ(gRmScreen.secondBankBase, frame_test::kResidentFrames + 32);
    EXPECT_EQ(gRmScreen.mapBankBase, frame_test::kResidentFrames + 32 + 291);
    EXPECT_EQ(FrameValue(gRmScreen.mapBankBase), 0x0300);
    EXPECT_EQ(draw2d_FrameCount(), frame_test::kResidentFrames + 32 + 291 + 204);

    // The same screen again runs its enter handler anew.
    gMilitaryMode = 3;
    gStoresScroll = 9;
    Enter(SCREEN_TMILITAR);
    EXPECT_EQ(gMilitaryMode, 0);
    Enter(SCREEN_CSTORES);
    EXPECT_EQ(gStoresScroll, 0);
    EXPECT_EQ(gPanels[PANEL_INFO].shown, 1);
    EXPECT_EQ(gPanels[PANEL_LOWER_RIGHT].shown, 0);
    EXPECT_EQ(gRmScreen.setupPending, 0);
}

TEST_F(FrameTest, ShortBackgroundIsTheArchivesFatal) {
    EXPECT_FATAL(rmScreen_LoadBackground(SCREEN_NONE), "not in the archive");
    // An archive whose tnews background lacks its last two bytes.
    TearDown();
    mShortScreen = SCREEN_TNEWS;
    SetUp();
    EXPECT_FATAL(rmScreen_LoadBackground(SCREEN_TNEWS), "Read passed end of file");
}

TEST_F(FrameTest, A555DisplayKeepsThePixelsAsStored) {
    TearDown();
    mIs555 = true;
    SetUp();
    Enter(SCREEN_CMAP);
    EXPECT_EQ(gBackground[0], 0x7000 + 1);
    EXPECT_EQ(gBackground[1000], 0x0400 + 1);
    EXPECT_EQ(ScreenPixel(3, 300), 0x0400 + 1);
}

TEST_F(FrameTest, SingleLocationArrowReentersItsScreenOnTheSameLocation) {
    std::vector<loc_eco*> l = MakeLocations({5, 6, 7});
    Enter(SCREEN_TMAIN);
    gTownMapShown = 1;
    const int16_t lowerRight = gPanels[PANEL_LOWER_RIGHT].index;
    MouseAt(630 + 80, 550 + 10);  // over "previous"
    Frame();
    EXPECT_EQ(gHoveredSurface, lowerRight);
    EXPECT_EQ(gPanelMouse.hover[55], 1);
    frame_test::gMouse.leftHeld = 1;
    Frame();
    EXPECT_EQ(gPendingScreen, SCREEN_TMAIN);
    EXPECT_EQ(gStrat.currentLocation, l[0]);
    frame_test::gMouse.leftHeld = 0;
    Frame();
    EXPECT_EQ(gPendingScreen, 0);
    EXPECT_EQ(gTownMapShown, 0);  // entered anew
}

TEST_F(FrameTest, ArrowsWalkTheRingToTheClansOtherSettlements) {
    std::vector<loc_eco*> l = MakeLocations({5, 6, 5, 7, 5});
    Enter(SCREEN_TNEWS);
    const auto click = [&](int x) {
        MouseAt(630 + x, 560);
        Frame();
        frame_test::gMouse.leftHeld = 1;
        frame_test::gNow += 20;
        Frame();
        frame_test::gMouse.leftHeld = 0;
        frame_test::gNow += 20;
        Frame();
    };
    click(110);  // next
    EXPECT_EQ(gStrat.currentLocation, l[2]);
    EXPECT_EQ(gMapView.centreX, float(l[2]->mapX));
    click(110);
    EXPECT_EQ(gStrat.currentLocation, l[4]);
    click(110);
    EXPECT_EQ(gStrat.currentLocation, l[0]);
    click(80);  // previous
    EXPECT_EQ(gStrat.currentLocation, l[4]);
    // The same pixels of another panel are not the arrows.
    MouseAt(522 + 80, 339 + 10);
    Frame();
    frame_test::gMouse.leftHeld = 1;
    Frame();
    EXPECT_EQ(gPendingScreen, 0);
    EXPECT_EQ(gStrat.currentLocation, l[4]);
}

TEST_F(FrameTest, ArrowsShowPlainHoveredAndHeldPictures) {
    MakeLocations({5});
    Enter(SCREEN_TWORKERS);
    const int base = gRmScreen.firstBankBase;
    EXPECT_EQ(ScreenPixel(630 + 70, 550 + 4), FrameValue(base + 17));
    EXPECT_EQ(ScreenPixel(630 + 105, 550 + 4), FrameValue(base + 20));
    MouseAt(630 + 110, 560);
    Frame();
    Frame();  // the panel-changed flag of the hover redraws the panel
    EXPECT_EQ(ScreenPixel(630 + 105, 550 + 4), FrameValue(base + 19));
    EXPECT_EQ(ScreenPixel(630 + 70, 550 + 4), FrameValue(base + 17));
    frame_test::gMouse.leftHeld = 1;
    Frame();
    Frame();
    EXPECT_EQ(ScreenPixel(630 + 105, 550 + 4), FrameValue(base + 21));
}

TEST_F(FrameTest, PagesStopInputAndTheCalendarButDrawingGoesOn) {
    Enter(SCREEN_CSETTLE);
    Frame();
    const uint32_t seconds = gCalendar.gameSeconds;
    gCalendar.clockSpeed = 60;
    gPagesShowing = 1;
    frame_test::gMouse.leftHeld = 1;
    frame_test::gNow += 1000;
    // The page draws itself and the status bar waits: nothing to present.
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(gPanelMouse.pressEdge, 0);  // no input ran its mouse update
    EXPECT_EQ(gCalendar.gameSeconds, seconds);
    gPagesShowing = 0;
    frame_test::gNow += 1000;
    Frame();
    EXPECT_EQ(gPanelMouse.pressEdge, 1);
    EXPECT_GT(gCalendar.gameSeconds, seconds);
}

TEST_F(FrameTest, DayRunAdvancesWholeDaysUntilTheLeftButton) {
    Enter(SCREEN_CMAP);
    gScreenLink.fastMode = 1;
    const uint32_t seconds = gCalendar.gameSeconds;
    Frame();
    EXPECT_EQ(gCalendar.gameSeconds, seconds + 86400);
    Frame();
    EXPECT_EQ(gCalendar.gameSeconds, seconds + 2 * 86400);
    frame_test::gMouse.leftHeld = 1;
    Frame();
    EXPECT_EQ(gScreenLink.fastMode, 0);
    EXPECT_EQ(gRmScreen.leftHeldFrames, 1);
    const uint32_t after = gCalendar.gameSeconds;
    Frame();
    EXPECT_LT(gCalendar.gameSeconds, after + 86400);
}

namespace {
// The world's days, counted by their market drift.
int gWorldDays = 0;
rm_DayCalls CountingDays() {
    rm_DayCalls calls = rm_RealDayCalls();
    calls.marketDrift = [] { ++gWorldDays; };
    return calls;
}
}  // namespace

// A new campaign's first frame is a new day even with no time gone by; the
// second is not.  Without the first-day byte (a loaded game) the first frame
// runs no day either.
TEST_F(FrameTest, ANewCampaignsFirstFrameRunsAFullDayAndOnlyThatOne) {
    const rm_DayCalls counting = CountingDays();
    rm_SetDayCalls(&counting);
    for (int firstDay : {1, 0}) {
        SCOPED_TRACE(firstDay);
        gWorldDays = 0;
        gScreenLink.redrawNewDay = 0;
        calendar_Init();
        gStrat.firstDay = uint8_t(firstDay);
        const uint32_t seconds = gCalendar.gameSeconds;
        Frame();
        EXPECT_EQ(gCalendar.gameSeconds, seconds);  // no time has passed
        EXPECT_EQ(gWorldDays, firstDay);
        EXPECT_EQ(gStrat.firstDay, 0);
        // The day's redraw request, taken by the same frame's drawing.
        EXPECT_EQ(gScreenLink.redrawNewDay, 0);
        Frame();
        EXPECT_EQ(gWorldDays, firstDay);
        // A frame that crosses midnight runs the next.
        gScreenLink.fastMode = 1;
        Frame();
        gScreenLink.fastMode = 0;
        EXPECT_EQ(gWorldDays, firstDay + 1);
    }
    rm_SetDayCalls(nullptr);
}

namespace {
// A day that only takes one of each goods from the current location.
rm_DayCalls StockTakingDays() {
    rm_DayCalls calls = {};
    calls.fireDueEvents = calls.clanTurn = calls.caravanPass = calls.leaderArrival = calls.leaderLoyalty =
        calls.sumStatistics = calls.dailyWork = calls.planTrade = calls.armiesMarch = [] {};
    calls.periodicUpdate = calls.pickGoodsOfTheDay = calls.updateJobCaps = calls.refreshForecast =
        calls.storeForecastChange = calls.planConstruction = calls.updatePrices = [](loc_eco*) {};
    calls.marketDrift = [] {
        for (int g = 0; g < GOODS_COUNT; ++g) rm_AddLocationGoods(gStrat.currentLocation, g, -1);
    };
    return calls;
}
}  // namespace

// N on a screen of the location's figures: the frame that runs the day
// shows the new day's stocks, as a full redraw of the same state does, and
// takes the simulation's requests.
TEST_F(FrameTest, TheFrameThatRunsADayShowsTheNewDaysFigures) {
    const rm_DayCalls days = StockTakingDays();
    rm_SetDayCalls(&days);
    for (int screen : {SCREEN_TMAIN, SCREEN_TWORKERS, SCREEN_CSTORES}) {
        SCOPED_TRACE(screen);
        std::vector<loc_eco*> ring = MakeLocations({5});
        for (int g = 0; g < GOODS_COUNT; ++g) rm_AddLocationGoods(ring[0], g, int16_t(270 + g));
        Enter(screen);
        Frame();
        const std::vector<uint16_t> before = BackPixels();
        const uint32_t seconds = gCalendar.gameSeconds;
        keyState[KEY_N] = 0x80;
        Frame();
        keyState[KEY_N] = 0;
        ASSERT_GE(gCalendar.gameSeconds, seconds + 86000);
        EXPECT_EQ(gScreenLink.redrawNewDay, 0);
        const std::vector<uint16_t> after = BackPixels();
        EXPECT_NE(BackRows(after, 80, 600), BackRows(before, 80, 600));  // the figures changed
        gRmState.resumed = 1;
        Frame();
        // Below the status bar, whose clock a frame moves on.
        EXPECT_EQ(BackRows(after, 80, 600), BackRows(BackPixels(), 80, 600));
        loc_DeleteAll();
    }
    rm_SetDayCalls(nullptr);
}

// The simulation's requests are taken by the next frame that draws the
// screen, not by one that a page holds: a new day, the location's panels or
// the general request redraw the whole screen, the graph group's request
// the graph area alone.  The view number is what the graph area shows.
TEST_F(FrameTest, TheSimulationsRedrawRequestsWaitForAFrameThatDraws) {
    MakeLocations({5});
    Enter(SCREEN_TWORKERS);
    for (int mode : {0, 1, 2}) {
        gWorkforceMapMode = uint8_t(mode);
        Frame();
        EXPECT_EQ(gScreenLink.viewNumber, mode);
    }
    struct Case {
        uint8_t screenLink_State::*request;
        int screenDrawn, graphDrawn;
    } cases[] = {
        {nullptr, 0, 0},
        {&screenLink_State::redrawNewDay, 1, 1},
        {&screenLink_State::redraw, 1, 1},
        {&screenLink_State::redrawLocationPanels, 1, 1},
        {&screenLink_State::redrawPanelGroup, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenDrawn * 2 + c.graphDrawn);
        Frame();
        if (c.request) gScreenLink.*c.request = 1;
        gPagesShowing = 1;
        Frame();
        if (c.request) {
            EXPECT_EQ(gScreenLink.*c.request, 1);
        }
        gPagesShowing = 0;
        gPanels[PANEL_EVENT_PAGE].shown = 0;
        draw2d_BeginFrame();
        rmScreen_Frame();
        EXPECT_EQ(gSurfaceMarks[gPanels[PANEL_SCREEN].index], c.screenDrawn);
        EXPECT_EQ(gSurfaceMarks[gPanels[PANEL_GRAPH_AREA].index], c.graphDrawn);
        draw2d_EndFrame();
        if (c.request) {
            EXPECT_EQ(gScreenLink.*c.request, 0);
        }
    }
}

TEST_F(FrameTest, FrameDrawsBackgroundStatusBarAndFeedsTheCalendar) {
    MakeLocations({5, 5});
    Enter(SCREEN_TNEWS);
    EXPECT_EQ(ScreenPixel(300, 300), pix16_To565(0x0400 * 12 + 1));
    EXPECT_EQ(gScreenLink.statusSurface, gPanels[PANEL_STATUS_BAR].index);
    // Nothing changes: only the status bar is drawn, and the frame presented.
    draw2d_BeginFrame();
    EXPECT_EQ(rmScreen_Frame(), 1);
    EXPECT_EQ(gSurfaceMarks[gPanels[PANEL_STATUS_BAR].index], 1);
    EXPECT_EQ(gSurfaceMarks[gPanels[PANEL_INFO].index], 0);
    EXPECT_EQ(gSurfaceMarks[gPanels[PANEL_SCREEN].index], 0);
    draw2d_EndFrame();
    // Scribbled pixels stay until a full redraw puts the background back.
    uint16_t* p = reinterpret_cast<uint16_t*>(gLockedPixels + 300 * gLockDesc.pitch) + 300;
    *p = 0x1234;
    Frame();
    EXPECT_EQ(ScreenPixel(300, 300), 0x1234);
    gRmState.resumed = 1;
    Frame();
    EXPECT_EQ(ScreenPixel(300, 300), pix16_To565(0x0400 * 12 + 1));
    EXPECT_EQ(gRmState.resumed, 0);
    MouseAt(100, 30);
    Frame();
    EXPECT_EQ(gScreenLink.cursorSurface, gPanels[PANEL_STATUS_BAR].index);
    EXPECT_EQ(gScreenLink.cursorX, 100 - 17);
}

TEST_F(FrameTest, MapSideCallbacks) {
    CMessenger* messenger = new CMessenger(3, nullptr);
    messenger->action = 3;
    rmScreen_MessageChoiceChosen(7, messenger);
    EXPECT_EQ(messenger->action, 7);
    rmScreen_MessageChoiceChosen(15, messenger);
    EXPECT_EQ(messenger->action, 7);
    delete messenger;
    rmScreen_TestPageChosen(12, nullptr);
    ASSERT_EQ(gEventQueue.count, 1);
    const event_type* page = &gEventPages[0];
    EXPECT_STREQ(page->text, "Zone:12");
    EXPECT_EQ(page->category, 0);
    EXPECT_EQ(page->buttonSet, 3);
}

TEST_F(FrameTest, ZoomFromCursorSpansTheZoomsOverTheMapPanelsHeight) {
    Enter(SCREEN_CMAP);
    EXPECT_FLOAT_EQ(gMapView.maxZoom, 712.0f / 407);
    EXPECT_EQ(gRmState.mapPanelWidth, 0);
    gPanelMouse.y = 203;
    mapView_ZoomFromCursor();
    EXPECT_FLOAT_EQ(gMapView.zoom, gMapView.maxZoom * 0.5f);
    gPanelMouse.y = 900;
    mapView_ZoomFromCursor();
    EXPECT_FLOAT_EQ(gMapView.zoom, gMapView.maxZoom);
    gPanelMouse.y = -5;
    mapView_ZoomFromCursor();
    EXPECT_FLOAT_EQ(gMapView.zoom, 0.0f);
}

namespace {
int32_t gAnswer = -1;
int32_t Answered(int32_t answer, void*) {
    gAnswer = answer;
    return 1;
}
}  // namespace

// The click that answers a page lies over the clan map: the page's OK, or
// the load page's Load, whose game starts while the click is still held.
// Held for some frames after, it is the map's neither to follow nor to
// click, and the map's input comes back with the next press.
TEST_F(FrameTest, AClickThatAnswersAPageIsNotTheMapsToo) {
    for (const bool loads : {false, true}) {
        SCOPED_TRACE(loads ? "a game loaded" : "a page answered");
        Enter(SCREEN_CMAP);
        ASSERT_TRUE(gPanels[PANEL_MAP].shown);
        gMapView.zoom = 1.0f;
        gMapView.centreX = 356;
        gMapView.centreY = 420;
        gAnswer = -1;
        event_Post("Skye has fallen.", 1, 0, 3, Answered, nullptr, 1);
        Frame();
        ASSERT_EQ(gPagesShowing, 1);
        const surface_type& page = gSurfaces[gPanels[PANEL_EVENT_PAGE].index];
        const surface_type& map = gSurfaces[gPanels[PANEL_MAP].index];
        // The one button's middle, off the map's middle so that a pull shows.
        const int x = page.x + 320, y = page.y + 320;
        ASSERT_TRUE(x >= map.x && x < map.x + map.width && y >= map.y && y < map.y + map.height);
        ASSERT_NE(x, map.x + map.width / 2);
        MouseAt(x, y);
        Frame();
        frame_test::gMouse.leftHeld = 1;
        frame_test::gNow += 20;
        Frame();
        EXPECT_EQ(gAnswer, 0);
        ASSERT_EQ(gPagesShowing, 0);
        // The loaded game's screens start afresh.
        if (loads) event_ResetScreen();
        for (int k = 0; k < 5; ++k) {
            frame_test::gNow += 20;
            Frame();
            EXPECT_EQ(gMapView.centreX, 356);
            EXPECT_EQ(gMapView.centreY, 420);
        }
        frame_test::gMouse.leftHeld = 0;
        Frame();
        frame_test::gMouse.leftHeld = 1;
        Frame();
        EXPECT_NE(gMapView.centreX, 356);
        frame_test::gMouse.leftHeld = 0;
        Frame();
    }
}
