// rm_carmy.cpp -- screen 4, the armies panel: the current location's
// armies in 13 rows, the details and troops of the selected one, and the
// way to its home's military screen.  The panel keeps ring indexes only and
// finds its armies on the ring each time, so an army the simulation deleted
// is never drawn.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gfx2d/blit.h"
#include "gfx2d/colour.h"
#include "gfx2d/font.h"
#include "gfx2d/shapes.h"
#include "gfx2d/tooltip.h"
#include "platform/host/input.h"
#include "platform/sound/battle_sound.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_hotspots.h"
#include "strategy/screens/rm_leaders.h"
#include "strategy/screens/rm_military.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/army.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"

// Lists the current location's armies, lets one be selected, and opens its home's military screen.
// The input pass registers the regions, works out the hovered row, and changes the selection or
// the scroll, asking for a redraw of PANEL_INFO when something visible changed; the draw pass then
// rebuilds everything from the ring. Scroll, hovered row and last hover flags live here, but the
// selection lives in gMilitary.selectedCount. Rows and details are drawn on PANEL_SCREEN while the
// mouse is read in PANEL_INFO's co-ordinates, so the same row has different numbers in the two
// passes.
rmArmies_State gArmies = {-1, 0, {}};

namespace {

constexpr int kSelectSample = 6, kScrollSample = 5;
constexpr int kRows = 13;
// Region ids, shared by the click pass that registers them and the draw pass that lights them.
enum : int16_t { kUp = 1, kDown = 2, kOpen = 3 };
// Ordered as Arrow indexes them: at rest, under the mouse, and pressed.
constexpr int kUpFrames[3] = {6, 5, 7}, kDownFrames[3] = {3, 2, 4};
constexpr int kTroopIcon = 28;

const char* Text(int id) { return textDb_Text(id); }
loc_eco* Here() { return gStrat.currentLocation; }
int Count() { return Here() ? Here()->armyCount : 0; }
// Keeps the text lookups inside their runs of words. The loyalty words start at 449 and the rank
// words at 452, so a loyalty of 1.2 left unclamped would give 449 + 3, the first rank word.
float Clamped(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }
// Also asks that the mouse be over the panel, so a flag left from an earlier frame lights nothing
// once the mouse has gone.
bool Hovered(int region) { return rmScreen_MouseOverPanel(PANEL_INFO) && gPanelMouse.hover[region]; }

// The precision stops the read at LOC_NAME_SIZE, so a name that fills its field with no terminator
// is still read within bounds. A null location gives an empty string.
void Name(char* out, size_t size, const loc_eco* l) { std::snprintf(out, size, "%.*s", LOC_NAME_SIZE, l ? l->name : ""); }

// The location it is bound for, else its home.
const loc_eco* BoundFor(const army* a) { return a->targetLocation ? a->targetLocation : a->home; }

// Makes the home current before asking for the military screen, which is to open on that location
// and not on the one shown here. An army without a home opens nothing.
void OpenHome(const army* a) {
    if (!a || !a->home) return;
    loc_MakeCurrent(a->home);
    gPendingScreen = SCREEN_TMILITAR;
}

void Arrow(surface_type* s, int x, int y, const int frames[3], int region) {
    int look = 0;
    if (Hovered(region)) look = mouseState.leftHeld ? 2 : 1;
    draw2d_BlitSprite(s, int16_t(x), int16_t(y), int16_t(gRmScreen.firstBankBase + frames[look]));
}

}  // namespace

// Walks the ring from its head, one step per index. The index is checked against armyCount first,
// since a ring has no end to stop at; null means no such army, and callers must expect it.
army* rmScreen_ArmyAt(int index) {
    loc_eco* l = Here();
    if (!l || index < 0 || index >= l->armyCount) return nullptr;
    army* a = l->armyRing;
    for (int n = 0; a && n < index; ++n) a = a->next;
    return a;
}

// Despite its name, selectedCount holds an index. One left over from a longer list or another
// location may be out of range, and that reads as -1, nothing selected, without being changed.
int rmScreen_ArmiesSelected() {
    const int selected = gMilitary.selectedCount;
    return selected >= 0 && selected < Count() ? selected : -1;
}

