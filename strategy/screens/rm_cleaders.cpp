// rm_cleaders.cpp -- screen 3, the clan's leaders: its slots, the lists of
// the two views and the clicks.  The shown clan is the screen's own number
// (0 for the player's clan), never the location table's.
#include <cstdio>
#include <cstring>

#include "gfx2d/tooltip.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/sound/battle_sound.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_hotspots.h"
#include "strategy/screens/rm_keys.h"
#include "strategy/screens/rm_leaders.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_agents.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/spy.h"
#include "strategy/sim/text_db.h"

// Handles the input and state of the leaders screen and picks which of its two views is drawn. An
// input call settles the view, sets up that view's hover regions and rebuilds the leader and clan
// lists. Then a button acts, or the pointer goes to the details or the list handler. The results
// stay in gLeaders for the draw, which the redraw flag of PANEL_INFO asks for. Selection and
// paging are positions in gLeaders.list, not leader numbers, so a change of view or shown clan
// needs rmScreen_LeadersCollect before they are used again.
int16_t gLeadersShownClan = 0;
// At -1 the next details draw loads the portrait, whatever page is open.
int16_t gLeadersPortraitLoaded = -1;
int16_t gLeaderUpdateIndex = 0;
// The values go in by position and are repeated in rmScreen_LeadersReset, so a new or moved field
// has to be changed in both places.
rmLeaders_State gLeaders = {LEADERS_VIEW_DETAILS, {}, 0, 0, -1, 0, {}, 0, 0, -1, -1, {}};

