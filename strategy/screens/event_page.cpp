// event_page.cpp -- the page screen's frame: opening a page's banks over the
// dimmed screen, drawing it by category, the per-frame input and closing
// the page.
#include "strategy/screens/event_page.h"

#include <cstdio>

#include "gfx2d/blit.h"
#include "gfx2d/cursor_item.h"
#include "gfx2d/effects.h"
#include "gfx2d/fd_text.h"
#include "gfx2d/font.h"
#include "gfx2d/spritebank.h"
#include "kernel/numeric.h"
#include "platform/cdmusic/cd_music.h"
#include "platform/display/display.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_save.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"

event_ListState gEventPageList;
event_DealState gEventDeal;
uint8_t gEventOpeningState = 0;
int32_t gEventOptionWidths[EVENT_OPTION_ROWS_MAX];

namespace {

constexpr const char* kBankFolder = "hollo\\data\\graphics\\sprites\\event\\";
constexpr const char* kIconBank = "hollo\\data\\graphics\\sprites\\event\\evicons.bin";
constexpr int kDimPasses = 3;

// The close waits for the left button's release, then Escape's, before the
// next page takes input; a latch across frames does it, so that a frame
// never blocks on the mouse.
enum ReleaseWait : uint8_t { WAIT_NONE, WAIT_LEFT, WAIT_ESCAPE };
ReleaseWait sReleaseWait = WAIT_NONE;

const char* BackgroundBank(int32_t category) {
    static const char* const kBanks[EVENT_CATEGORY_COUNT] = {"evb_info.bin", "evb_mess.bin", "evb_comb.bin",
                                                             "evb_trad.bin", "evb_trad.bin", "evb_mess.bin",
                                                             "evb_comb.bin", "evb_poli.bin", "evb_cove.bin",
                                                             "evb_cove.bin"};
    return category >= 0 && category < EVENT_CATEGORY_COUNT ? kBanks[category] : "evb_info.bin";
}

void DrawStandardPage(surface_type* s, const event_type* page, int titleId) {
    draw2d_DrawText(s, 320, 30, textDb_Text(titleId), 12, 2);
    if (page->kind > 0) draw2d_DrawText(s, 320, 70, textDb_Text(1019 + page->kind), 14, 2);
    fd_PrintWrapped(s, 320, 120, 450, 30, page->text, 13, 2);
}

void DrawDebugPage(surface_type* s) {
    draw2d_DrawText(s, 50, 20, "Debug Information.", 13, 0);
    draw2d_DrawText(s, 50, 80, gPixelFormat ? "video_565 is TRUE" : "video_565 is FALSE", 13, 0);
    char line[48];
    snprintf(line, sizeof line, "CD Checksum: %u", gSndcd.DiscId());
    draw2d_DrawText(s, 50, 110, line, 13, 0);
}

}  // namespace

bool event_ClosingInputHeld() {
    if (sReleaseWait == WAIT_LEFT) {
        if (mouseState.leftHeld) return true;
        sReleaseWait = WAIT_ESCAPE;
    }
    if (sReleaseWait == WAIT_ESCAPE) {
        if (key_Held(keyState, KEY_ESCAPE)) return true;
        sReleaseWait = WAIT_NONE;
    }
    return false;
}

surface_type* event_PageSurface() {
    const int16_t i = gPanels[PANEL_EVENT_PAGE].index;
    return i >= 0 && i < kMaxSurfaces ? &gSurfaces[i] : nullptr;
}

void event_Next() {
    const event_type* closing = event_ShownPage();
    sReleaseWait = WAIT_LEFT;
    gFullRedraw = 1;
    gPanels[PANEL_EVENT_PAGE].redraw = 1;
    gEventPageList.offset = 0;
    for (int i = 0; i < gEventQueue.appendedFrames; ++i) draw2d_DropLastFrame();
    gEventQueue.appendedFrames = 0;
    gEventQueue.baseFrame = 0;
    // The next page's buttons declare their regions anew; flags of this
    // page's regions must not answer for it.
    for (int r = 0; r < EVENT_BUTTON_REGION + 10; ++r) gPanelMouse.hover[r] = 0;
    // Goods carried off a deal page belong to no deal any more.
    if (closing && closing->category == 3) {
        gCursorItem.frame = 0;
        gCursorItem.number = 0;
        gEventDeal.carried = -1;
        for (event_DealSlot& slot : gEventDeal.slots) slot = {EVENT_DEAL_EMPTY, 0};
    }
    ++gEventQueue.shown;
    if (gEventQueue.shown >= gEventQueue.count) {
        gEventQueue.count = 0;
        gEventQueue.shown = 0;
        gPanels[PANEL_EVENT_PAGE].shown = 0;
        gPagesShowing = 0;
    }
}

