// rm_frame.cpp -- one strategic frame: the screen change, the layout, the
// mouse, keys and input, the battle list, the calendar and the drawing, in
// their fixed order.
#include "strategy/screens/rm_frame.h"

#include <cstdio>
#include <cstring>

#include "gfx2d/background.h"
#include "gfx2d/cursor_item.h"
#include "gfx2d/surface.h"
#include "gfx2d/tooltip.h"
#include "platform/sound/battle_sound.h"
#include "strategy/screens/event_page.h"
#include "strategy/screens/map_input.h"
#include "platform/host/input.h"
#include "strategy/screens/calendar_draw.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/clan_agents.h"
#include "strategy/sim/rm_timestep.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/screens/rm_keys.h"
#include "strategy/screens/rm_hotspots.h"
#include "gfx2d/text_entry.h"

rmScreen_State gRmScreen;
uint8_t gPendingScreen = 0;
uint8_t gPagesShowing = 0;
uint8_t gPageHold = 0;
uint8_t gCalendarRunning = 0;

namespace {

constexpr float kDaySeconds = 86400.0f;
constexpr int32_t kPageSample = 7;
constexpr int kKeepMessageKind = 15;

const rmScreen_Row* CurrentRow() {
    const uint8_t s = gRmScreen.currentScreen;
    return s >= 1 && s <= RM_SCREEN_COUNT ? &gScreenTable[s] : nullptr;
}

bool PageMode() { return gPagesShowing || gPageHold; }

// What the calendar's corner of the status bar reads of the frame.
void FeedScreenLink() {
    gScreenLink.statusSurface = gPanels[PANEL_STATUS_BAR].index;
    gScreenLink.cursorSurface = gHoveredSurface;
    gScreenLink.cursorX = gPanelMouse.x;
    gScreenLink.mouseLeft = mouseState.leftHeld ? 1 : 0;
    gScreenLink.mouseRight = mouseState.rightHeld ? 1 : 0;
    gScreenLink.mouseLeftChanged = mouseState.leftChanged ? 1 : 0;
    // The view the simulation asks about: what the workforce screen's graph
    // area shows (0 the worked land, 1 the economy graph, 2 the map or the
    // goods grid); the first two are drawn from the location's forecast.
    gScreenLink.viewNumber = gWorkforceMapMode;
}

// The simulation's redraw requests, taken by the frame that draws the
// screen.  A new day, a change to the current location or a fresh forecast
// may change any figure a screen shows (stocks, people, the date's tables,
// armies on the map), so each redraws the whole screen; the graph area's
// own request follows the forecast it draws.
void TakeSimulationRedraws() {
    if (gScreenLink.redraw || gScreenLink.redrawLocationPanels || gScreenLink.redrawNewDay) gFullRedraw = 1;
    if (gScreenLink.redrawPanelGroup) gPanels[PANEL_GRAPH_AREA].redraw = 1;
    gScreenLink.redraw = gScreenLink.redrawLocationPanels = gScreenLink.redrawPanelGroup = 0;
    gScreenLink.redrawNewDay = 0;
}

void TabsInput() {
    const int tab = rmScreen_TabsUpdate();
    if (tab < 0) gRedrawFrame = 1;
    else if (tab >= 1 && tab <= 12) gPendingScreen = uint8_t(tab);
}

}  // namespace

int rmScreen_Frame() {
    gFullRedraw = gRmState.resumed;
    gRmState.resumed = 0;
    gSurfaceCount = 0;
    gRedrawFrame = 0;

    rmScreen_Switch();
    rmScreen_LayoutSurfaces();
    rmScreen_UpdateDirtyFlags();

    rmScreen_ReadMouse();
    draw2d_SurfaceAtPoint(mouseState.x, mouseState.y);
    const surface_type& under = gSurfaces[gHoveredSurface];
    gPanelMouse.x = int16_t(mouseState.x - under.x);
    gPanelMouse.y = int16_t(mouseState.y - under.y);
    FeedScreenLink();

    // The click that answered the last page is not the screens' too.
    const bool quiet = !gPagesShowing && !gScreenLink.fastMode && !gPageHold && !event_ClosingInputHeld();
    if (gTextEntryActive) {
        rmScreen_TextEntryKey();
        rmScreen_RenameStore();
    } else if (quiet) {
        rmScreen_GlobalKeys();
        rmScreen_DispatchKeys();
    }
    if (quiet) rmScreen_Input();
    // A tab's wipe, once begun, runs to its screen whatever else comes
    // (day run, a page): the calendar waits for that screen.
    else if (gTabs.wiping) TabsInput();

    if (gPageHold) event_Input();
    else gBattleList.Process();

    if (gCalendarRunning) rmScreen_AdvanceAndDraw();

    if (mouseState.leftHeld) {
        gScreenLink.fastMode = 0;
        ++gRmScreen.leftHeldFrames;
    } else {
        gRmScreen.leftHeldFrames = 0;
    }
    if (mouseState.rightHeld) ++gRmScreen.rightHeldFrames;
    else gRmScreen.rightHeldFrames = 0;
    rmScreen_KeysFrameEnd();
    return gRedrawFrame;
}

