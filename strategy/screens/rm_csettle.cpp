// rm_csettle.cpp -- screen 2, the clan's settlements: the location table.
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_hotspots.h"
#include "strategy/screens/rm_tables.h"

// Shows a scrolling table of settlements in the info panel, with the hotspots drawn over it. The
// two scroll positions are globals that outlive the screen, so entering puts them back to the top
// before the setup prepares the table.
int16_t gTableScroll = 0;
int16_t gClanGridScroll = 0;

void rmScreen_CsettleEnter() {
    gPanels[PANEL_INFO].shown = 1;
    gPanels[PANEL_STATUS_BAR].shown = 1;
    gTableScroll = 0;
    gClanGridScroll = 0;
}

void rmScreen_CsettleInput() {
    rmScreen_MouseUpdate();
    rmScreen_HotspotProcess();
    rmScreen_LocationTableClick();
    rmScreen_LocationArrowsInput();
}

void rmScreen_CsettleSetup() { rmScreen_LocationTableEnter(); }

void rmScreen_CsettleDraw() {
    rmScreen_DrawBlock(PANEL_SCREEN);
    if (rmScreen_DrawBlock(PANEL_INFO)) {
        rmScreen_LocationTableDraw();
        rmScreen_HotspotDraw();
    }
    // Stands outside the info block, so it is called even when the table is not redrawn.
    rmScreen_LocationArrowsDraw();
}