namespace {

constexpr int kSelectSample = 6, kScrollSample = 5;
constexpr int kButtonTips[3] = {1000, 1001, 1002};
constexpr int kOwnClanTip = 906, kFirstRelationTip = 907;
constexpr int kDismissQuestion = 1019;
constexpr float kNoRelationMarker = -3.0f;
// Previous and next serve both views with different rectangles. The drawing code passes these same
// regions as plain numbers, so renumbering them means changing it too.
enum : int16_t { kView = 1, kGoTo = 2, kDismiss = 3, kPrevious = 5, kNext = 6, kGridUp = 7, kGridDown = 8 };

int Me() { return gStrat.currentClan; }
bool OwnClanShown() { return rmScreen_LeadersShownClan() == Me(); }
// A position in gLeaders.list, or -1 for nobody. It carries over between the views because the
// list of the player's own clan and the details list pass the same filter.
int16_t& Selected() { return gScreenLink.selectedLeader; }

void Redraw() { gPanels[PANEL_INFO].redraw = 1; }

// A leader belongs to the clan that holds his home, so one without a home is never listed. The
// details view ignores the shown clan and takes the player's leaders. The list view takes the
// shown clan's, and for a foreign clan just those whose home has a spy of the player's.
bool Listed(const leaders_type& l, int clan, bool details) {
    if (!l.home) return false;
    if (gShowAll) return true;
    if (details) return l.home->clan == Me();
    if (l.home->clan != clan) return false;
    return clan == Me() || clan_HasSpyAt(Me(), l.home);
}

// Checks the stored position against the current count, so an old selection gives null instead of
// reading past the list.
const leaders_type* SelectedLeader() {
    const int16_t s = Selected();
    if (s < 0 || s >= gLeaders.count) return nullptr;
    return leader_Get(gLeaders.list[s]);
}

// The view is set before collecting because the collect chooses its filter by it. A negative index
// opens the first page, and one past the end is put back to 0 by the collect.
void ShowDetails(int index) {
    gLeaders.view = LEADERS_VIEW_DETAILS;
    gLeaders.detailsIndex = int16_t(index < 0 ? 0 : index);
    rmScreen_LeadersCollect();
    Redraw();
}

// Does no range check of its own: the callers test the ends first, or DetailsInput mends the index
// afterwards.
void StepDetails(int by) {
    bsnd_Play(kScrollSample, 1, 1.0f);
    gLeaders.detailsIndex = int16_t(gLeaders.detailsIndex + by);
    Redraw();
}

// Stops at 0 here, while the lower end of the list or grid is for the caller to test.
void Scroll(int16_t& value, int by) {
    value = int16_t(value + by);
    if (value < 0) value = 0;
    bsnd_Play(kScrollSample, 1, 1.0f);
    Redraw();
}

// Takes a leader number, not a list position. The number itself travels in the pointer argument to
// leader_OnDismissAnswer, so nothing has to be kept alive until the answer comes.
void AskDismiss(int leader) {
    const leaders_type* l = leader_Get(leader);
    if (!l) return;
    char text[256];
    std::snprintf(text, sizeof text, "%s\t%s %s?", textDb_Text(kDismissQuestion), textDb_Text(l->forename),
                  textDb_Text(l->surname));
    event_Post(text, 0, 0, 2, leader_OnDismissAnswer, reinterpret_cast<void*>(intptr_t(leader)), 0);
}

void DetailsInput(bool over, bool pulse) {
    const int count = gLeaders.count;
    // A reference, so that the tests below see each step already made. Arrow, wheel and key can
    // all step in one call.
    int16_t& i = gLeaders.detailsIndex;
    if (over && pulse && gPanelMouse.hover[kPrevious] && i > 0) StepDetails(-1);
    else if (over && pulse && gPanelMouse.hover[kNext] && i < count - 1) StepDetails(1);
    const int wheel = over ? mouseState.dz : 0;
    if (wheel > 0 && i > 0) StepDetails(-1);
    else if (wheel < 0 && i < count - 1) StepDetails(1);
    if (keyState[KEY_LEFT] & 0x80) {
        if (i > 0) StepDetails(-1);
    } else if (keyState[KEY_RIGHT] & 0x80) {
        // Unlike the other steps this one has no test for the end. With five leaders and index 4
        // it gives 5, which the check below turns into 0, so the right key wraps round while the
        // left key stops at the first page.
        StepDetails(1);
    }
    if (i >= count || i < 0) i = 0;
    // The page shown is also the selected leader, which is what the go-to and dismiss buttons act
    // on.
    Selected() = count > 0 ? i : int16_t(-1);
}

void ListInput(bool over, bool press, bool pulse) {
    const int x = gPanelMouse.x, y = gPanelMouse.y;
    const int16_t hoveredBefore = gLeaders.hoveredRow;
    int row = (y - 67) / 20;
    // The test on y is needed because the division rounds towards zero: y = 50 gives -17 / 20 = 0
    // and would pass for the first row. A pointer at y = 130 gives 63 / 20, row 3.
    gLeaders.hoveredRow = int16_t(over && y >= 67 && row >= 0 && row < LEADERS_ROWS ? row : -1);
    if (OwnClanShown() && press && gLeaders.hoveredRow >= 0 && gLeaders.scroll + gLeaders.hoveredRow < gLeaders.count) {
        const int16_t index = int16_t(gLeaders.scroll + gLeaders.hoveredRow);
        // A double click opens the sheet just for the row already selected. The return keeps the
        // rest of the list handling from running after the view has changed.
        if (gPanelMouse.doubleClick && index == Selected()) {
            ShowDetails(index);
            return;
        }
        Selected() = index;
        bsnd_Play(kSelectSample, 1, 1.0f);
        Redraw();
    }
    if (hoveredBefore != gLeaders.hoveredRow) Redraw();

    const int wheel = over ? mouseState.dz : 0;
    const int count = gLeaders.count, clans = gLeaders.clanCount;
    // The wheel moves whichever part the pointer is on: the list above 360, the grid below 370,
    // and neither in the strip between.
    if ((wheel > 0 && y < 360) || (pulse && gPanelMouse.hover[kPrevious])) {
        if (gLeaders.scroll > 0) Scroll(gLeaders.scroll, -1);
    } else if ((wheel < 0 && y < 360) || (pulse && gPanelMouse.hover[kNext])) {
        if (gLeaders.scroll + LEADERS_ROWS < count) Scroll(gLeaders.scroll, 1);
    }
    if ((wheel > 0 && y > 370) || (pulse && gPanelMouse.hover[kGridUp])) {
        if (gLeaders.gridScroll > 0) Scroll(gLeaders.gridScroll, -1);
    } else if ((wheel < 0 && y > 370) || (pulse && gPanelMouse.hover[kGridDown])) {
        // With 18 clans 18 / 4 is 4, so the grid can go from 0 to 1, and rows 1 to 4 then show the
        // last two clans.
        if (gLeaders.gridScroll + 4 <= clans / 4) Scroll(gLeaders.gridScroll, 1);
    }
    // A list that has become shorter goes back to its top instead of showing a window past its
    // end.
    if (gLeaders.scroll > 0 && gLeaders.scroll > count - LEADERS_ROWS) gLeaders.scroll = 0;

    gLeaders.hoveredCell = -1;
    if (over && y > 369 && x < 645 && x >= 13) {
        // The inverse of the layout in Grid. With the grid scrolled by one, x = 200 and y = 395
        // give column 1 and row 1 + 1, so cell 9.
        const int cell = (x - 13) / 160 + ((y - 370) / 20 + gLeaders.gridScroll) * 4;
        if (cell >= 0 && cell < clans) {
            gLeaders.hoveredCell = int16_t(cell);
            const int clan = gLeaders.clans[cell];
            draw2d_SetTooltip(textDb_Text(clan == Me() ? kOwnClanTip
                                                       : kFirstRelationTip + clan_RelationLevelBetween(Me(), clan)));
            // This tests the held button, not its edge. Comparing with the shown clan keeps a held
            // button from collecting again on each call.
            if (mouseState.leftHeld && rmScreen_LeadersShownClan() != clan) {
                // The player's own clan is stored as 0, and the list starts at its top because the
                // new clan may have fewer leaders.
                gLeadersShownClan = int16_t(clan == Me() ? 0 : clan);
                gLeaders.scroll = 0;
                rmScreen_LeadersCollect();
                Redraw();
            }
        }
    }
}

// The details sheet has nobody to show while the player's clan has no
// leaders (campaign two's clans start without): the list takes its place,
// with the clan, its "no leaders" line and the grid of clans to look at.
void KeepAViewWithSomethingToShow() {
    if (gLeaders.view != LEADERS_VIEW_DETAILS) return;
    // The count may still come from the other view's filter, so it is taken afresh before it
    // decides anything.
    rmScreen_LeadersCollect();
    if (gLeaders.count > 0) return;
    gLeaders.view = LEADERS_VIEW_LIST;
    rmScreen_LeadersCollect();
    Redraw();
}

}  // namespace

