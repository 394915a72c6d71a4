// rm_location_arrows.cpp -- the previous and next settlement arrows of the
// town screens' lower-right panel: a walk round the location ring to the
// clan's next settlement, which re-enters the screen on it.
#include "gfx2d/background.h"
#include "gfx2d/blit.h"
#include "gfx2d/surface.h"
#include "gfx2d/tooltip.h"
#include "platform/host/input.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/sim_state.h"

namespace {

constexpr int16_t kPreviousRegion = 55, kNextRegion = 56;
constexpr int16_t kPreviousX = 70, kNextX = 105, kArrowY = 4, kArrowSize = 25;
// Frames counted from the first bank: previous hovered, plain, held; then next.
constexpr int32_t kPreviousHover = 16, kPreviousPlain = 17, kPreviousHeld = 18;
constexpr int32_t kNextHover = 19, kNextPlain = 20, kNextHeld = 21;

bool MouseOverPanel() { return rmScreen_MouseOverPanel(PANEL_LOWER_RIGHT); }

// The first location of the current clan going one way round from the
// current one; the current one itself when it is the clan's only one.
loc_eco* Walk(bool forwards) {
    loc_eco* start = gStrat.currentLocation;
    if (!start) return nullptr;
    loc_eco* l = start;
    do {
        l = forwards ? l->next : l->prev;
        if (!l) return nullptr;
        if (l->clan == gStrat.currentClan) return l;
    } while (l != start);
    return nullptr;
}

}  // namespace

void rmScreen_LocationArrowsDraw() {
    rmScreen_Panel& p = gPanels[PANEL_LOWER_RIGHT];
    if (!p.shown || p.index < 0 || (!gFullRedraw && !p.redraw)) return;
    p.redraw = 0;
    draw2d_RestoreBackground(p.index);
    int32_t previous = kPreviousPlain, next = kNextPlain;
    if (MouseOverPanel()) {
        const bool held = mouseState.leftHeld != 0;
        if (gPanelMouse.hover[kPreviousRegion]) previous = held ? kPreviousHeld : kPreviousHover;
        if (gPanelMouse.hover[kNextRegion]) next = held ? kNextHeld : kNextHover;
    }
    surface_type* s = &gSurfaces[p.index];
    draw2d_BlitSprite(s, kPreviousX, kArrowY, int16_t(gRmScreen.firstBankBase + previous));
    draw2d_BlitSprite(s, kNextX, kArrowY, int16_t(gRmScreen.firstBankBase + next));
    draw2d_MarkDirty(p.index);
}

void rmScreen_LocationArrowsInput() {
    rmScreen_HoverRegion(kPreviousRegion, kPreviousX, kArrowY, kPreviousX + kArrowSize, kArrowY + kArrowSize);
    rmScreen_HoverRegion(kNextRegion, kNextX, kArrowY, kNextX + kArrowSize, kArrowY + kArrowSize);
    // The regions are the lower-right panel's: over another panel the same
    // pixels belong to that panel, and neither tip nor click is the arrows'.
    if (MouseOverPanel()) {
        if (gPanelMouse.hover[kPreviousRegion]) draw2d_SetTooltip("Previous Settlement.");
        if (gPanelMouse.hover[kNextRegion]) draw2d_SetTooltip("Next Settlement.");
        const bool press = mouseState.leftHeld && gPanelMouse.pressPulse;
        const bool previous = press && gPanelMouse.hover[kPreviousRegion];
        const bool next = press && gPanelMouse.hover[kNextRegion];
        if (previous || next) {
            if (loc_eco* l = Walk(next)) {
                gFullRedraw = 1;
                gPendingScreen = gRmScreen.currentScreen;
                loc_MakeCurrent(l);
                mapView_CentreOnLocation(l);
            }
        }
    }
    if (gPanelMouse.changed) gPanels[PANEL_LOWER_RIGHT].redraw = 1;
}
