// rm_agent_panels.cpp -- the panels beside the map of the clan's caravans
// (screen 6) and messengers (screen 7): a count line, cards or entries, and
// the arrows that page through them.
#include <cstdio>

#include "gfx2d/blit.h"
#include "gfx2d/fd_text.h"
#include "gfx2d/font.h"
#include "gfx2d/colour.h"
#include "gfx2d/shapes.h"
#include "platform/host/input.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_building_panel.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_town_panels.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/messenger.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/spy.h"
#include "strategy/sim/text_db.h"

// Draws the info panel for caravans or messengers and handles the input of the messengers screen.
// Each input call rebuilds the messenger list from the current clan's linked list, asks for a
// redraw if it differs from the last one, then pages through it; the drawing just reads the list,
// its count and the first entry shown. The list holds pointers to records it does not own, so a
// record that goes away must be taken out through rmScreen_MessengersForgetRecord before the next
// draw.
CMessenger* gMessengerList[RM_MESSENGER_LIST_SIZE] = {};
int16_t gMessengerCount = 0;
int16_t gMessengerFirst = 0;

namespace {

constexpr int32_t kGoodsIcon = 2170;
constexpr int kShownMessengers = 3;
constexpr int16_t kArrowX = 226, kUpY = 280, kDownY = 310;
constexpr int16_t kUpRegion = 5, kDownRegion = 6;

const char* Text(int id) { return textDb_Text(id); }
// A missing location gives an empty name, so the %s formats below are not handed a null pointer.
const char* NameOf(const loc_eco* l) { return l ? l->name : ""; }

// Both panels page with the same pair of arrows: each drawn pressed while
// its region is held, with the hover look on top.
void DrawListArrows(surface_type* s, bool up, bool down) {
    // up and down say whether there is anything to page to; at an end of the list that arrow is
    // left out, wherever the mouse is.
    const int32_t base = gRmScreen.firstBankBase;
    const bool held = mouseState.leftHeld != 0;
    const uint8_t* hover = gPanelMouse.hover;
    if (up) {
        draw2d_BlitSprite(s, kArrowX, kUpY, int16_t(base + (hover[kUpRegion] && held ? 7 : 6)));
        if (hover[kUpRegion]) draw2d_BlitSprite(s, kArrowX, kUpY, int16_t(base + 5));
    }
    if (down) {
        draw2d_BlitSprite(s, kArrowX, kDownY, int16_t(base + (hover[kDownRegion] && held ? 4 : 3)));
        if (hover[kDownRegion]) draw2d_BlitSprite(s, kArrowX, kDownY, int16_t(base + 2));
    }
}

}  // namespace

int16_t rmScreen_CaravanGoodsSpacing(int32_t lines) {
    // One line gives 128, cut to 50; seven give 32; twelve give 19, raised to 23. The + 1 also
    // keeps a count of zero from dividing by zero.
    int32_t m = 256 / (lines + 1);
    if (m < 23) m = 23;
    if (m > 50) m = 50;
    return int16_t(m);
}

void rmScreen_CaravanCardDraw(const caravan* c, int16_t x, int16_t y) {
    surface_type* s = rmScreen_PanelSurface(PANEL_INFO);
    if (!s || !c) return;
    const bool goingHome = c->state == CARAVAN_RETURNING;
    draw2d_DrawText(s, x, y, Text(goingHome ? 1412 : 1413), 3, 2);
    char line[160];
    if (goingHome)
        snprintf(line, sizeof line, "%s to %s.", NameOf(c->destination), NameOf(c->home));
    else
        snprintf(line, sizeof line, "%s to %s.", NameOf(c->home), NameOf(c->destination));
    draw2d_DrawText(s, x, int16_t(y + 25), line, 1, 2);

    // Holds the indexes of the lines that still carry something, so emptied lines leave no gap in
    // the row while each amount stays paired with its goods.
    int shown[CARAVAN_LINES];
    int n = 0;
    const int lines = c->lineCount < CARAVAN_LINES ? c->lineCount : CARAVAN_LINES;
    for (int i = 0; i < lines; ++i)
        if (c->amounts[i] > 0) shown[n++] = i;
    const int32_t m = rmScreen_CaravanGoodsSpacing(n);
    // Starts the row half its items to the left of x: three goods at x 125 are spaced 50 apart and
    // stand at 75, 125 and 175. Twelve would start at -13, so the row is moved in to 5.
    int32_t x0 = x - m * (n / 2);
    if (x0 < 5) x0 = 5;
    for (int k = 0; k < n; ++k) {
        const int i = shown[k];
        draw2d_BlitSprite(s, int16_t(x0 + m * k - 6), int16_t(y + 47), int16_t(kGoodsIcon + c->goods[i]));
        draw2d_DrawNumber(s, int16_t(x0 + m * k + 6), int16_t(y + 62), c->amounts[i], 10, 0, 2);
    }
    if (c->daysLeft > 0) {
        snprintf(line, sizeof line, "%s %s.", rmScreen_DurationText(c->daysLeft), Text(32));
        draw2d_DrawText(s, x, int16_t(y + 78), line, 1, 2);
    }
    if (c->purse > 0) {
        snprintf(line, sizeof line, "%d %s.", int(c->purse), Text(1757));
        draw2d_DrawText(s, x, int16_t(y + 96), line, 1, 2);
    }
}

