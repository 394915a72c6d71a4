// The map view: conversions, clamps, zoom limits, the camera's velocities
// and the display switches.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx2d/marker.h"
#include "gfx2d/surface.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/sim/screen_link.h"

namespace {

// Checks the map view's arithmetic through global state: the tests set fields of gMapView,
// gScreenLink or keyState, call the view's functions and compare returned values and fields. Zoom
// is map cells per view pixel, so a larger zoom shows more of the map. Key and zoom steps only
// change velocities; mapView_CameraUpdate turns those into movement and damps them. The fixture
// puts the same 712 by 843 map and 400 by 400 view under every test, with the centre in the
// middle.
class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        screenLink_Reset();
        rmScreen_ResetFrame();
        mapView_Reset();
        gScreenLink.mapWidth = 712;
        gScreenLink.mapHeight = 843;
        gMapView.viewWidth = 400;
        gMapView.viewHeight = 400;
        gMapView.centreX = 356;
        gMapView.centreY = 421;
        // Must follow the map size above, because the limit is worked out from
        // gScreenLink.mapWidth and mapHeight.
        gMapView.maxZoom = mapView_ZoomLimit();
        std::memset(keyState, 0, 256);
    }
    // The state is global, so held keys and sizes left here would reach whichever test runs next.
    void TearDown() override {
        std::memset(keyState, 0, 256);
        mapView_Reset();
        screenLink_Reset();
    }
};

// Map to view is (map - centre) / zoom + half the view, cut to an integer only at the end. At zoom
// 0.5, 357.75 gives 1.75 / 0.5 + 200 = 203.5, so 203; cutting 357.75 first would give 202. The way
// back is not clamped: at zoom 2, view x 0 is 356 - 400 = -44.
TEST_F(MapViewTest, ConversionsTruncateOnceAndLeaveTheirPairs) {
    struct Case {
        float zoom;
        double mapX;
        int16_t viewX;   // of mapX
        int32_t fromView;
        int16_t mapBack;  // of view x fromView
    } cases[] = {
        {1.0f, 356, 200, 0, 156},
        {1.0f, 355.5, 199, 399, 555},
        // Two pixels a cell: half a cell each.
        {0.5f, 357, 202, 1, 256},
        {0.5f, 357.75, 203, 201, 356},
        {2.0f, 300, 172, 0, -44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapX);
        gMapView.zoom = c.zoom;
        // The centre row 421 lands on 200, half the view's height, at every zoom.
        const mapView_Point v = mapView_MapToView(c.mapX, 421);
        EXPECT_EQ(v.x, c.viewX);
        EXPECT_EQ(v.y, 200);
        EXPECT_EQ(gMapView.viewX, c.viewX);
        EXPECT_EQ(gScreenLink.viewPointX, c.viewX);
        EXPECT_EQ(gScreenLink.viewPointY, 200);
        const mapView_Point m = mapView_ViewToMap(c.fromView, 200);
        EXPECT_EQ(m.x, c.mapBack);
        EXPECT_EQ(m.y, 421);
        EXPECT_EQ(gMapView.mapX, c.mapBack);
        EXPECT_EQ(gScreenLink.mapPointX, c.mapBack);
    }
}

// The requested centre is read from the mapX and mapY pair, not from centreX and centreY. At zoom
// 1 half the view is 50 cells, so the centre may lie from 50 to 662 across and from 50 to 793
// down, both ends included.
TEST_F(MapViewTest, ClampCentreKeepsTheViewOnTheMap) {
    // A view of 100 cells across.
    gMapView.viewWidth = 100;
    gMapView.viewHeight = 100;
    gMapView.zoom = 1.0f;
    struct Case {
        int16_t requestX, requestY, centreX, centreY;
    } cases[] = {
        {10, 400, 50, 400},    // 10 cells from the left edge
        {356, 0, 356, 50},     // the top
        {705, 842, 662, 793},  // the far corner
        {50, 793, 50, 793},    // just inside at both ends
        {662, 500, 662, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requestX);
        gMapView.mapX = c.requestX;
        gMapView.mapY = c.requestY;
        mapView_ClampCentre();
        EXPECT_EQ(gMapView.centreX, c.centreX);
        EXPECT_EQ(gMapView.centreY, c.centreY);
    }
}