// Zero is resolved at the time of the call, so the screen follows a change of the current clan.
int rmScreen_LeadersShownClan() { return gLeadersShownClan > 0 ? gLeadersShownClan : Me(); }

// This order is shared by the icon columns of the list and the rows of the details sheet, whose
// text numbers are computed from it. Moving a stat here would put it under another's label.
float rmScreen_LeaderStat(const leaders_type& l, int stat) {
    switch (stat) {
    case 0: return l.leadership;
    case 1: return l.combat;
    case 2: return l.brawn;
    case 3: return l.brain;
    case 4: return l.stealth;
    case 5: return l.diplomacy;
    case 6: return l.loyalty;
    case 7: return l.fame;
    case 8: return l.morale;
    default: return 0.0f;
    }
}

// Rebuilds both lists from the simulation. It is called again by the draws, so it must stay free
// of side effects beyond gLeaders. The selection is left alone, and the paging index is mended in
// the details view alone.
void rmScreen_LeadersCollect() {
    const bool details = gLeaders.view == LEADERS_VIEW_DETAILS;
    const int clan = rmScreen_LeadersShownClan();
    gLeaders.count = 0;
    if (gLeaderArray)
        for (int n = 0; n < LEADER_COUNT; ++n)
            if (Listed(gLeaderArray->leaders[n], clan, details)) gLeaders.list[gLeaders.count++] = int16_t(n);
    if (details && (gLeaders.detailsIndex >= gLeaders.count || gLeaders.detailsIndex < 0)) gLeaders.detailsIndex = 0;

    gLeaders.clanCount = 0;
    const int me = Me();
    const clan_record* own = clan_Get(me);
    for (int c = clan_CampaignFirst(); c <= clan_CampaignLast(); ++c) {
        // The clan array is fixed in size, so clans beyond its capacity are left out.
        if (gLeaders.clanCount >= int16_t(sizeof gLeaders.clans / sizeof gLeaders.clans[0])) break;
        // Clan numbers start at 1 and the relation array at 0. A clan with this marker is left out
        // even when gShowAll is set.
        if (own && own->relation[c - 1] == kNoRelationMarker) continue;
        if (c == me || clan_RelationLevelBetween(me, c) != 0 || gShowAll) gLeaders.clans[gLeaders.clanCount++] = int16_t(c);
    }
}

