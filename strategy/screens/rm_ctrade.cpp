// rm_ctrade.cpp -- screen 6, the clan's caravans beside the map.
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_town_panels.h"
#include "strategy/sim/sim_state.h"

// Shows the caravans' panel beside a map. Entering raises the map flag that the layout tests
// before making the map's surface, and clears the filter and scroll left from an earlier visit.
uint8_t gTradeMapShown = 0;
int16_t gCaravanFilter = 0;
int16_t gCaravanScroll = 0;

void rmScreen_CtradeLayout() {
    if (gTradeMapShown) {
        rmScreen_CreatePanel(PANEL_MAP, 0.0675f, 0.135f, 0.60375f, 0.91f);
        gMapInputSurface = gPanels[PANEL_MAP].index;
    }
    rmScreen_LowerRightLayout();
}

void rmScreen_CtradeEnter() {
    rmScreen_ResetMapPanelSize();
    for (int p : {PANEL_STATUS_BAR, PANEL_INFO, PANEL_MAP}) gPanels[p].shown = 1;
    gTradeMapShown = 1;
    mapView_ColourTerritories(gStrat.currentClan);
    gCaravanFilter = 0;
    gCaravanScroll = 0;
}

void rmScreen_CtradeDraw() {
    // A full redraw draws the panel through this block; the next one ignores the full redraw, so
    // the panel is not drawn twice unless its own flag is raised too.
    if (rmScreen_DrawBlock(PANEL_SCREEN)) rmScreen_CaravansPanelDraw();
    // The panel beside the map draws on its own flag only.
    if (rmScreen_DrawBlock(PANEL_INFO, 1)) rmScreen_CaravansPanelDraw();
    rmScreen_MapBlock(PANEL_MAP);
    rmScreen_LocationArrowsDraw();
}
