// rm_tabs.cpp -- the tab bar in the screens' backgrounds: the hit test, the
// hover recolouring and the wipe in towards a clicked tab.
#include <cstring>

#include "gfx2d/shapes.h"
#include "gfx2d/surface.h"
#include "gfx2d/tooltip.h"
#include "kernel/numeric.h"
#include "platform/display/display.h"
#include "platform/host/input.h"
#include "platform/sound/battle_sound.h"
#include "strategy/screens/map_input.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_hotspots.h"
#include "strategy/screens/rm_town_panels.h"
#include "strategy/sim/text_db.h"

// Turns the mouse position into a hovered tab, repaints that tab in the hover colour and, once it
// is clicked, blacks the screen out towards it. gTabs carries the state from call to call.
// rmScreen_TabsUpdate returns 0 in ordinary hovering, -1 while the wipe runs and the tab's number
// on the call that ends it, so the caller must keep calling it until that number comes. While
// wiping is set, neither hover nor clicks are looked at.
rmScreen_TabState gTabs = {0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

namespace {

constexpr int32_t kButtonSample = 1;
constexpr float kWipeShare = 0.04f;  // of the distance to the tab's centre, a frame

surface_type* ScreenSurface() { return gScreenSurface >= 0 ? &gSurfaces[gScreenSurface] : nullptr; }

// Tabs count from 1, because 0 means no tab throughout; tab 1 stands at RM_TAB_LEFT itself.
int32_t TabLeft(int tab) { return RM_TAB_LEFT + RM_TAB_STRIDE * (tab - 1); }

void Recolour(int tab, uint16_t from, uint16_t to) {
    draw2d_RecolourRect(ScreenSurface(), TabLeft(tab), RM_TAB_TOP, RM_TAB_SIZE, RM_TAB_SIZE, from, to);
    draw2d_MarkDirty(gScreenSurface);
}

void ClearRows(surface_type* s, int32_t from, int32_t to) {  // from .. to - 1
    if (from < 0) from = 0;
    if (to > s->height) to = s->height;
    for (int32_t y = from; y < to; ++y) memset(s->pixels + y * s->pitch, 0, size_t(s->width) * 2);
}

// Unlike ClearRows, the last column is cleared too, which is why StartWipe begins the right edge
// at w - 1 but the bottom edge at h.
void ClearColumns(surface_type* s, int32_t from, int32_t to) {  // both ends included
    if (from < 0) from = 0;
    if (to >= s->width) to = s->width - 1;
    if (from > to) return;
    for (int32_t y = 0; y < s->height; ++y)
        memset(s->pixels + y * s->pitch + from * 2, 0, size_t(to - from + 1) * 2);
}

void StartWipe(int tab) {
    const surface_type* s = ScreenSurface();
    const int32_t w = s ? s->width : 800, h = s ? s->height : 600;
    const int32_t cx = TabLeft(tab) + RM_TAB_SIZE / 2, cy = RM_TAB_TOP + RM_TAB_SIZE / 2;
    // The tab number doubles as the flag that a wipe is running, and WipeStep hands it back at the
    // end.
    gTabs.wiping = num_Narrow<uint8_t>(tab);
    gTabs.top = 0;
    gTabs.bottom = float(h);
    gTabs.left = 0;
    gTabs.right = float(w - 1);
    // Each edge gets its own step, 0.04 of its distance to the tab's centre, so all four would
    // meet there after 25 steps however far off they start.
    gTabs.topStep = float(cy) * kWipeShare;
    gTabs.bottomStep = float(h - cy) * kWipeShare;
    gTabs.leftStep = float(cx) * kWipeShare;
    gTabs.rightStep = float(w - 1 - cx) * kWipeShare;
    gTabs.counter = RM_TAB_WIPE_FRAMES;
    // The calendar and the body drawing stop until the tab's screen comes.
    gCalendarRunning = 0;
}

int WipeStep() {
    if (surface_type* s = ScreenSurface(); s && s->pixels) {
        // The edges are kept as floats so that fractions of a pixel add up; only the strip between
        // an edge's old and new whole position is cleared, as everything outside it is black
        // already.
        const int32_t top = num_TruncToInt(gTabs.top), bottom = num_TruncToInt(gTabs.bottom);
        const int32_t left = num_TruncToInt(gTabs.left), right = num_TruncToInt(gTabs.right);
        gTabs.top += gTabs.topStep;
        gTabs.bottom -= gTabs.bottomStep;
        gTabs.left += gTabs.leftStep;
        gTabs.right -= gTabs.rightStep;
        ClearRows(s, top, num_TruncToInt(gTabs.top));
        ClearRows(s, num_TruncToInt(gTabs.bottom), bottom);
        ClearColumns(s, left, num_TruncToInt(gTabs.left));
        ClearColumns(s, num_TruncToInt(gTabs.right), right);
        draw2d_MarkDirty(gScreenSurface);
    }
    // The count runs down even without a surface to draw on, so the wipe still ends and the tab is
    // still reported.
    if (--gTabs.counter != 0) return -1;
    const int tab = gTabs.wiping;
    gTabs.wiping = 0;
    return tab;
}

}  // namespace

uint16_t rmScreen_TabColour(int tab) {
    if (tab <= 7) return gPixelFormat == 1 ? RM_TAB_CLAN_565 : RM_TAB_CLAN_555;
    return gPixelFormat == 1 ? RM_TAB_TOWN_565 : RM_TAB_TOWN_555;
}

uint16_t rmScreen_TabHoverColour() { return gPixelFormat == 1 ? RM_TAB_HOVER_565 : RM_TAB_HOVER_555; }

void rmScreen_TabsInit() {
    gTabs = {};
    gTabs.hovered = 0;
    // 255 is no tab's number, so the first update finds no earlier tab to paint back.
    gTabs.previous = 255;
    gTabs.wiping = 0;
}

int rmScreen_TabAt(int32_t x, int32_t y) {
    // Points left of the bar must go before the division: an offset of -1 would be truncated to 0
    // and taken for tab 1.
    if (x < RM_TAB_LEFT || y < RM_TAB_TOP || y > RM_TAB_TOP + RM_TAB_SIZE - 1) return 0;
    // In whole pixels: each tab is exactly its 33 columns, the gap's five
    // columns belong to none.
    const int32_t offset = x - RM_TAB_LEFT, tab = offset / RM_TAB_STRIDE + 1;
    if (tab > RM_TAB_COUNT || offset % RM_TAB_STRIDE >= RM_TAB_SIZE) return 0;
    return tab;
}

int rmScreen_TabsUpdate() {
    if (gMapZoomDrag.active) return 0;
    const surface_type* s = ScreenSurface();
    const int32_t x = mouseState.x - (s ? s->x : 0), y = mouseState.y - (s ? s->y : 0);
    if (gTabs.wiping) return WipeStep();

    gTabs.hovered = num_Narrow<uint8_t>(rmScreen_TabAt(x, y));
    const int hovered = gTabs.hovered;
    if (hovered) {
        if (textDb_Count()) draw2d_SetTooltip(textDb_Text(RM_TAB_TOOLTIP + hovered));
        // Recolouring replaces one exact colour by another, so entering and leaving a tab must use
        // the same pair in opposite order.
        if (hovered != gTabs.previous) Recolour(hovered, rmScreen_TabColour(hovered), rmScreen_TabHoverColour());
        if (mouseState.leftHeld) {
            draw2d_RestoreTooltipBackground();
            // The wipe's first step comes with the next call; this one still finishes the hover
            // change below and returns 0.
            StartWipe(hovered);
            bsnd_Play(kButtonSample, 1, 1.0f);
            gSpyMode = 0;
        }
    }
    if (hovered != gTabs.previous) {
        const int previous = gTabs.previous;
        if (previous >= 1 && previous <= RM_TAB_COUNT) {
            draw2d_RestoreTooltipBackground();
            Recolour(previous, rmScreen_TabHoverColour(), rmScreen_TabColour(previous));
        }
        gTabs.previous = gTabs.hovered;
    }
    return 0;
}
