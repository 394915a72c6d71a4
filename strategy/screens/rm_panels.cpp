// rm_panels.cpp -- the panels of the strategic screens: their surfaces laid
// out anew every frame from fractions of the screen, the flags that say
// which are shown and which need drawing, and the map's panel size and zoom
// that depend on them.
#include "gfx2d/background.h"
#include "gfx2d/surface.h"
#include "platform/display/display.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/screens/rm_hotspots.h"

// Gives each shown panel a surface for the frame and decides which panels must be drawn again.
// rmScreen_LayoutSurfaces makes the screen's surface first, then cuts the panels out of it, partly
// through the current screen's own layout callback. A surface that moved or changed size marks its
// panel, or everything if it is the screen itself. rmScreen_DrawBlock later reads those marks and
// tells its caller whether to draw the contents.
rmScreen_Panel gPanels[PANEL_COUNT];
uint8_t gFullRedraw = 0;
int16_t gMapInputSurface = -1;
int16_t gMapPanelPos[2] = {};
int16_t gWorkforcePanelPos[2] = {};

namespace {

// Corners as parts of the screen's width and height, so that panels keep their proportions in each
// display mode.
struct Fractions {
    float x0, y0, x1, y1;
};

// On a screen of 800 by 600 these come to 78, 110, 723 and 484 pixels.
constexpr Fractions kEventPage = {0.0975f, 0.18333334f, 0.90375f, 0.80666666f};
constexpr Fractions kStatusBar = {0.02125f, 0.028333334f, 0.97875f, 0.071666665f};

// The info panel of each screen; row 13 has none.
constexpr Fractions kInfoPanel[RM_SCREEN_COUNT + 1] = {
    {0, 0, 0, 0},
    {0.595f, 0.56666666f, 0.9075f, 0.8333333f},
    {0.065f, 0.13333334f, 0.93f, 0.91333336f},
    {0.06625f, 0.13333334f, 0.93125f, 0.91333336f},
    {0.06625f, 0.13333334f, 0.93125f, 0.91333336f},
    {0.075f, 0.20333333f, 0.9175f, 0.89666665f},
    {0.645f, 0.085f, 0.965f, 0.91166663f},
    {0.645f, 0.085f, 0.965f, 0.91166663f},
    {0.6525f, 0.565f, 0.95375f, 0.96833336f},
    {0.6525f, 0.565f, 0.95375f, 0.96833336f},
    {0.07125f, 0.13833334f, 0.925f, 0.67833334f},
    {0.6425f, 0.085f, 0.96375f, 0.8983333f},
    {0.065f, 0.13333334f, 0.93f, 0.91333336f},
    {0, 0, 0, 0},
};

// Gives null for screen 0 or a number past the table, so callers must test the result.
const rmScreen_Row* CurrentRow() {
    uint8_t s = gRmScreen.currentScreen;
    return s >= 1 && s <= RM_SCREEN_COUNT ? &gScreenTable[s] : nullptr;
}

}  // namespace

void rmScreen_CreatePanel(int panel, float x0, float y0, float x1, float y1) {
    // Panels are cut from the screen's surface, so that one must exist already; without it the
    // call does nothing and the panel keeps its index.
    const int16_t screen = gPanels[PANEL_SCREEN].index;
    if (screen < 0) return;
    draw2d_CreateSubSurface(&gPanels[panel].index, &gSurfaces[screen], x0, y0, x1, y1, 0, 0);
}

void rmScreen_CheckPanel(int panel) {
    const int16_t i = gPanels[panel].index;
    // A panel without a surface is passed over, so this may be called for panels that are not
    // shown.
    if (i < 0 || i >= kMaxSurfaces) return;
    if (!gSurfaces[i].sizeChanged && !gSurfaces[i].moved) return;
    if (panel == PANEL_SCREEN) gFullRedraw = 1;
    else gPanels[panel].redraw = 1;
}

