// The clan map's camera buttons through whole frames: a held zoom button
// pushes the zoom, the drag button parks the cursor and drags the map, and
// the buttons show their faces.
#include <gtest/gtest.h>

#include "platform/host/window.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/tests/frame_fixture.h"

using frame_test::FrameTest;
using frame_test::gMouse;

namespace {

const surface_type& Bar() { return gSurfaces[gPanels[PANEL_BUTTON_BAR].index]; }

}  // namespace

TEST_F(FrameTest, DragButtonParksTheCursorAndDragsTheMap) {
    MakeLocations({3});
    Enter(SCREEN_CMAP);
    gMapView.zoom = 0.5f;
    gMapView.centreX = 300;
    gMapView.centreY = 400;
    const int anchorX = Bar().x + 320, anchorY = Bar().y + 16;

    MouseAt(Bar().x + 310, Bar().y + 10);  // over the drag button
    Frame();
    EXPECT_EQ(gMapView.dragging, 0);
    gMouse.leftHeld = 1;
    Frame();
    ASSERT_EQ(gMapView.dragging, 1);
    EXPECT_EQ(gCursorShown, 0);
    EXPECT_EQ(mouseState.x, anchorX);
    EXPECT_EQ(mouseState.y, anchorY);
    EXPECT_EQ(gMapView.centreX, 300);
    EXPECT_EQ(gMapView.hoveredTerritory, 0);
    // Held and moved 10 pixels right of the anchor, at two pixels a cell.
    MouseAt(anchorX + 10, anchorY);
    Frame();
    EXPECT_EQ(gMapView.centreX, 305);
    EXPECT_EQ(gMapView.centreY, 400);
    EXPECT_EQ(ScreenPixel(Bar().x + 304, Bar().y), FrameValue(gRmScreen.mapBankBase + 203));
    // Moving off the bar does not end it; letting go does.
    MouseAt(anchorX, anchorY + 200);
    Frame();
    EXPECT_EQ(gMapView.centreY, 500);
    EXPECT_EQ(gMapView.dragging, 1);
    gMouse.leftHeld = 0;
    Frame();
    EXPECT_EQ(gMapView.dragging, 0);
    EXPECT_EQ(gCursorShown, 1);
}

TEST_F(FrameTest, HeldZoomButtonsPushTheZoomEveryFrame) {
    MakeLocations({3});
    Enter(SCREEN_CMAP);
    gMapView.zoom = 1.0f;
    MouseAt(Bar().x + 240, Bar().y + 10);  // zoom in
    Frame();
    EXPECT_EQ(gMapView.zoomVelocity, 0.0);
    gMouse.leftHeld = 1;
    Frame();
    EXPECT_FLOAT_EQ(gMapView.zoom, 0.992f);
    EXPECT_NEAR(gMapView.zoomVelocity, -0.0072, 1e-12);
    Frame();
    EXPECT_LT(gMapView.zoom, 0.992f);
    // Zoom out pushes the other way.
    gMouse.leftHeld = 0;
    Frame();
    gMapView.zoomVelocity = 0;
    MouseAt(Bar().x + 280, Bar().y + 10);
    gMouse.leftHeld = 1;
    Frame();
    EXPECT_NEAR(gMapView.zoomVelocity, 0.0072, 1e-12);
}