void rmScreen_LeadersClick() {
    // Comes first because the view decides which regions are set up below.
    KeepAViewWithSomethingToShow();
    rmScreen_HoverRegion(kView, 568, 4, 601, 37);
    rmScreen_HoverRegion(kGoTo, 607, 4, 640, 37);
    rmScreen_HoverRegion(kDismiss, 646, 4, 679, 37);
    const bool details = gLeaders.view == LEADERS_VIEW_DETAILS;
    if (details) {
        rmScreen_HoverRegion(kPrevious, 613, 441, 638, 456);
        rmScreen_HoverRegion(kNext, 643, 441, 668, 456);
    } else {
        rmScreen_HoverRegion(kPrevious, 660, 183, 676, 208);
        rmScreen_HoverRegion(kNext, 660, 213, 676, 238);
        rmScreen_HoverRegion(kGridUp, 660, 383, 676, 408);
        rmScreen_HoverRegion(kGridDown, 660, 413, 676, 438);
    }
    const bool over = rmScreen_MouseOverPanel(PANEL_INFO);
    for (int b = 0; b < 3; ++b)
        if (over && gPanelMouse.hover[kView + b]) draw2d_SetTooltip(textDb_Text(kButtonTips[b]));
    rmScreen_LeadersCollect();

    uint8_t hover[4] = {};
    for (int b = 0; b < 3; ++b) hover[b] = uint8_t(over && gPanelMouse.hover[kView + b]);
    // The grid arrows are set up in the list view alone, so the details view must not read their
    // flags.
    hover[3] = uint8_t(over && (gPanelMouse.hover[kPrevious] || gPanelMouse.hover[kNext] ||
                                (!details && (gPanelMouse.hover[kGridUp] || gPanelMouse.hover[kGridDown]))));
    // A redraw is asked for when a flag changes, not for as long as the pointer rests on a button.
    if (std::memcmp(hover, gLeaders.regionHover, sizeof hover) != 0) Redraw();
    std::memcpy(gLeaders.regionHover, hover, sizeof hover);

    // The press drives the buttons and the choice of a row, the pulse the arrows that page and
    // scroll.
    const bool press = over && mouseState.leftHeld && gPanelMouse.pressEdge;
    const bool pulse = over && mouseState.leftHeld && gPanelMouse.pressPulse;
    if (press && gPanelMouse.hover[kView]) {
        if (details) {
            gLeaders.view = LEADERS_VIEW_LIST;
            rmScreen_LeadersCollect();
            Redraw();
        } else {
            ShowDetails(Selected());
        }
        // Leaves at once, since the local details flag still names the view that was just left.
        return;
    }
    if (press && gPanelMouse.hover[kGoTo] && OwnClanShown()) {
        if (const leaders_type* l = SelectedLeader(); l && l->home) {
            loc_MakeCurrent(l->home);
            gPendingScreen = SCREEN_TMILITAR;
            return;
        }
    }
    if (press && gPanelMouse.hover[kDismiss] && OwnClanShown() && SelectedLeader()) {
        // Using the selection as an index is sound here because SelectedLeader has just checked
        // its range.
        AskDismiss(gLeaders.list[Selected()]);
        return;
    }
    if (over && mouseState.rightHeld && gPanelMouse.pressEdge && gPanelMouse.hover[kGoTo] && !details &&
        OwnClanShown() && SelectedLeader()) {
        ShowDetails(Selected());
        return;
    }
    if (details) DetailsInput(over, pulse);
    else ListInput(over, press, pulse);
    if (gLeaders.hoveredCell != gLeaders.lastHoveredCell) Redraw();
    gLeaders.lastHoveredCell = gLeaders.hoveredCell;
}

