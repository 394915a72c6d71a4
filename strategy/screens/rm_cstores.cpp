// rm_cstores.cpp -- screen 5, the clan's stores table under its header.
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_hotspots.h"
#include "strategy/screens/rm_tables.h"

// Shows the stores table in the info panel and its header on a separate surface. Entering resets
// the scroll position, the setup then prepares the table, and each frame passes clicks to it
// before drawing.
int16_t gStoresScroll = 0;

// Made without testing a shown flag, as entering sets none for the header.
void rmScreen_CstoresLayout() { rmScreen_CreatePanel(PANEL_STORES_HEADER, 0.065f, 0.13333334f, 0.93f, 0.20166667f); }

void rmScreen_CstoresEnter() {
    gPanels[PANEL_INFO].shown = 1;
    gPanels[PANEL_STATUS_BAR].shown = 1;
    gStoresScroll = 0;
}

void rmScreen_CstoresInput() {
    rmScreen_MouseUpdate();
    rmScreen_HotspotProcess();
    rmScreen_StoresTableClick();
}

void rmScreen_CstoresSetup() { rmScreen_StoresTableEnter(); }

void rmScreen_CstoresDraw() {
    rmScreen_DrawBlock(PANEL_SCREEN);
    if (rmScreen_DrawBlock(PANEL_INFO)) {
        // The header goes with the table.
        rmScreen_RestorePanel(PANEL_STORES_HEADER);
        rmScreen_StoresTableDraw();
        rmScreen_HotspotDraw();
    }
}