void event_LoadSprites(int32_t category) {
    gEventPageList.selection = -1;
    gEventQueue.baseFrame = num_Narrow<int16_t>(draw2d_FrameCount());
    if (category == 9) event_ReadSaveSlots();
    char path[96];
    snprintf(path, sizeof path, "%s%s", kBankFolder, BackgroundBank(category));
    int32_t frames = draw2d_AppendSpriteBank(path);
    frames += draw2d_AppendSpriteBank(kIconBank);
    gEventQueue.appendedFrames = num_Narrow<int16_t>(frames);
    if (category == 3) {
        for (event_DealSlot& slot : gEventDeal.slots) slot = {EVENT_DEAL_EMPTY, 0};
        gEventDeal.carried = -1;
        gEventDeal.total = 0;
    }
}

void event_DrawFrame() {
    const event_type* page = event_ShownPage();
    surface_type* s = event_PageSurface();
    if (!page || !s) return;
    if (gEventQueue.baseFrame == 0) {
        // The screen is dimmed behind the first page of a run only: it is
        // not drawn again while pages show, and dimmed anew for each page
        // it went black behind the second.
        const int16_t screen = gPanels[PANEL_SCREEN].index;
        if (screen >= 0 && gEventQueue.shown == 0)
            for (int pass = 0; pass < kDimPasses; ++pass) draw2d_DimAndPresent(&gSurfaces[screen]);
        event_LoadSprites(page->category);
        gPanels[PANEL_EVENT_PAGE].redraw = 1;
    }
    draw2d_BlitSpriteOpaque(s, 0, 0, gEventQueue.baseFrame);
    event_DrawPage();
}

void event_DrawPage() {
    const event_type* page = event_ShownPage();
    surface_type* s = event_PageSurface();
    if (!page || !s) return;
    switch (page->category) {
    case 0: DrawStandardPage(s, page, 1016); break;
    case 1: DrawStandardPage(s, page, 1010); break;
    case 2: DrawStandardPage(s, page, 1011); break;
    case 3: event_DrawTradeDealPage(page); break;
    case 4: draw2d_DrawText(s, 300, 200, page->text, 2, 2); break;
    case 5:
        if (page->kind < 0) event_DrawMessengerPage(page);
        else DrawStandardPage(s, page, 1015);
        break;
    case 7:
        if (page->kind < 0) event_DrawDiplomacyPage(page);
        else DrawStandardPage(s, page, 1015);
        break;
    case 8: DrawDebugPage(s); break;
    case 9: event_DrawOptionsPage(page); break;
    default: break;  // background and buttons only
    }
    event_DrawButtons(page);
    gPanels[PANEL_EVENT_PAGE].redraw = 0;
    if (gEventOpeningState > 0 && --gEventOpeningState == 0) mapView_ColourTerritories(gStrat.currentClan);
}

void event_Input() {
    event_type* page = event_ShownPage();
    if (!page) return;
    rmScreen_MouseUpdate();
    gFullRedraw = 1;
    if (event_ClosingInputHeld()) return;
    switch (page->category) {
    case 3: event_TradeDealInput(page); break;
    case 5: event_MessengerListInput(page); break;
    case 7: event_DiplomacyListInput(page); break;
    case 9: event_SaveSlotPage(page); break;
    default: event_DefaultInput(page); break;
    }
    if (gPanelMouse.changed) gPanels[PANEL_EVENT_PAGE].redraw = 1;
}

void event_DefaultInput(event_type* page) {
    const int clicked = event_ChoiceClicked(page);
    if (clicked) {
        if (page->callback) page->callback(clicked - 1, page->data);
        event_Next();
    } else if (key_Held(keyState, KEY_RETURN)) {
        if (page->callback) page->callback(0, page->data);
        event_Next();
    }
}

void event_ResetScreen() {
    gEventPageList = {};
    gEventPageList.selection = -1;
    gEventDeal = {};
    for (event_DealSlot& slot : gEventDeal.slots) slot = {EVENT_DEAL_EMPTY, 0};
    gEventDeal.carried = -1;
    gEventOpeningState = 0;
    // A game loaded from the load page starts here while the click on its
    // Load is still held: that click is the page's, not the loaded map's.
    sReleaseWait = WAIT_LEFT;
    event_ResetSaveSlotPage();
}