// The details view's page hotspots.  Screen 3 takes the two page operations
// as its hotspot callbacks, but nothing registers the hotspots at first and
// its input reads no hotspots: the details are paged by their own arrows.
void rmScreen_LeadersPageHotspots() {
    rmScreen_HotspotClear();
    const int16_t surface = gPanels[PANEL_INFO].index;
    uint8_t* redraw = &gPanels[PANEL_INFO].redraw;
    // The limit is the whole leader table, not the collected count. An index past the count goes
    // back to 0 at the next collect in the details view.
    if (gLeaders.detailsIndex < LEADER_COUNT - 1)
        if (rmScreen_Hotspot* h = rmScreen_HotspotAdd(645, 433, int16_t(gRmScreen.firstBankBase + 12), surface, 1,
                                                     redraw, 0, nullptr))
            h->tooltipText = 832;
    if (gLeaders.detailsIndex > 0)
        if (rmScreen_Hotspot* h = rmScreen_HotspotAdd(615, 433, int16_t(gRmScreen.firstBankBase + 9), surface, 2,
                                                     redraw, 0, nullptr))
            h->tooltipText = 833;
}

// The hotspots are built again after the step, so that the one leading past an end disappears.
void rmScreen_LeadersPageNext() {
    if (gLeaders.detailsIndex < LEADER_COUNT - 1) ++gLeaders.detailsIndex;
    rmScreen_LeadersPageHotspots();
}

void rmScreen_LeadersPagePrev() {
    if (gLeaders.detailsIndex > 0) --gLeaders.detailsIndex;
    rmScreen_LeadersPageHotspots();
}

void rmScreen_LeadersReset() {
    gLeaders = {LEADERS_VIEW_DETAILS, {}, 0, 0, -1, 0, {}, 0, 0, -1, -1, {}};
    gLeadersShownClan = 0;
    gLeadersPortraitLoaded = -1;
}

// Goes back to the player's clan but keeps the view, the scroll positions and the page from the
// last visit. rmScreen_LeadersReset clears those as well.
void rmScreen_CleadersEnter() {
    gPanels[PANEL_INFO].shown = 1;
    gPanels[PANEL_STATUS_BAR].shown = 1;
    gLeadersShownClan = 0;
    gLeadersPortraitLoaded = -1;
    gLeaderUpdateIndex = 0;
    gLeaders.hoveredRow = gLeaders.hoveredCell = gLeaders.lastHoveredCell = -1;
}

void rmScreen_CleadersInput() {
    rmScreen_MouseUpdate();
    rmScreen_LeadersClick();
}

void rmScreen_CleadersSetup() {}

void rmScreen_CleadersDraw() {
    rmScreen_DrawBlock(PANEL_SCREEN);
    if (rmScreen_DrawBlock(PANEL_INFO)) {
        // Done here as well as in the input, so that the view is settled before one of the two
        // draws is chosen.
        KeepAViewWithSomethingToShow();
        if (gLeaders.view == LEADERS_VIEW_DETAILS) rmScreen_LeaderDetailsDraw();
        else rmScreen_LeadersListDraw();
    }
    rmScreen_LocationArrowsDraw();
}
