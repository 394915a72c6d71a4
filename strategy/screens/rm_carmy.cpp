// rm_carmy.cpp -- screen 4, the clan's armies.
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_standins.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_hotspots.h"

void rmScreen_CarmyEnter() {
    gPanels[PANEL_INFO].shown = 1;
    gPanels[PANEL_STATUS_BAR].shown = 1;
}

// The armies panel's clicks come with the panel; its mouse update stands.
void rmScreen_CarmyInput() {
    rmScreen_MouseUpdate();
    rmScreen_HotspotProcess();
}

// The armies panel's page buttons come with the panel.
void rmScreen_CarmySetup() {}

void rmScreen_CarmyDraw() {
    rmScreen_DrawBlock(PANEL_SCREEN);
    if (rmScreen_DrawBlock(PANEL_INFO)) rmScreen_HotspotDraw();
    rmScreen_LocationArrowsDraw();
}