void rmScreen_CaravansPanelDraw() {
    surface_type* s = rmScreen_PanelSurface(PANEL_INFO);
    if (!s) return;
    static constexpr int16_t kOutlineX[3] = {139, 178, 217};
    static constexpr int16_t kTabX[3] = {140, 176, 217};
    if (rmScreen_MouseOverPanel(PANEL_INFO)) {
        const uint16_t colour = mouseState.leftHeld ? pix16_PackRgb(0, 0, 0) : pix16_PackRgb(31, 31, 31);
        for (int t = 0; t < 3; ++t)
            if (gPanelMouse.hover[t + 1]) draw2d_DrawRect(s, kOutlineX[t], 4, 34, 34, colour);
    }
    // A filter outside 0 to 2 marks no tab.
    if (gCaravanFilter >= 0 && gCaravanFilter < 3)
        draw2d_BlitSprite(s, kTabX[gCaravanFilter], 4, int16_t(gRmScreen.firstBankBase + 34 + gCaravanFilter));

    char line[96];
    if (gCaravanCount > 0)
        snprintf(line, sizeof line, "%d %s.", int(gCaravanCount), Text(gCaravanCount == 1 ? 1753 : 1754));
    else
        snprintf(line, sizeof line, "%s.", Text(1752));
    draw2d_DrawText(s, 130, 50, line, 4, 2);

    for (int k = 0; k < 2; ++k) {
        // The list index is checked against the count and the array's size, as the count could be
        // larger than what the array holds.
        const int i = gCaravanScroll + k;
        // An entry the simulation deleted since the list was built is null.
        if (i >= 0 && i < gCaravanCount && i < RM_CARAVAN_LIST_SIZE)
            rmScreen_CaravanCardDraw(gCaravanList[i], 125, int16_t(80 + 130 * k));
    }
    // The caravan under the cursor gets a third card, but just for the clan that owns its home or
    // has a spy there. Without a home it shows nothing.
    if (const caravan* hovered = gScreenLink.viewCaravan) {
        const loc_eco* home = hovered->home;
        const bool own = home && home->clan == gStrat.currentClan;
        if (own || (home && clan_HasSpyAt(gStrat.currentClan, home))) rmScreen_CaravanCardDraw(hovered, 125, 355);
    }
    DrawListArrows(s, gCaravanScroll > 0, gCaravanScroll + 2 < gCaravanCount);
}

void rmScreen_CollectMessengers() {
    int16_t count = 0;
    const int clan = gStrat.currentClan;
    // A clan without data falls through with a count of 0, which empties the list below.
    if (const CClanData* data = clan_Data(clan)) {
        // The list is walked no further than the clan could have sent: a
        // ring left by a fault would otherwise hold the frame for good.
        int walked = 0;
        for (CMessenger* m = data->messengers.head; m && walked < 4096; m = m->next, ++walked) {
            if (m->clan != clan) continue;
            // More than the panel can page through wait their turn.
            if (count >= RM_MESSENGER_LIST_SIZE) break;
            gMessengerList[count++] = m;
        }
    }
    // Clearing the tail leaves no pointer from an earlier, longer list behind the count.
    for (int i = count; i < RM_MESSENGER_LIST_SIZE; ++i) gMessengerList[i] = nullptr;
    gMessengerCount = count;
}

void rmScreen_MessengerTexts(const CMessenger* m, char* route, size_t routeSize, char* message, size_t messageSize) {
    // A messenger on its way back is recognised by its destination being its home; there is no
    // separate flag.
    if (m->destination == m->home)
        snprintf(route, routeSize, "Returning home to %s.", NameOf(m->home));
    else
        snprintf(route, routeSize, "Travelling from %s to %s.", NameOf(m->home), NameOf(m->destination));
    // The action is an offset into consecutive texts, so action 2 reads text 1278.
    const char* kind = Text(1276 + m->action);
    if (m->report)
        snprintf(message, messageSize, "%s:  %s.", kind, m->report);
    else
        snprintf(message, messageSize, "%s.", kind);
}