void rmScreen_LayoutSurfaces() {
    if (!gPanels[PANEL_SCREEN].shown) return;
    // A panel that is not shown this frame has no surface; an index left
    // from an earlier frame would name another panel's surface now.
    for (rmScreen_Panel& p : gPanels) p.index = -1;
    gMapInputSurface = -1;

    draw2d_CreateScreenSurface(&gPanels[PANEL_SCREEN].index, &gModeTable[gModeIndex], 0, 0, 1, 1, 1);
    gScreenSurface = gPanels[PANEL_SCREEN].index;
    rmScreen_CheckPanel(PANEL_SCREEN);
    if (gPanels[PANEL_EVENT_PAGE].shown) {
        rmScreen_CreatePanel(PANEL_EVENT_PAGE, kEventPage.x0, kEventPage.y0, kEventPage.x1, kEventPage.y1);
        rmScreen_CheckPanel(PANEL_EVENT_PAGE);
    }
    if (gPanels[PANEL_STATUS_BAR].shown) {
        rmScreen_CreatePanel(PANEL_STATUS_BAR, kStatusBar.x0, kStatusBar.y0, kStatusBar.x1, kStatusBar.y1);
        rmScreen_CheckPanel(PANEL_STATUS_BAR);
    }
    const rmScreen_Row* row = CurrentRow();
    // The row's layout runs after the screen's surface is made, since its panels can be created
    // only from that.
    if (row) row->layout();
    if (row && gPanels[PANEL_INFO].shown) {
        const Fractions& f = kInfoPanel[gRmScreen.currentScreen];
        rmScreen_CreatePanel(PANEL_INFO, f.x0, f.y0, f.x1, f.y1);
    }
    // Setup waits until the surfaces exist and then runs once. While no valid screen is current
    // the request stays pending.
    if (gRmScreen.setupPending && row) {
        rmScreen_HotspotSetScreenCallbacks();
        row->setup();
        gRmScreen.setupPending = 0;
    }
}

void rmScreen_UpdateDirtyFlags() {
    rmScreen_CheckPanel(PANEL_SCREEN);
    rmScreen_CheckPanel(PANEL_STATUS_BAR);
    rmScreen_CheckPanel(PANEL_EVENT_PAGE);
    if (const rmScreen_Row* row = CurrentRow()) row->redrawCheck();
}

void rmScreen_ResetPanels() {
    for (rmScreen_Panel& p : gPanels) p.shown = 0;
    // The screen itself stays shown, because the layout leaves at once without it.
    gPanels[PANEL_SCREEN].shown = 1;
    gFullRedraw = 1;
    gMapView.pickedKind = 0;
    gMapView.pickedObject = nullptr;
    gScreenLink.viewLocation = gStrat.currentLocation;
}

void rmScreen_ResetMapPanelSize() {
    const uint8_t s = gRmScreen.currentScreen;
    // These screens drop the stored map panel size before the zoom limit is taken; the others keep
    // it.
    if (s == SCREEN_CMAP || (s >= SCREEN_CTRADE && s <= SCREEN_TNEWS)) gRmState.mapPanelWidth = gRmState.mapPanelHeight = 0;
    gMapView.maxZoom = mapView_ZoomLimit();
}

void mapView_ZoomFromCursor() {
    const int16_t i = gPanels[PANEL_MAP].index;
    if (i < 0) return;
    const int32_t height = gSurfaces[i].height;
    // A panel with no height gives no zoom to take.
    if (height <= 0) return;
    int32_t y = gPanelMouse.y;
    if (y < 0) y = 0;
    if (y > height) y = height;
    // The cursor's height picks the zoom in a straight line, from the least at the top to the most
    // at the bottom. With limits of 1 and 3, a quarter of the way down gives 1.5.
    gMapView.zoom = gMapView.minZoom + (gMapView.maxZoom - gMapView.minZoom) * float(y) / float(height);
}

void rmScreen_RestorePanel(int panel) {
    const int16_t i = gPanels[panel].index;
    if (i < 0) return;
    draw2d_RestoreBackground(i);
    draw2d_MarkDirty(i);
}

// Returns 1 when the background has been put back and the caller must draw the contents, and 0
// when there is nothing to do. With ownFlagOnly set, a full redraw alone does not count for a
// panel.
int rmScreen_DrawBlock(int panel, int ownFlagOnly) {
    rmScreen_Panel& p = gPanels[panel];
    if (!p.shown || p.index < 0) return 0;
    if (panel == PANEL_SCREEN) {
        if (!gFullRedraw) return 0;
        draw2d_CopyBackground();
    } else {
        if (!p.redraw && (ownFlagOnly || !gFullRedraw)) return 0;
        // The panel's own mark is used up here, so a second call in the frame can answer
        // differently. gFullRedraw is left set, as the other panels still need to see it.
        p.redraw = 0;
        draw2d_RestoreBackground(p.index);
    }
    draw2d_MarkDirty(p.index);
    return 1;
}
