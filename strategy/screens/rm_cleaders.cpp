// rm_cleaders.cpp -- screen 3, the clan's leaders.
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_standins.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/sim/sim_state.h"
#include "strategy/screens/rm_hotspots.h"

int16_t gLeadersShownClan = 0;
int16_t gLeadersPortraitLoaded = -1;
int16_t gLeaderUpdateIndex = 0;

void rmScreen_CleadersEnter() {
    gPanels[PANEL_INFO].shown = 1;
    gPanels[PANEL_STATUS_BAR].shown = 1;
    gLeadersShownClan = int16_t(gStrat.currentClan - 1);
    gLeadersPortraitLoaded = -1;
    gLeaderUpdateIndex = 0;
}

// The leaders' clicks come with the leaders screen; its mouse update stands.
void rmScreen_CleadersInput() { rmScreen_MouseUpdate(); }

void rmScreen_CleadersSetup() {}

void rmScreen_CleadersDraw() {
    rmScreen_DrawBlock(PANEL_SCREEN);
    if (rmScreen_DrawBlock(PANEL_INFO)) rmScreen_HotspotDraw();
    rmScreen_LocationArrowsDraw();
}
