// rm_tmilitar.cpp -- screen 10, the town's military: the army panels, the
// box area or the map, and the settlement arrows.
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_hotspots.h"
#include "strategy/screens/rm_military.h"

// Drives the military screen, whose layout, input and drawing all depend on gMilitaryMapOpen:
// above zero the map shares the screen with a narrow army panel, otherwise the army panel is wide
// and the box area lies below it. The selection and mode are reset on entry, while the map's state
// is left alone there.
uint8_t gMilitaryMode = 0;
void* gMilitarySelected = nullptr;
army* gMilitaryMissionArmy = nullptr;
uint8_t gMilitaryAgentTab = AGENT_TAB_NONE;
uint8_t gMilitaryOrderGiven = 0;
int8_t gMilitaryMapOpen = 0;

void rmScreen_TmilitarLayout() {
    // Panels not marked shown are passed over, so the flags rmScreen_TmilitarEnter sets must be in
    // place before this can create them.
    if (gPanels[PANEL_ARMY].shown) {
        // With the map open the army panel stops at 0.39 and the map begins at 0.4125; closed, it
        // reaches 0.92.
        if (gMilitaryMapOpen > 0) rmScreen_CreatePanel(PANEL_ARMY, 0.065f, 0.13333334f, 0.39f, 0.7f);
        else rmScreen_CreatePanel(PANEL_ARMY, 0.065f, 0.13333334f, 0.92f, 0.59833336f);
    }
    if (gPanels[PANEL_BOX_AREA].shown && gMilitaryMapOpen <= 0)
        rmScreen_CreatePanel(PANEL_BOX_AREA, 0.07125f, 0.6f, 0.94f, 0.84666667f);
    if (gMilitaryMapOpen > 0) {
        rmScreen_CreatePanel(PANEL_MAP, 0.4125f, 0.15333334f, 0.91375f, 0.66833335f);
        gMapInputSurface = gPanels[PANEL_MAP].index;
    }
    rmScreen_LowerRightLayout();
}

void rmScreen_TmilitarDirty() {
    rmScreen_CheckPanel(PANEL_ARMY);
    rmScreen_CheckPanel(PANEL_BOX_AREA);
    if (gMilitaryMapOpen > 0) rmScreen_CheckPanel(PANEL_MAP);
}

void rmScreen_TmilitarEnter() {
    rmScreen_ResetMapPanelSize();
    for (int p : {PANEL_INFO, PANEL_STATUS_BAR, PANEL_ARMY, PANEL_BOX_AREA, PANEL_LOWER_RIGHT}) gPanels[p].shown = 1;
    gMilitaryMode = 0;
    gMilitarySelected = nullptr;
}

void rmScreen_TmilitarInput() {
    // A tab's click closes the screen: what the player carries goes back
    // then, not when the wipe has run, so that no count in between lacks it.
    if (gTabs.wiping && (gMilitaryDrag.count > 0 || gMilitaryDrag.storeItem)) rmScreen_MilitaryCancelDrag();
    rmScreen_MouseUpdate();
    rmScreen_MilitaryClick();
    rmScreen_HotspotProcess();
    rmScreen_MilitaryUpdate();
    if (gMilitaryMapOpen > 0) mapView_CameraUpdate();
    rmScreen_LocationArrowsInput();
}

void rmScreen_TmilitarSetup() { rmScreen_MilitaryEnter(); }

void rmScreen_TmilitarDraw() {
    rmScreen_DrawBlock(PANEL_SCREEN);
    if (rmScreen_DrawBlock(PANEL_BOX_AREA)) rmScreen_MilitaryDrawControls(rmScreen_PanelSurface(PANEL_BOX_AREA));
    if (rmScreen_DrawBlock(PANEL_ARMY)) {
        surface_type* s = rmScreen_PanelSurface(PANEL_ARMY);
        rmScreen_MilitaryDraw(s);
        // Follows the panel's own drawing so that the hover marks end up on top of it.
        rmScreen_MilitaryDrawHover(s);
        rmScreen_HotspotDraw();
    }
    // Gets the flag's address, since the request may change it.
    rmScreen_OpenMapRequest(&gMilitaryMapOpen);
    rmScreen_LocationArrowsDraw();
}
