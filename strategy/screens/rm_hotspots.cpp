// rm_hotspots.cpp -- the screens' sprite buttons: registration, the frame's
// hit test, drawing, the per-screen callbacks, and the campaign map's row
// of display toggles.
#include "strategy/screens/rm_hotspots.h"
#include "strategy/screens/rm_leaders.h"
#include "strategy/screens/rm_military.h"

#include "gfx2d/blit.h"
#include "gfx2d/spritebank.h"
#include "gfx2d/surface.h"
#include "gfx2d/tooltip.h"
#include "kernel/numeric.h"
#include "platform/host/input.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/sim/text_db.h"

// Keeps the sprite buttons in one fixed table and what is to be painted in a second, so drawing
// needs no look at the mouse. A screen clears the table and adds its buttons, and each add also
// queues a draw entry, so a button can be painted before the first hit test. The hit test then
// updates the states, raises the owners' redraw flags, calls a slot of the callback table on a
// press and rebuilds the draw list in table order. The campaign map's toggles are ordinary buttons
// whose background picture mirrors a display switch.
rmScreen_Hotspot gHotspots[RM_MAX_HOTSPOTS];
int16_t gHotspotCount = 0;
rmScreen_HotspotDrawEntry gHotspotDrawList[RM_MAX_HOTSPOTS];
int16_t gHotspotDrawCount = 0;
int16_t gHotspotFrameBase = 0;
rmScreen_HotspotCallback gHotspotCallbacks[RM_HOTSPOT_CALLBACKS + 1] = {};

namespace {

const surface_type* SurfaceOf(int16_t index) {
    return index >= 0 && index < kMaxSurfaces ? &gSurfaces[index] : nullptr;
}

// Takes a snapshot: a later change to the hotspot is not painted until the next hit test rebuilds
// the list. Mode 0 resolves the picture here (frame 40 hovered gives 41), while mode 1 keeps the
// bare state and gets its base when drawn.
void AppendDrawEntry(const rmScreen_Hotspot& h) {
    if (gHotspotDrawCount >= RM_MAX_HOTSPOTS) return;
    const int16_t picture = h.mode == 1 ? h.state : num_Narrow<int16_t>(h.frame + h.state);
    gHotspotDrawList[gHotspotDrawCount++] = {h.x, h.y, picture, h.surface, h.backgroundFrame, h.mode, h.dx, h.dy};
}

void Raise(const rmScreen_Hotspot& h) {
    if (h.redraw) *h.redraw = 1;
}

}  // namespace

rmScreen_Hotspot* rmScreen_HotspotAddOffset(int16_t x, int16_t y, int16_t dx, int16_t dy, int16_t frame,
                                            int16_t surface, int16_t callback, uint8_t* redraw, uint8_t mode,
                                            const char* tooltip) {
    if (gHotspotCount >= RM_MAX_HOTSPOTS) return nullptr;
    rmScreen_Hotspot& h = gHotspots[gHotspotCount++];
    // The size is fixed from the frame as it is now. An unknown frame gives width and height 0,
    // and such a button can never be hit.
    const sprite_frame* f = draw2d_Frame(frame);
    h = {HOTSPOT_NORMAL, x, y, f ? f->width : int16_t(0), f ? f->height : int16_t(0), frame, surface, callback,
         0, redraw, mode, tooltip, dx, dy, 0};
    AppendDrawEntry(h);
    return &h;
}

rmScreen_Hotspot* rmScreen_HotspotAdd(int16_t x, int16_t y, int16_t frame, int16_t surface, int16_t callback,
                                      uint8_t* redraw, uint8_t mode, const char* tooltip) {
    return rmScreen_HotspotAddOffset(x, y, 0, 0, frame, surface, callback, redraw, mode, tooltip);
}

void rmScreen_HotspotClear() {
    gHotspotCount = 0;
    gHotspotDrawCount = 0;
}

void rmScreen_HotspotProcess() {
    gHotspotDrawCount = 0;
    for (int i = 0; i < gHotspotCount; ++i) {
        rmScreen_Hotspot& h = gHotspots[i];
        const surface_type* s = SurfaceOf(h.surface);
        // Button positions are relative to their surface, so the mouse is moved into the same
        // coordinates. A button at x 38 with width 33 accepts 38 to 69.
        const int32_t mx = mouseState.x - (s ? s->x : 0), my = mouseState.y - (s ? s->y : 0);
        // The right-most column is not the button's.
        const bool inside = s && mx >= h.x && mx < h.x + h.width - 1 && my >= h.y && my < h.y + h.height;
        if (!inside) {
            // The flag goes up only when the state changes, so a resting button causes no repaint.
            if (h.state != HOTSPOT_NORMAL) {
                h.state = HOTSPOT_NORMAL;
                Raise(h);
            }
            AppendDrawEntry(h);
            continue;
        }
        if (h.tooltipText && textDb_Count()) draw2d_SetTooltip(textDb_Text(h.tooltipText));
        else if (h.tooltip) draw2d_SetTooltip(h.tooltip);
        // Only the first frame of a mouse press counts. With the button still held later, the
        // state falls back to hovered, so the callback does not repeat and a press dragged in from
        // outside does not fire.
        const bool freshPress = mouseState.leftHeld && gRmScreen.leftHeldFrames == 0;
        if (!freshPress) {
            if (h.state != HOTSPOT_HOVERED) {
                h.state = HOTSPOT_HOVERED;
                Raise(h);
            }
            AppendDrawEntry(h);
            continue;
        }
        h.state = HOTSPOT_PRESSED;
        if (h.callback >= 1 && h.callback <= RM_HOTSPOT_CALLBACKS && gHotspotCallbacks[h.callback])
            gHotspotCallbacks[h.callback]();
        // Queued after the callback, so the entry carries whatever the callback changed in the
        // record.
        AppendDrawEntry(h);
        Raise(h);
    }
}

