// rm_tworkers.cpp -- screen 9, the town's workforce: the sliders and pies,
// the graph area with its title, the goods strip, the building panel and
// the settlement arrows.
#include "gfx2d/font.h"
#include "gfx2d/surface.h"
#include "strategy/screens/map_overlay.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_building_panel.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_graph.h"
#include "strategy/screens/rm_tworkers.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_draw.h"
#include "strategy/screens/rm_town_panels.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"

// Drives the workforce screen by handing each stage to the panel and slot code, with gPanels as
// the state they share. Entering marks the panels shown, and the layout creates surfaces only for
// marked ones, so it has to come later. Input and the slot update set redraw flags; the draw pass
// fills a panel when rmScreen_DrawBlock returns true for it. gWorkforceMapMode picks what fills
// the graph area: 0 the worked land map, 1 the graph, other values the goods grid, or the
// placement map while gPlaceStrongholdMode is set.
uint8_t gWorkforceMapMode = 2;

namespace {
constexpr uint8_t kTownPicked = 11;
}  // namespace

void rmScreen_TworkersLayout() {
    if (gPanels[PANEL_WORKFORCE].shown) rmScreen_CreatePanel(PANEL_WORKFORCE, 0.06375f, 0.135f, 0.60875f, 0.8616667f);
    if (gPanels[PANEL_GRAPH_AREA].shown) {
        rmScreen_CreatePanel(PANEL_GRAPH_AREA, 0.66f, 0.13166666f, 0.94625f, 0.47f);
        rmScreen_CreatePanel(PANEL_GRAPH_TITLE, 0.6525f, 0.09f, 0.93875f, 0.12333333f);
        gMapInputSurface = gPanels[PANEL_GRAPH_AREA].index;
    }
    if (gPanels[PANEL_GOODS_STRIP].shown) rmScreen_CreatePanel(PANEL_GOODS_STRIP, 0.66125f, 0.49666667f, 0.9475f, 0.54333335f);
    rmScreen_LowerRightLayout();
}

void rmScreen_TworkersDirty() {
    rmScreen_CheckPanel(PANEL_WORKFORCE);
    // A negative index means the panel has no surface; the stored position then keeps its last
    // value instead of gSurfaces being read out of range.
    if (int16_t i = gPanels[PANEL_WORKFORCE].index; i >= 0) {
        gWorkforcePanelPos[0] = int16_t(gSurfaces[i].x);
        gWorkforcePanelPos[1] = int16_t(gSurfaces[i].y);
    }
    // The map input works on the graph area here.
    rmScreen_CheckPanel(PANEL_GRAPH_AREA);
    if (int16_t i = gPanels[PANEL_GRAPH_AREA].index; i >= 0) {
        gMapPanelPos[0] = int16_t(gSurfaces[i].x);
        gMapPanelPos[1] = int16_t(gSurfaces[i].y);
    }
    // The title shares the graph's flag.
    if (int16_t i = gPanels[PANEL_GRAPH_TITLE].index; i >= 0 && (gSurfaces[i].sizeChanged || gSurfaces[i].moved))
        gPanels[PANEL_GRAPH_AREA].redraw = 1;
    rmScreen_CheckPanel(PANEL_GOODS_STRIP);
    rmScreen_CheckPanel(PANEL_LOWER_RIGHT);
}

void rmScreen_TworkersEnter() {
    rmScreen_ResetMapPanelSize();
    for (int p : {PANEL_INFO, PANEL_WORKFORCE, PANEL_STATUS_BAR, PANEL_GRAPH_AREA, PANEL_GOODS_STRIP, PANEL_LOWER_RIGHT})
        gPanels[p].shown = 1;
    gMapView.pickedKind = kTownPicked;
    // Loads the locks, clears the hover counts and the lock latch and hands the boxes to the pie
    // drawing, so no outline carries over from an earlier visit.
    rmScreen_WorkersInitSlots();
    rmScreen_WorkersLoad();
}

void rmScreen_TworkersInput() {
    mapView_CameraUpdate();
    // The location panel's input reads the mouse for the frame.
    rmScreen_LocationPanelInput();
    rmScreen_WorkersButtonsInput();
    rmScreen_WorkersArrowsInput();
    rmScreen_LocationArrowsInput();
}

// Clears both button rows and marks the present view's button. Marks are stored as frame numbers
// counted from gRmScreen.secondBankBase, so that base must be set before this runs.
void rmScreen_TworkersSetup() { rmScreen_WorkersEnter(); }

void rmScreen_TworkersDraw() {
    rmScreen_DrawBlock(PANEL_SCREEN);
    // Comes before the block is drawn because hovering, dragging or locking a box sets redraw
    // flags for panels painted below, so the change can appear in the same frame.
    if (gPanels[PANEL_WORKFORCE].shown) rmScreen_WorkersUpdate();
    if (rmScreen_DrawBlock(PANEL_WORKFORCE)) {
        // The pies go down first, so that the locks, job names and hover outlines of the same
        // boxes lie on top.
        rmScreen_WorkforcePiesDraw(gStrat.currentLocation);
        surface_type* s = rmScreen_PanelSurface(PANEL_WORKFORCE);
        rmScreen_WorkersDrawBoxes(s);
        rmScreen_WorkersDrawRowB(s);
    }
    if (rmScreen_DrawBlock(PANEL_GOODS_STRIP)) rmScreen_WorkersDrawRowA(rmScreen_PanelSurface(PANEL_GOODS_STRIP));
    if (rmScreen_DrawBlock(PANEL_INFO)) {
        rmScreen_BuildingPanelDraw();
        rmScreen_WorkersDrawList(rmScreen_PanelSurface(PANEL_INFO));
    }
    // The graph and its title on the one flag; the map while a stronghold
    // waits to be placed.
    if (rmScreen_DrawBlock(PANEL_GRAPH_AREA)) {
        rmScreen_RestorePanel(PANEL_GRAPH_TITLE);
        if (gWorkforceMapMode == 1)
            rmScreen_GraphPanelDraw(rmScreen_PanelSurface(PANEL_GRAPH_AREA), rmScreen_PanelSurface(PANEL_GRAPH_TITLE));
        if (gWorkforceMapMode == 0) rmScreen_WorkedLandMapDraw(gStrat.currentLocation);
        if (gWorkforceMapMode != 0 && gWorkforceMapMode != 1 && gPlaceStrongholdMode) {
            constexpr int kPlaceTitle = 754;
            if (int16_t t = gPanels[PANEL_GRAPH_TITLE].index; t >= 0)
                draw2d_DrawText(&gSurfaces[t], 115, 0, textDb_Text(kPlaceTitle), 1, 2);
            mapView_DrawMapBlock();
        } else if (gWorkforceMapMode != 0 && gWorkforceMapMode != 1) {
            rmScreen_GoodsGridDraw(gStrat.currentLocation);
        }
    }
    rmScreen_LocationArrowsDraw();
}