int32_t rmScreen_MessengerLineDraw(surface_type* s, const CMessenger* m, int16_t x, int16_t y) {
    if (!s || !m) return 0;
    char route[160], message[512];
    rmScreen_MessengerTexts(m, route, sizeof route, message, sizeof message);
    // The message starts 5 pixels below however many lines the route took: a route 30 high puts it
    // at y + 35. The result is the height of both with the gap.
    const int32_t h = fd_PrintWrapped(s, x, y, 200, 15, route, 1, 2);
    return h + 5 + fd_PrintWrapped(s, x, int16_t(y + h + 5), 200, 15, message, 1, 2);
}

void rmScreen_MessengersPanelDraw() {
    surface_type* s = rmScreen_PanelSurface(PANEL_INFO);
    if (!s) return;
    char line[48];
    snprintf(line, sizeof line, "%d Messengers.", int(gMessengerCount));
    draw2d_DrawText(s, 15, 5, line, 10, 0);
    for (int k = 0; k < kShownMessengers; ++k) {
        const int i = gMessengerFirst + k;
        // Entries stand at fixed heights 50, 140 and 230, whatever their texts need. A cleared
        // entry draws nothing and leaves its place blank.
        if (i >= 0 && i < gMessengerCount) rmScreen_MessengerLineDraw(s, gMessengerList[i], 125, int16_t(50 + 90 * k));
    }
    DrawListArrows(s, gMessengerFirst > 0, gMessengerFirst + kShownMessengers < gMessengerCount);
}

void rmScreen_MessengersForgetRecord(const void* record) {
    if (!record) return;
    // The slot is blanked, not closed up, so the count and the other positions stay valid until
    // the next collection rebuilds the list.
    for (CMessenger*& m : gMessengerList)
        if (m == record) m = nullptr;
}

void rmScreen_CmessageInput() {
    if (gMessageMapShown) mapView_CameraUpdate();
    // Messengers come home and set off while the screen shows: a changed
    // list redraws the panel.
    CMessenger* before[RM_MESSENGER_LIST_SIZE];
    // The old list must be copied before the collection, which overwrites the same array.
    const int16_t countBefore = gMessengerCount;
    for (int i = 0; i < RM_MESSENGER_LIST_SIZE; ++i) before[i] = gMessengerList[i];
    rmScreen_CollectMessengers();
    bool changed = countBefore != gMessengerCount;
    // Compares which records stand where, not their contents. A slot blanked since the last call
    // counts as a change once another record fills it.
    for (int i = 0; i < gMessengerCount && !changed; ++i) changed = before[i] != gMessengerList[i];
    if (changed) gPanels[PANEL_INFO].redraw = 1;
    rmScreen_MouseUpdate();
    rmScreen_PanelRegion(PANEL_INFO, kUpRegion, kArrowX, kUpY, 242, 305);
    rmScreen_PanelRegion(PANEL_INFO, kDownRegion, kArrowX, kDownY, 242, 335);
    if (rmScreen_PanelSurface(PANEL_INFO)) {
        const bool canDown = gMessengerFirst + kShownMessengers < gMessengerCount;
        const bool canUp = gMessengerFirst > 0;
        int step = 0;
        // The wheel goes before a click, and one call moves at most one entry. Each step is tied
        // to canDown or canUp, so five messengers page no further down than a first entry of 2.
        if (mouseState.dz < 0 && canDown) step = 1;
        else if (mouseState.dz > 0 && canUp) step = -1;
        else if (mouseState.leftHeld && gPanelMouse.pressPulse) {
            if (gPanelMouse.hover[kDownRegion] && canDown) step = 1;
            else if (gPanelMouse.hover[kUpRegion] && canUp) step = -1;
        }
        if (step) {
            gMessengerFirst = int16_t(gMessengerFirst + step);
            gPanels[PANEL_INFO].redraw = 1;
        }
        if (gPanelMouse.changed) gPanels[PANEL_INFO].redraw = 1;
    }
    // A list that has shrunk to one panelful returns to its top, so that no entry stays scrolled
    // out of sight above.
    if (gMessengerCount <= kShownMessengers) gMessengerFirst = 0;
}