void rmScreen_Switch() {
    if (gPendingScreen) {
        if (gRmScreen.currentScreen == SCREEN_TMILITAR) {
            if (gPanels[PANEL_MAP].shown) rmScreen_MilitaryRestoreMission();
            rmScreen_MilitaryCancelDrag();
        }
        rmScreen_ResetPanels();
        gRmScreen.currentScreen = gPendingScreen;
        gRmScreen.setupPending = 1;
        rmScreen_HotspotClear();
        if (const rmScreen_Row* row = CurrentRow()) row->enter();
        rmScreen_TabsInit();
        gCalendarRunning = 1;
        rmScreen_LoadBackground(gRmScreen.currentScreen);
        rmScreen_LoadSpriteBanks(gRmScreen.currentScreen);
        gPendingScreen = 0;
        rm_ShowSystemCursor();
        bsnd_Play(kPageSample, 1, 1.0f);
        rm_ShowSystemCursor();
    }
    if (!gPanels[PANEL_EVENT_PAGE].shown && gEventQueue.count > 0) {
        gEventOpeningState = 2;
        gPanels[PANEL_EVENT_PAGE].shown = 1;
        gPanels[PANEL_EVENT_PAGE].redraw = 1;
        gPagesShowing = 1;
    }
}

void rmScreen_DispatchKeys() {
    if (const rmScreen_Row* row = CurrentRow()) row->keys();
    if (gRmScreen.currentScreen == SCREEN_TMILITAR && gPanels[PANEL_MAP].shown) rmScreen_MapKeys();
}

void rmScreen_Input() {
    if (const rmScreen_Row* row = CurrentRow()) row->input();
    if (gPanels[PANEL_MAP].shown || (gRmScreen.currentScreen == SCREEN_TWORKERS && gWorkforceMapMode == 2))
        mapView_MouseInput();
    TabsInput();
}

void rmScreen_AdvanceAndDraw() {
    if (PageMode()) {
        event_Input();
    } else {
        const float elapsed = gScreenLink.fastMode ? kDaySeconds : calendar_ElapsedSeconds();
        calendar_Advance(calendar_TakeFrameSeconds(elapsed));
        // A new campaign's first frame is a new day, however little time
        // it took; the advance itself cleared the flag.
        if (gStrat.firstDay) {
            gCalendar.newDay = 1;
            gStrat.firstDay = 0;
        }
        rm_TimeStep();
    }
    rmScreen_DrawBody();
}

void rmScreen_DrawBody() {
    draw2d_RestoreTooltipBackground();
    if (gCursorItem.frame != 0) draw2d_RestoreCursorItem();

    const rmScreen_Row* row = CurrentRow();
    if (row && !PageMode()) {
        TakeSimulationRedraws();
        row->draw();
        if (gFullRedraw) rmScreen_DrawTownTitle();
    }

    rmScreen_Panel& status = gPanels[PANEL_STATUS_BAR];
    status.redraw = 1;
    if (status.shown && status.index >= 0 && !PageMode()) {
        draw2d_RestoreBackground(status.index);
        status.redraw = 0;
        if (row) row->statusBar(gStrat.currentLocation, gStrat.currentClan);
        calendar_Draw();
        draw2d_MarkDirty(status.index);
    }

    rmScreen_Panel& page = gPanels[PANEL_EVENT_PAGE];
    if (page.shown && (gFullRedraw || page.redraw)) {
        page.redraw = 0;
        event_DrawFrame();
        draw2d_MarkDirty(page.index);
    }

    if (gCursorItem.frame > 0) draw2d_DrawCursorItem();
    draw2d_DrawTooltip();
}

int rmScreen_MessageChoiceChosen(int answer, void* data) {
    if (answer != kKeepMessageKind && data) *CMessenger_MessageKind(data) = answer;
    return 1;
}

int32_t rmScreen_TestPageChosen(int32_t answer, void*) {
    char text[32];
    snprintf(text, sizeof text, "Zone:%d", answer);
    event_Post(text, 0, 0, 3, nullptr, nullptr, 0);
    return 1;
}

void rmScreen_ResetFrame() {
    gRmScreen = {};
    gPendingScreen = gPagesShowing = gPageHold = gCalendarRunning = 0;
    memset(gPanels, 0, sizeof gPanels);
    for (rmScreen_Panel& p : gPanels) p.index = -1;
    gFullRedraw = 0;
    gMapInputSurface = -1;
    gPanelMouse = {};
    gPanelMouse.hoveredRegion = -1;
    gPanelMouse.lastPressRegion = gPanelMouse.secondLastPressRegion = -1;
}

surface_type* rmScreen_PanelSurface(int panel) {
    const int16_t i = gPanels[panel].index;
    return i >= 0 && i < gSurfaceCount ? &gSurfaces[i] : nullptr;
}

bool rmScreen_MouseOverPanel(int panel) {
    const int16_t i = gPanels[panel].index;
    return i >= 0 && gHoveredSurface == i;
}
