// rm_tmain.cpp -- screen 8, the town: the location overview or its map,
// the building panel and the settlement arrows.
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_building_panel.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_town_panels.h"
#include "strategy/sim/sim_state.h"

// Runs the town screen in one of two states chosen by gTownMapShown: the overview with its pies,
// or the map. The flag decides both who gets the mouse and what is drawn, and entering the screen
// puts it back to the overview.
uint8_t gTownMapShown = 0;
uint8_t gBuildingPanelMode = 0;

namespace {
constexpr uint8_t kTownPicked = 11;
constexpr uint8_t kOverviewPanelMode = 11;
}  // namespace

void rmScreen_TmainLayout() {
    // Every layout puts the building panel back into its overview mode, not just entering the
    // screen.
    gBuildingPanelMode = kOverviewPanelMode;
    rmScreen_CreatePanel(PANEL_MAP, 0.0675f, 0.14166667f, 0.60375f, 0.86f);
    // Taken again after each creation of the map panel, so that map input refers to the panel's
    // present surface.
    gMapInputSurface = gPanels[PANEL_MAP].index;
    rmScreen_CreatePanel(PANEL_SECOND_MAP, 0.0675f, 0.14166667f, 0.60375f, 0.86f);
    rmScreen_LowerRightLayout();
}

void rmScreen_TmainDirty() {
    rmScreen_CheckPanel(PANEL_INFO);
    rmScreen_CheckPanel(PANEL_LOWER_RIGHT);
}

void rmScreen_TmainEnter() {
    rmScreen_ResetMapPanelSize();
    for (int p : {PANEL_INFO, PANEL_STATUS_BAR, PANEL_LOWER_RIGHT}) gPanels[p].shown = 1;
    gTownMapShown = 0;
    gMapView.pickedKind = kTownPicked;
}

// The panel's input takes the mouse while the map is hidden; the overview
// buttons follow.
void rmScreen_TmainInput() {
    if (gTownMapShown) rmScreen_MouseUpdate();
    else rmScreen_LocationPanelInput();
    if (gTownMapShown) mapView_CameraUpdate();
    rmScreen_TmainButtons();
    rmScreen_LocationArrowsInput();
}

void rmScreen_TmainDraw() {
    // rmScreen_DrawBlock stands first so that it is called with the map showing as well; with the
    // operands swapped it would be skipped then.
    if (rmScreen_DrawBlock(PANEL_SCREEN) && !gTownMapShown) {
        rmScreen_TownPiesDraw(gStrat.currentLocation);
        rmScreen_LocationOverviewDraw();
    }
    if (rmScreen_DrawBlock(PANEL_INFO)) rmScreen_BuildingPanelDraw();
    rmScreen_MapBlock(PANEL_MAP);
    rmScreen_LocationArrowsDraw();
}