// Means weighted by men: 30 men of rank 0.5 and 10 of rank 0.9 give 0.6. A null or empty army
// gives 0 for both. The results are not clamped; callers do that before choosing words.
void rmScreen_ArmyLevels(const army* a, float* level, float* level2) {
    *level = *level2 = 0.0f;
    if (!a) return;
    float men = 0.0f;
    for (const army_TroopSlot& slot : a->slots) {
        if (slot.men <= 0) continue;
        men += float(slot.men);
        *level += slot.rank * float(slot.men);
        *level2 += slot.loyalty * float(slot.men);
    }
    if (men <= 0.0f) return;
    *level /= men;
    *level2 /= men;
}

// A share of the men, rounded down, plus the leader's worth: 57 men cost 17 in training and 11
// otherwise. The leader number counts from 1 with 0 for none, hence the test and the minus one
// before leader_Get.
int rmScreen_ArmyUpkeep(const army* a) {
    if (!a) return 0;
    const float share = a->order == ARMY_TRAINING ? 0.3f : 0.2f;
    int upkeep = int(std::trunc(share * float(army_CountTroops(a))));
    if (const leaders_type* l = a->leader > 0 ? leader_Get(a->leader - 1) : nullptr) upkeep += l->worth;
    return upkeep;
}

void rmScreen_ArmiesRowTexts(const army* a, rmScreen_ArmyRow* row) {
    *row = {};
    if (!a) return;
    // Each column's centre (the name's left edge) and the share of the row
    // it keeps to when the row is too full for every cell whole.
    static const rmScreen_RowColumn kColumns[RM_ARMY_ROW_CELLS] = {{67, 150}, {237, 40}, {292, 72}, {370, 76},
                                                                   {460, 80}, {540, 70}, {609, 64}, {687, 62}};
    // A cell stands clear of the next by more than a space between words
    // (6 pixels on, 8 dark columns as drawn; the gap here leaves 14), so
    // that the row reads as its columns; it may lean off its column's centre
    // by less than a letter's width (7 pixels), where its neighbour leaves
    // room on the other side, and still read as that column's.  The last
    // cell ends a few pixels inside the row outline's side, 719.
    static const rmScreen_RowShape kShape = {0, 12, 6, 717};
    float level = 0.0f, level2 = 0.0f;
    rmScreen_ArmyLevels(a, &level, &level2);
    // Every cell is first written whole here; rmScreen_FitRow then produces the texts and
    // positions that are really drawn.
    char whole[RM_ARMY_ROW_CELLS][RM_ROW_TEXT];
    army_DisplayName(a, 0, 0, whole[0], RM_ROW_TEXT);
    std::snprintf(whole[1], RM_ROW_TEXT, "%d", army_CountTroops(a));
    // Four words from 452, chosen by rounding down: a level of 0.6 gives 2.1 and so text 454, and
    // only levels from about 0.86 reach the last.
    std::snprintf(whole[2], RM_ROW_TEXT, "%s", Text(452 + int(std::trunc(3.5f * Clamped(level)))));
    if (const leaders_type* l = a->leader > 0 ? leader_Get(a->leader - 1) : nullptr) {
        const char* first = Text(l->forename);
        // Only the initial of the forename is shown, and an empty forename shows a question mark,
        // so no terminator is written into the middle of the cell.
        std::snprintf(whole[3], RM_ROW_TEXT, "%c. %s", first[0] ? first[0] : '?', Text(l->surname));
    } else {
        std::snprintf(whole[3], RM_ROW_TEXT, "%s", Text(1762));
    }
    if (a->home) Name(whole[4], RM_ROW_TEXT, a->home);
    else std::snprintf(whole[4], RM_ROW_TEXT, "%s", Text(717));
    std::snprintf(whole[5], RM_ROW_TEXT, "%s", Text(army_OrderStatusText(a->order)));
    std::snprintf(whole[6], RM_ROW_TEXT, "%s", Text(449 + int(std::trunc(2.5f * Clamped(level2)))));
    Name(whole[7], RM_ROW_TEXT, BoundFor(a));
    rmScreen_FitRow(kShape, kColumns, RM_ARMY_ROW_CELLS, whole, row->text, row->x);
}

