// rm_tnews.cpp -- screen 12, the town's news.
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_standins.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_hotspots.h"

int16_t gNewsScroll = 0;

void rmScreen_TnewsEnter() {
    for (int p : {PANEL_INFO, PANEL_STATUS_BAR, PANEL_LOWER_RIGHT}) gPanels[p].shown = 1;
    gNewsScroll = 0;
}

// The news panel's input comes with the panel; its mouse update and the
// arrows stand.
void rmScreen_TnewsInput() {
    rmScreen_MouseUpdate();
    rmScreen_LocationArrowsInput();
}

void rmScreen_TnewsDraw() {
    rmScreen_DrawBlock(PANEL_SCREEN);
    if (rmScreen_DrawBlock(PANEL_INFO)) rmScreen_HotspotDraw();
    rmScreen_LocationArrowsDraw();
}
