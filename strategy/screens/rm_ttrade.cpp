// rm_ttrade.cpp -- screen 11, the town's trade: the trade panel, the caravan
// panel with the map over it while an order wants a destination, and the
// settlement arrows.
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_draw.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_trade.h"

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

void rmScreen_TtradeDirty() {
    rmScreen_CheckPanel(PANEL_MAP);
    rmScreen_CheckPanel(PANEL_STORES_HEADER);
}

void rmScreen_TtradeEnter() {
    rmScreen_ResetMapPanelSize();
    gTradePage = 1;
    gTradeStage = 1;
    gTradeListScroll = 0;
    gCaravanScroll = 0;
    gCaravanListScroll = 0;
    gGuardIndex = 0;
    gCaravanFilter = 0;
    // An order's map goes with the order.
    gTradeMapOpen = 0;
    gPanels[PANEL_MAP].shown = 0;
    for (int p : {PANEL_LOWER_RIGHT, PANEL_STATUS_BAR, PANEL_INFO}) gPanels[p].shown = 1;
}

// The first drawing builds the goods list that the input reads.  The
// wanted slots are gathered first, as the input does each frame, so that
// the first drawing shows what the location wants now.
void rmScreen_TtradeSetup() {
    rmScreen_WantedGoodsSlots();
    rmScreen_TradePanelDraw();
}

void rmScreen_TtradeDraw() {
    rmScreen_DrawBlock(PANEL_SCREEN);
    // The caravan panel has no shown flag of its own: it is drawn with the
    // trade panel, and its own flag asks for both.
    const bool caravans = gPanels[PANEL_STORES_HEADER].redraw != 0;
    gPanels[PANEL_STORES_HEADER].redraw = 0;
    const int info = rmScreen_DrawBlock(PANEL_INFO);
    if (info || caravans) {
        if (!info) rmScreen_RestorePanel(PANEL_INFO);
        rmScreen_RestorePanel(PANEL_STORES_HEADER);
        rmScreen_TradePanelDraw();
    }
    // The map opens in the caravan panel's place, without the military
    // screen's frame round it.
    if (gTradeMapOpen < 0) {
        gTradeMapOpen = int8_t(-gTradeMapOpen);
        rmScreen_ResetMapPanelSize();
        gPanels[PANEL_MAP].redraw = 1;
        gFullRedraw = 1;
    } else if (gTradeMapOpen > 0) {
        rmScreen_MapBlock(PANEL_MAP);
    }
    rmScreen_LocationArrowsDraw();
}
