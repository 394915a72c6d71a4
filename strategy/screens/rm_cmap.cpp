// rm_cmap.cpp -- screen 1, the clan's campaign map: the map with its button
// bar above and the side panel beside it.
#include "strategy/screens/map_input.h"
#include "strategy/screens/map_overlay.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/screens/rm_hotspots.h"
#include "strategy/screens/rm_town_panels.h"

// Handles the campaign map's part of each strategic frame. A screen change resets the panels and
// then enters the screen, which marks its panels as shown; the layout gives surfaces to those
// still shown, the check raises redraw flags, and input and drawing follow. The frame sets the
// surface count back to zero each time, so the layout must also point the map input at the map's
// current surface again.
void rmScreen_CmapLayout() {
    if (gPanels[PANEL_MAP].shown) {
        rmScreen_CreatePanel(PANEL_MAP, 0.08125f, 0.21f, 0.59f, 0.88666666f);
        gMapInputSurface = gPanels[PANEL_MAP].index;
    }
    if (gPanels[PANEL_MAP_SIDE].shown) rmScreen_CreatePanel(PANEL_MAP_SIDE, 0.5975f, 0.20333333f, 0.9175f, 0.5466667f);
    if (gPanels[PANEL_BUTTON_BAR].shown) rmScreen_CreatePanel(PANEL_BUTTON_BAR, 0.075f, 0.13833334f, 0.5125f, 0.205f);
    rmScreen_LowerRightLayout();
}

void rmScreen_CmapDirty() {
    rmScreen_CheckPanel(PANEL_MAP);
    // Without a surface the index is -1, and the position recorded last stays in place.
    if (int16_t i = gPanels[PANEL_MAP].index; i >= 0) {
        gMapPanelPos[0] = int16_t(gSurfaces[i].x);
        gMapPanelPos[1] = int16_t(gSurfaces[i].y);
    }
    rmScreen_CheckPanel(PANEL_BUTTON_BAR);
    rmScreen_CheckPanel(PANEL_MAP_SIDE);
    rmScreen_CheckPanel(PANEL_INFO);
}

void rmScreen_CmapEnter() {
    rmScreen_ResetMapPanelSize();
    for (int p : {PANEL_SCREEN, PANEL_MAP, PANEL_STATUS_BAR, PANEL_MAP_SIDE, PANEL_BUTTON_BAR, PANEL_INFO})
        gPanels[p].shown = 1;
    gMapView.pickedKind = 0;
    // In spy mode the territories keep the colours they already have.
    if (!gSpyMode) mapView_ColourTerritories(gStrat.currentClan);
    gScreenLink.viewLocation = gStrat.currentLocation;
    gMapView.pickedObject = nullptr;
}

void rmScreen_CmapInput() {
    rmScreen_MouseUpdate();
    rmScreen_CmapToggleSync();
    rmScreen_HotspotProcess();
    mapView_CameraPanelInput();
    // The map's mouse input is not called here: rmScreen_Input calls it after this handler while
    // the map is shown.
    if (gPanels[PANEL_MAP].shown) mapView_CameraUpdate();
    rmScreen_CmapSidePanelInput();
}

void rmScreen_CmapSetup() { rmScreen_CmapToggleHotspots(); }

void rmScreen_CmapDraw() {
    rmScreen_DrawBlock(PANEL_SCREEN);
    // The clan map shows every clan's agents too.
    if (rmScreen_DrawBlock(PANEL_MAP)) {
        // The order is the stacking: buildings and locations come last, so they cover armies and
        // agents that share their place.
        mapView_DrawBackground();
        mapView_DrawCaravans();
        mapView_DrawArmies();
        rm_DrawSpies();
        rm_DrawScouts();
        rm_DrawMessengers();
        mapView_DrawBuildings();
        mapView_DrawLocations();
    }
    if (rmScreen_DrawBlock(PANEL_MAP_SIDE)) rmScreen_CmapSidePanelDraw();
    if (rmScreen_DrawBlock(PANEL_INFO)) rmScreen_CmapTerritoryPanel(gMapView.hoveredTerritory);
    if (rmScreen_DrawBlock(PANEL_BUTTON_BAR)) {
        rmScreen_HotspotDraw();
        mapView_CameraPanelDraw();
    }
    rmScreen_LocationArrowsDraw();
}