void rmScreen_ArmiesPanelRow(int y, int index) {
    surface_type* s = rmScreen_PanelSurface(PANEL_SCREEN);
    const army* a = rmScreen_ArmyAt(index);
    if (!s || !a) return;
    rmScreen_ArmyRow row;
    rmScreen_ArmiesRowTexts(a, &row);
    // The first cell is placed by its left edge and the others by their centres, matching what the
    // fitted x means for each column.
    draw2d_DrawText(s, int16_t(row.x[0]), int16_t(y), row.text[0], 0, 0);
    for (int i = 1; i < RM_ARMY_ROW_CELLS; ++i) draw2d_DrawText(s, int16_t(row.x[i]), int16_t(y), row.text[i], 0, 2);
}

void rmScreen_ArmiesPanelDetails(int index) {
    surface_type* s = rmScreen_PanelSurface(PANEL_SCREEN);
    if (!s) return;
    char text[256], name[128];
    // The count line is drawn even when no army is selected; the details below it need one.
    const int count = Count();
    std::snprintf(text, sizeof text, "%d  %s", count, Text(count == 1 ? 706 : 707));
    draw2d_DrawText(s, 70, 82, text, 10, 0);
    const army* a = rmScreen_ArmyAt(index);
    if (!a) return;
    army_DisplayName(a, 1, 300, name, int(sizeof name));
    draw2d_DrawText(s, 68, 429, name, 1, 0);
    // The heading is built from pieces laid end to end, each starting where the measured width of
    // the last one stops. The font used to measure must be the one used to draw, or the pieces
    // would overlap or part.
    int x = 68 + draw2d_TextWidth(name, 1);
    std::snprintf(text, sizeof text, ".  %d %s, ", army_CountTroops(a), Text(708));
    draw2d_DrawText(s, int16_t(x), 429, text, 1, 0);
    x += draw2d_TextWidth(text, 1);
    if (const leaders_type* l = a->leader > 0 ? leader_Get(a->leader - 1) : nullptr) {
        const int32_t portrait = rmScreen_MilitaryPortraitFrame(a->leader - 1);
        // A negative frame means there is no portrait to draw; the leader's name is still written.
        if (portrait >= 0) draw2d_BlitSprite(s, 68, 450, int16_t(portrait));
        std::snprintf(text, sizeof text, "%s %s %s.", Text(709), Text(l->forename), Text(l->surname));
    } else {
        std::snprintf(text, sizeof text, "%s", Text(710));
    }
    draw2d_DrawText(s, int16_t(x), 429, text, 1, 0);
    x += draw2d_TextWidth(text, 1) + 10;
    std::snprintf(text, sizeof text, " %s%d %s.", Text(1760), rmScreen_ArmyUpkeep(a), Text(1761));
    draw2d_DrawText(s, int16_t(x), 429, text, 1, 0);

    float level = 0.0f, level2 = 0.0f;
    rmScreen_ArmyLevels(a, &level, &level2);
    char values[5][192];
    std::snprintf(values[0], sizeof values[0], "%s", Text(452 + int(std::trunc(3.5f * Clamped(level)))));
    if (a->home) Name(values[1], sizeof values[1], a->home);
    else std::snprintf(values[1], sizeof values[1], "%s", Text(713));
    std::snprintf(values[2], sizeof values[2], "%s", Text(449 + int(std::trunc(2.5f * Clamped(level2)))));
    Name(values[3], sizeof values[3], BoundFor(a));
    // The order's place is added only for orders above 1 that have one; otherwise the status word
    // stands alone.
    if (a->order > 1 && a->orderLocation) {
        Name(name, sizeof name, a->orderLocation);
        std::snprintf(values[4], sizeof values[4], "%s %s", Text(army_OrderStatusText(a->order)), name);
    } else {
        std::snprintf(values[4], sizeof values[4], "%s", Text(army_OrderStatusText(a->order)));
    }
    constexpr int kLabels[5] = {711, 712, 714, 715, 716};
    for (int row = 0; row < 5; ++row) {
        const int16_t y = int16_t(451 + 15 * row);
        draw2d_DrawText(s, 153, y, Text(kLabels[row]), 0, 0);
        draw2d_DrawText(s, 213, y, ":", 0, 0);
        draw2d_DrawText(s, 233, y, values[row], 0, 0);
    }
    // One font for all the counts, picked from the army's average level and not from each slot's
    // own rank.
    const int font = rmScreen_MilitaryLevelFont(level);
    // Counts only the slots drawn, so empty ones leave no gap: the icons stand 35 pixels apart,
    // and each count is centred 11 pixels in from its icon's left edge.
    int k = 0;
    for (const army_TroopSlot& slot : a->slots) {
        if (slot.men <= 0) continue;
        draw2d_BlitSprite(s, int16_t(354 + 35 * k), 451, int16_t(gRmScreen.secondBankBase + kTroopIcon + slot.troopType));
        std::snprintf(text, sizeof text, "%d", slot.men);
        draw2d_DrawText(s, int16_t(365 + 35 * k), 483, text, int16_t(font), 2);
        ++k;
    }
}

