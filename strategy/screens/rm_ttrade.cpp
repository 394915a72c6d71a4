// rm_ttrade.cpp -- screen 11, the town's trade: the trade panel, the trade
// list or the map over it, and the settlement arrows.
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_standins.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_screens.h"

int16_t gTradePage = 1;
int16_t gTradeStage = 1;
int16_t gTradeListScroll = 0;
int16_t gGuardIndex = 0;
int8_t gTradeMapOpen = 0;

void rmScreen_TtradeLayout() {
    if (gTradeMapOpen > 0) {
        rmScreen_CreatePanel(PANEL_STORES_HEADER, 0.06875f, 0.59166664f, 0.6f, 0.8516667f);
        rmScreen_CreatePanel(PANEL_MAP, 0.06875f, 0.13833334f, 0.6f, 0.59166664f);
        gMapInputSurface = gPanels[PANEL_MAP].index;
    } else {
        rmScreen_CreatePanel(PANEL_STORES_HEADER, 0.06875f, 0.13833334f, 0.6f, 0.8516667f);
    }
    rmScreen_LowerRightLayout();
}

void rmScreen_TtradeDirty() { rmScreen_CheckPanel(PANEL_MAP); }

void rmScreen_TtradeEnter() {
    rmScreen_ResetMapPanelSize();
    gTradePage = 1;
    gTradeStage = 1;
    gTradeListScroll = 0;
    gCaravanScroll = 0;
    gGuardIndex = 0;
    gCaravanFilter = 0;
    for (int p : {PANEL_LOWER_RIGHT, PANEL_STATUS_BAR, PANEL_INFO}) gPanels[p].shown = 1;
}

// The trade panel's input comes with the panel; its mouse update and the
// arrows stand.
void rmScreen_TtradeInput() {
    rmScreen_MouseUpdate();
    rmScreen_LocationArrowsInput();
}

// The trade panel's first drawing comes with the panel.
void rmScreen_TtradeSetup() {}

void rmScreen_TtradeDraw() {
    rmScreen_DrawBlock(PANEL_SCREEN);
    if (rmScreen_DrawBlock(PANEL_INFO)) rmScreen_RestorePanel(PANEL_STORES_HEADER);
    rmScreen_OpenMapRequest(&gTradeMapOpen);
    rmScreen_LocationArrowsDraw();
}