void rmScreen_HotspotDraw() {
    for (int i = 0; i < gHotspotDrawCount; ++i) {
        const rmScreen_HotspotDrawEntry& e = gHotspotDrawList[i];
        if (e.surface < 0 || e.surface >= kMaxSurfaces) continue;
        surface_type* s = &gSurfaces[e.surface];
        if (e.mode != 1) {
            draw2d_BlitSprite(s, e.x, e.y, e.picture);
            continue;
        }
        if (e.backgroundFrame != 0)
            draw2d_BlitSprite(s, num_Narrow<int16_t>(e.x - e.dx), num_Narrow<int16_t>(e.y - e.dy), e.backgroundFrame);
        // State 0 paints nothing over the background; 1 and 2 select the hover and pressed frames.
        if (e.picture != 0) draw2d_BlitSprite(s, e.x, e.y, num_Narrow<int16_t>(gHotspotFrameBase + e.picture));
    }
}

void rmScreen_NoHotspotCallback() {}

void rmScreen_HotspotSetScreenCallbacks() {
    // Filled first, so that no slot keeps the callback of the screen just left.
    for (int i = 1; i <= RM_HOTSPOT_CALLBACKS; ++i) gHotspotCallbacks[i] = rmScreen_NoHotspotCallback;
    if (gRmScreen.currentScreen == SCREEN_CMAP) {
        const rmScreen_HotspotCallback toggles[RM_HOTSPOT_CALLBACKS] = {
            mapView_ToggleTint, mapView_ToggleResources, mapView_ToggleNames,
            mapView_ToggleArmies, mapView_ToggleCaravans, mapView_ToggleSixth};
        for (int i = 0; i < RM_HOTSPOT_CALLBACKS; ++i) gHotspotCallbacks[i + 1] = toggles[i];
    }
    if (gRmScreen.currentScreen == SCREEN_CLEADERS) {
        gHotspotCallbacks[1] = rmScreen_LeadersPageNext;
        gHotspotCallbacks[2] = rmScreen_LeadersPagePrev;
    }
    if (gRmScreen.currentScreen == SCREEN_TMILITAR) {
        gHotspotCallbacks[1] = rmScreen_MilitaryPageNext;
        gHotspotCallbacks[2] = rmScreen_MilitaryPagePrev;
    }
}

// ---- the campaign map's toggle row ----

namespace {

// One order is shared by these texts, the callbacks, the switches and the sprite frames; a change
// to one must be made in all.
constexpr int kToggleTooltips[RM_HOTSPOT_CALLBACKS] = {865, 863, 864, 868, 870, 869};
constexpr int kArmiesToggle = 3;  // shows its picture while its switch is set

uint8_t ToggleSwitch(int k) {
    const uint8_t switches[RM_HOTSPOT_CALLBACKS] = {gMapView.relationTint, gMapView.resourceView, gMapView.names,
                                                    gMapView.armiesHidden, gMapView.caravans, gMapView.sixth};
    return switches[k];
}

int16_t ToggleBackground(int k) {
    const bool set = ToggleSwitch(k) != 0;
    // The armies switch means hidden, so its sense is reversed: its picture shows while set, the
    // others' while clear.
    const bool shown = k == kArmiesToggle ? set : !set;
    return shown ? num_Narrow<int16_t>(gRmScreen.firstBankBase + RM_TOGGLE_FIRST_FRAME + k) : int16_t(0);
}

}  // namespace

void rmScreen_CmapToggleHotspots() {
    rmScreen_HotspotClear();
    // One less than the hover frame because hovered is state 1: with a bank base of 0 this is 190,
    // giving 191 hovered and 192 pressed.
    gHotspotFrameBase = num_Narrow<int16_t>(gRmScreen.firstBankBase + RM_TOGGLE_HOVER_FRAME - 1);
    const int16_t bar = gPanels[PANEL_BUTTON_BAR].index;
    for (int k = 0; k < RM_HOTSPOT_CALLBACKS; ++k) {
        const int16_t frame = num_Narrow<int16_t>(gRmScreen.firstBankBase + RM_TOGGLE_FIRST_FRAME + k);
        rmScreen_Hotspot* h = rmScreen_HotspotAdd(num_Narrow<int16_t>(RM_TOGGLE_STRIDE * k), 0, frame, bar,
                                                  num_Narrow<int16_t>(k + 1), &gPanels[PANEL_BUTTON_BAR].redraw, 1,
                                                  nullptr);
        if (h) {
            h->tooltipText = num_Narrow<int16_t>(kToggleTooltips[k]);
            h->backgroundFrame = ToggleBackground(k);
            // The add has already queued its entry with background 0, so that copy, the last in
            // the list, is corrected too.
            gHotspotDrawList[gHotspotDrawCount - 1].backgroundFrame = h->backgroundFrame;
        }
    }
}

void rmScreen_CmapToggleSync() {
    // Takes the first hotspots to be the toggles in order, so it suits only a table filled by
    // rmScreen_CmapToggleHotspots. The draw list follows at the next hit test.
    for (int k = 0; k < RM_HOTSPOT_CALLBACKS && k < gHotspotCount; ++k) {
        rmScreen_Hotspot& h = gHotspots[k];
        const int16_t want = ToggleBackground(k);
        if (h.backgroundFrame == want) continue;
        h.backgroundFrame = want;
        if (h.redraw) *h.redraw = 1;
    }
}