void rmScreen_ArmiesPanelDraw() {
    const int count = Count();
    // The list can shrink between frames. A scroll at or past its end would show no rows at all,
    // so it goes back to the top; one that still shows some row is kept.
    if (gArmies.scroll > 0 && gArmies.scroll >= count) gArmies.scroll = 0;
    const int selected = rmScreen_ArmiesSelected();
    for (int i = 0; i < kRows && gArmies.scroll + i < count; ++i)
        rmScreen_ArmiesPanelRow(153 + 20 * i, gArmies.scroll + i);
    if (surface_type* screen = rmScreen_PanelSurface(PANEL_SCREEN)) {
        if (gArmies.hoveredRow >= 0)
            draw2d_DrawRect(screen, 60, int16_t(150 + 20 * gArmies.hoveredRow), 660, 20, pix16_PackRgb(15, 15, 15));
        // The selection is an index into the whole list, so the scroll is taken off to find its
        // row; it gets no outline while scrolled out of sight. It is drawn after the hover
        // outline, so it wins where both fall on one row.
        const int row = selected - gArmies.scroll;
        if (selected >= 0 && row >= 0 && row < kRows)
            draw2d_DrawRect(screen, 60, int16_t(150 + 20 * row), 660, 20, pix16_PackRgb(30, 30, 30));
    }
    rmScreen_ArmiesPanelDetails(selected);
    surface_type* s = rmScreen_PanelSurface(PANEL_INFO);
    if (!s) return;
    // The arrows show under the same conditions that let the click pass scroll. With 20 armies the
    // down arrow goes at scroll 7, when rows 7 to 19 are in view.
    if (gArmies.scroll > 0) Arrow(s, 651, 185, kUpFrames, kUp);
    if (gArmies.scroll + kRows < count) Arrow(s, 651, 210, kDownFrames, kDown);
    if (Hovered(kOpen) && selected >= 0) draw2d_DrawRect(s, 649, 4, 34, 34, pix16_PackRgb(30, 30, 30));
}

