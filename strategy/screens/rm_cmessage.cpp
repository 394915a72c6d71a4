// rm_cmessage.cpp -- screen 7, the clan's messengers beside the map.
#include "strategy/screens/map_overlay.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/sim/sim_state.h"

uint8_t gMessageMapShown = 0;

void rmScreen_CmessageLayout() {
    if (gMessageMapShown) {
        rmScreen_CreatePanel(PANEL_MAP, 0.0675f, 0.135f, 0.60375f, 0.91f);
        gMapInputSurface = gPanels[PANEL_MAP].index;
    }
}

void rmScreen_CmessageEnter() {
    rmScreen_ResetMapPanelSize();
    for (int p : {PANEL_STATUS_BAR, PANEL_INFO, PANEL_MAP}) gPanels[p].shown = 1;
    gMessageMapShown = 1;
    mapView_ColourTerritories(gStrat.currentClan);
}

void rmScreen_CmessageDraw() {
    if (rmScreen_DrawBlock(PANEL_SCREEN)) rmScreen_MessengersPanelDraw();
    // The panel beside the map draws on its own flag only.
    if (rmScreen_DrawBlock(PANEL_INFO, 1)) rmScreen_MessengersPanelDraw();
    // Its map shows the messengers and leaves the caravans out.
    if (rmScreen_DrawBlock(PANEL_MAP)) {
        mapView_DrawBackground();
        mapView_DrawArmies();
        mapView_DrawBuildings();
        mapView_DrawLocations();
        rm_DrawMessengers();
    }
}