TEST_F(MapViewTest, ClampViewKeepsTheZoomWithinItsLimits) {
    struct Case {
        float zoom, expected;
        bool stopped;
    } cases[] = {
        {0.01f, 0.05f, false},
        {0.05f, 0.05f, false},
        {1.0f, 1.0f, false},
        {1.9f, 712.0f / 400.0f, true},  // more than the whole map across
        {3.0f, 712.0f / 400.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        gMapView.zoom = c.zoom;
        // Reaching the upper limit clears the velocity; being raised to the lower limit of 0.05
        // leaves it alone.
        gMapView.zoomVelocity = 0.01;
        mapView_ClampView();
        EXPECT_FLOAT_EQ(gMapView.zoom, c.expected);
        EXPECT_EQ(gMapView.zoomVelocity, c.stopped ? 0.0 : 0.01);
        // The markers drawn after it follow the zoom.
        EXPECT_EQ(draw2d_MarkerOffset(), int(0.5 / double(c.expected)));
    }
    // On a view taller than wide the height decides.
    gMapView.viewWidth = 100;
    gMapView.viewHeight = 800;
    gMapView.zoom = 2.0f;
    mapView_ClampView();
    EXPECT_FLOAT_EQ(gMapView.zoom, 843.0f / 800.0f);
    // The centre is clamped at the zoom it found.
    gMapView.viewWidth = gMapView.viewHeight = 400;
    gMapView.zoom = 0.5f;
    // Half the view is 200 pixels, or 100 cells at zoom 0.5, so 3 moves up to 100 and 840 down to
    // 843 - 100 = 743.
    gMapView.centreX = 3;
    gMapView.centreY = 840;
    mapView_ClampView();
    EXPECT_EQ(gMapView.centreX, 100);
    EXPECT_EQ(gMapView.centreY, 743);
}

// The divisors are a fixed 407 by 406, not the 400 by 400 view set in the fixture.
TEST_F(MapViewTest, ZoomLimitIsTheSmallerOfTheMapOverThePanel) {
    EXPECT_FLOAT_EQ(mapView_ZoomLimit(), float(712.0 / 407));
    gScreenLink.mapWidth = 839;
    gScreenLink.mapHeight = 1003;
    EXPECT_FLOAT_EQ(mapView_ZoomLimit(), float(839.0 / 407));
    // The width now allows 2000 / 407, about 4.91, so the height's 1003 / 406, about 2.47, becomes
    // the limit.
    gScreenLink.mapWidth = 2000;
    EXPECT_FLOAT_EQ(mapView_ZoomLimit(), float(1003.0 / 406));
}

// A step adds 0.008 to the velocity, held within 0.05 either way. The camera moves the zoom by the
// full velocity and damps it afterwards: 1 - 0.024 = 0.976, then 0.024 * 0.9 = 0.0216 remains.
TEST_F(MapViewTest, ZoomStepsAreDampedFramesOfTheZoom) {
    for (int i = 0; i < 3; ++i) mapView_ZoomInStep();
    EXPECT_NEAR(gMapView.zoomVelocity, -0.024, 1e-12);
    mapView_CameraUpdate();
    EXPECT_FLOAT_EQ(gMapView.zoom, 0.976f);
    EXPECT_NEAR(gMapView.zoomVelocity, -0.0216, 1e-12);
    for (int i = 0; i < 10; ++i) mapView_ZoomInStep();
    EXPECT_EQ(gMapView.zoomVelocity, -0.05);
    for (int i = 0; i < 20; ++i) mapView_ZoomOutStep();
    EXPECT_EQ(gMapView.zoomVelocity, 0.05);
    // A velocity that falls below 0.005 stops.
    gMapView.zoomVelocity = 0.0055;
    mapView_CameraUpdate();
    EXPECT_EQ(gMapView.zoomVelocity, 0.0);
    // The camera keeps the zoom below its largest.
    gMapView.zoom = gMapView.maxZoom;
    gMapView.zoomVelocity = 0.05;
    mapView_CameraUpdate();
    EXPECT_FLOAT_EQ(gMapView.zoom, gMapView.maxZoom);
}

TEST_F(MapViewTest, HeldArrowsDriveTheScrollToItsLimitAndReleaseDecays) {
    auto frame = [] {
        mapView_ScrollKeys();
        // Read between the push and the camera's damping; after the update the limit of 7 would
        // show as 6.3.
        const double v = gMapView.scrollVelocityX;
        mapView_CameraUpdate();
        return v;
    };
    keyState[KEY_RIGHT] = 0x80;
    double v = 0;
    for (int i = 0; i < 30; ++i) v = frame();
    EXPECT_EQ(v, 7.0);
    // At zoom 0.5 each frame adds 0.5 and keeps 0.9: it nears 5.
    gMapView.scrollVelocityX = 0;
    // A steady push settles at ten times its size, since a tenth is lost each frame. A push of 0.5
    // therefore never reaches the limit of 7.
    gMapView.zoom = 0.5f;
    for (int i = 0; i < 200; ++i) v = frame();
    EXPECT_NEAR(v, 5.0, 1e-6);
    EXPECT_LT(v, 7.0);
    keyState[KEY_RIGHT] = 0;
    const double before = gMapView.scrollVelocityX;
    frame();
    EXPECT_NEAR(gMapView.scrollVelocityX, before * 0.9, 1e-12);
    // Left and up push the other way.
    gMapView.scrollVelocityX = gMapView.scrollVelocityY = 0;
    keyState[KEY_LEFT] = keyState[KEY_UP] = 0x80;
    // No camera update follows, so the bare push of 0.5 is seen undamped.
    mapView_ScrollKeys();
    EXPECT_EQ(gMapView.scrollVelocityX, -0.5);
    EXPECT_EQ(gMapView.scrollVelocityY, -0.5);
}

TEST_F(MapViewTest, ScrollRemaindersMoveTheCentreByWholeCells) {
    // Scrolling damps before it moves, unlike the zoom, so dividing by 0.9 leaves steps of 2.5 and
    // -1.5. The whole part, cut towards zero, goes to the centre and the signed rest stays in the
    // remainder.
    gMapView.scrollVelocityX = 2.5 / 0.9;
    gMapView.scrollVelocityY = -1.5 / 0.9;
    mapView_CameraUpdate();
    EXPECT_EQ(gMapView.centreX, 358);
    EXPECT_EQ(gMapView.centreY, 420);
    EXPECT_NEAR(gMapView.scrollRemainderX, 0.5, 1e-9);
    EXPECT_NEAR(gMapView.scrollRemainderY, -0.5, 1e-9);
    EXPECT_EQ(gPanels[PANEL_MAP].redraw, 1);
    // Still: nothing happens, not even a redraw.
    gPanels[PANEL_MAP].redraw = 0;
    // The remainders still hold half a cell each, but without velocity they cause no redraw.
    gMapView.scrollVelocityX = gMapView.scrollVelocityY = 0;
    mapView_CameraUpdate();
    EXPECT_EQ(gPanels[PANEL_MAP].redraw, 0);
}

TEST_F(MapViewTest, DragMovesTheCentreByTheCursorTimesTheZoom) {
    gMapView.zoom = 0.5f;
    // The drag adds to its own fractional centre, which has to start from the real one.
    gMapView.dragCentreX = gMapView.centreX;
    gMapView.dragCentreY = gMapView.centreY;
    gMapView.dragDeltaX = 10;
    // -3 * 0.5 takes 421 to 419.5, shown as 419.
    gMapView.dragDeltaY = -3;
    mapView_DragScroll();
    EXPECT_EQ(gMapView.centreX, 361);
    EXPECT_EQ(gMapView.centreY, 419);
    // The fraction is kept for the next frame.
    gMapView.dragDeltaX = 0;
    // 419.5 - 0.5 is exactly 419. Starting again from the truncated 419 would give 418.5 and show
    // 418.
    gMapView.dragDeltaY = -1;
    mapView_DragScroll();
    EXPECT_EQ(gMapView.centreY, 419);
}

TEST_F(MapViewTest, SwitchesFlipAndAskForTheirRedraws) {
    struct Case {
        void (*toggle)();
        uint8_t mapView_State::*field;
        bool sidePanel;
    } cases[] = {
        {mapView_ToggleTint, &mapView_State::relationTint, false},
        {mapView_ToggleResources, &mapView_State::resourceView, true},
        {mapView_ToggleNames, &mapView_State::names, false},
        {mapView_ToggleArmies, &mapView_State::armiesHidden, false},
        {mapView_ToggleCaravans, &mapView_State::caravans, false},
        {mapView_ToggleSixth, &mapView_State::sixth, false},
    };
    for (const Case& c : cases) {
        for (uint8_t before : {0, 1, 2}) {
            SCOPED_TRACE(int(before));
            // Cleared for each round, so that the flags checked below come from this toggle alone.
            for (rmScreen_Panel& p : gPanels) p.redraw = 0;
            gMapView.*c.field = before;
            c.toggle();
            // A switch a key set to 2 is on, and goes off.
            EXPECT_EQ(gMapView.*c.field, before ? 0 : 1);
            EXPECT_EQ(gPanels[PANEL_MAP].redraw, 1);
            EXPECT_EQ(gPanels[PANEL_BUTTON_BAR].redraw, 1);
            EXPECT_EQ(gPanels[PANEL_MAP_SIDE].redraw, c.sidePanel ? 1 : 0);
        }
    }
}

TEST_F(MapViewTest, TheViewSizeIsTheMapInputSurfaces) {
    gSurfaces[0].width = 300;
    gSurfaces[0].height = 250;
    gSurfaceCount = 1;
    gMapInputSurface = 0;
    gMapView.zoom = 1.0f;
    EXPECT_EQ(mapView_ViewWidth(), 300);
    EXPECT_EQ(mapView_MapToView(356, 421).x, 150);
    EXPECT_EQ(mapView_MapToView(356, 421).y, 125);
    // Without an input surface the size falls back to the stored viewWidth, which the surface's
    // 300 has not overwritten.
    gMapInputSurface = -1;
    EXPECT_EQ(mapView_ViewWidth(), 400);
    // Back to no surfaces, so that later tests do not count the one set up here.
    gSurfaceCount = 0;
}

}  // namespace