// Takes the mouse for one frame. The regions are registered before the flags are read, so the
// tests below use this frame's hover.
void rmScreen_ArmiesPanelClick() {
    rmScreen_HoverRegion(kUp, 651, 185, 667, 210);
    rmScreen_HoverRegion(kDown, 651, 210, 667, 235);
    rmScreen_HoverRegion(kOpen, 649, 4, 683, 38);
    const int16_t hoveredBefore = gArmies.hoveredRow;
    if (!rmScreen_MouseOverPanel(PANEL_INFO)) {
        gArmies.hoveredRow = -1;
        // Redraws once, when the mouse leaves, to take the hover outline away; while it stays
        // outside nothing more is asked for.
        if (hoveredBefore != -1) gPanels[PANEL_INFO].redraw = 1;
        return;
    }
    uint8_t hover[3] = {gPanelMouse.hover[kUp], gPanelMouse.hover[kDown], gPanelMouse.hover[kOpen]};
    if (hover[2]) draw2d_SetTooltip(Text(1007));
    const int count = Count();
    const int x = gPanelMouse.x, y = gPanelMouse.y;
    // Row 0 starts at 70 here and at 150 on PANEL_SCREEN: y 115 gives row 2. Division rounds
    // toward zero, so y 60 would also give row 0, which is why y is tested against 70 as well.
    // Rows with no army count as no row.
    const int row = (y - 70) / 20;
    gArmies.hoveredRow =
        int16_t(y > 70 && row >= 0 && row < kRows && gArmies.scroll + row < count && x > 0 && x <= 660 ? row : -1);

    const bool press = mouseState.leftHeld && gPanelMouse.pressEdge;
    const bool pulse = mouseState.leftHeld && gPanelMouse.pressPulse;
    int changed = 0;
    if (press && gArmies.hoveredRow >= 0) {
        const int index = gArmies.scroll + gArmies.hoveredRow;
        // Clicking the army already selected plays the sound but asks for no redraw.
        if (index != rmScreen_ArmiesSelected()) changed = 1;
        gMilitary.selectedCount = int16_t(index);
        bsnd_Play(kSelectSample, 1, 1.0f);
        if (gPanelMouse.doubleClick) {
            bsnd_Play(kSelectSample, 1, 1.0f);
            OpenHome(rmScreen_ArmyAt(index));
        }
    } else if (press && hover[2] && rmScreen_ArmiesSelected() >= 0) {
        // The same way out as a double click, but for the selected army, which may be scrolled out
        // of view.
        bsnd_Play(kSelectSample, 1, 1.0f);
        OpenHome(rmScreen_ArmyAt(rmScreen_ArmiesSelected()));
    }
    // Only the sign counts, so a fast turn of the wheel still moves one row per frame. The wheel
    // works anywhere over the panel, while the arrows need the mouse on them and repeat with the
    // pulse.
    const int wheel = mouseState.dz;
    if ((wheel > 0 || (pulse && hover[0])) && gArmies.scroll > 0) {
        --gArmies.scroll;
        bsnd_Play(kScrollSample, 1, 1.0f);
        changed = 1;
    } else if ((wheel < 0 || (pulse && hover[1])) && gArmies.scroll + kRows < count) {
        ++gArmies.scroll;
        bsnd_Play(kScrollSample, 1, 1.0f);
        changed = 1;
    }
    if (hoveredBefore != gArmies.hoveredRow) changed = 1;
    // Compared with the last frame's flags before they are overwritten, so entering or leaving an
    // arrow or the button redraws once.
    if (std::memcmp(hover, gArmies.regionHover, sizeof hover) != 0) changed = 1;
    std::memcpy(gArmies.regionHover, hover, sizeof hover);
    if (changed) gPanels[PANEL_INFO].redraw = 1;
}

void rmScreen_ArmiesPageHotspots() {
    // The page buttons of this screen page nothing: none is registered.
    rmScreen_HotspotClear();
}

// Puts the list at the top with no row hovered. The selection is not held here and is left alone.
void rmScreen_ArmiesReset() { gArmies = {-1, 0, {}}; }

// Only the hovered row is cleared on entry; the scroll is kept from the last visit, and the draw
// pass corrects it if the list has become too short.
void rmScreen_CarmyEnter() {
    gPanels[PANEL_INFO].shown = 1;
    gPanels[PANEL_STATUS_BAR].shown = 1;
    gArmies.hoveredRow = -1;
}

// The order matters: the mouse is brought up to date first, since the click pass reads its
// position, press edge and pulse.
void rmScreen_CarmyInput() {
    rmScreen_MouseUpdate();
    rmScreen_HotspotProcess();
    rmScreen_ArmiesPanelClick();
}

void rmScreen_CarmySetup() { rmScreen_ArmiesPageHotspots(); }

// PANEL_SCREEN's block goes down first because the rows and details are drawn over it. They are
// drawn only when PANEL_INFO's block reports that it was drawn, which is why the input pass sets
// that panel's redraw flag for every change.
void rmScreen_CarmyDraw() {
    rmScreen_DrawBlock(PANEL_SCREEN);
    if (rmScreen_DrawBlock(PANEL_INFO)) {
        rmScreen_ArmiesPanelDraw();
        rmScreen_HotspotDraw();
    }
    rmScreen_LocationArrowsDraw();
}
