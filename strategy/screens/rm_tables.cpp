// rm_tables.cpp -- csettle's table of one clan's locations, sorted by any of
// its ten columns, and the grid of known clans from which the clan is
// chosen; a row leads to the town screen or to the location on the map.
#include "strategy/screens/rm_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx2d/blit.h"
#include "gfx2d/font.h"
#include "gfx2d/colour.h"
#include "gfx2d/shapes.h"
#include "gfx2d/tooltip.h"
#include "platform/host/input.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_keys.h"
#include "strategy/screens/rm_map.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/army.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_agents.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/spy.h"
#include "strategy/sim/text_db.h"
#include "platform/sound/battle_sound.h"

// Shows one clan's locations as a sortable table above a grid of clans, and turns mouse input into
// sorting, selection, scrolling and jumps to other screens. The click and draw passes both begin
// by rebuilding gRows and gGridClans from the location ring and the clan relations, so a sort
// order or clan chosen in one pass takes effect at the next collection. The click pass leaves its
// results in the globals below, and the draw pass reads them back with the same row and cell
// arithmetic. gTableHoverRow counts from the top visible row, while gTableSelected and
// gClanGridHover count from the start of their lists.
int16_t gTableClan = 0;
int16_t gTableSortColumn = 0;
int16_t gTableHeaderColumn = -1;
int16_t gTableSortReversed = 0;
int16_t gTableHoverRow = -1;
int16_t gTableSelected = -1;
int16_t gClanGridHover = -1;

namespace {

// Eleven edges for ten columns, relative to kTableX: column i lies between kBounds[i] and
// kBounds[i + 1], so column 1 runs from x 95 to 163 on the panel.
constexpr int16_t kBounds[RM_TABLE_COLUMNS + 1] = {0, 83, 151, 204, 272, 340, 408, 476, 544, 612, 666};
constexpr int16_t kTableX = 12;
constexpr int kFirstHeader = 1822, kOneLocation = 718, kLocations = 719;
constexpr int kNoGarrison = 387, kFirstStrength = 388, kFirstStatus = 422, kFirstMorale = 442;
constexpr int kOwnClanTip = 906, kFirstRelationTip = 907, kOwnGoTo = 1005, kForeignGoTo = 1006;
constexpr int16_t kKindFrame = 2170;
constexpr int kSelectSample = 6, kScrollSample = 5;
// Indexes into gPanelMouse.hover. The click pass sets up the regions under these numbers and
// DrawArrow looks them up again, so both must use the same ones.
constexpr int16_t kTableUp = 1, kTableDown = 2, kGridUp = 3, kGridDown = 4, kGoTo = 5, kHeader = 10;
constexpr float kNoRelationMarker = -3.0f;
// The scroll arrows as on the leaders screen: plain, hovered, pressed.
constexpr int kUpFrames[3] = {6, 5, 7}, kDownFrames[3] = {3, 2, 4};

// Borrowed pointers into the location ring, valid only while the campaign's locations exist.
std::vector<loc_eco*> gRows;
std::vector<int32_t> gGridClans;
rmTable_List gRowList;

// Zero stands for the current clan, so an untouched table follows whichever clan is current.
int TableClan() { return gTableClan != 0 ? gTableClan : gStrat.currentClan; }

// Orders the larger value first, in qsort's sign convention: 5 against 3 gives -1.
template <class T>
int Descending(T a, T b) {
    return a > b ? -1 : (a < b ? 1 : 0);
}

// qsort passes the addresses of the elements, and the elements are themselves pointers, hence the
// double indirection.
int CompareAdapter(const void* a, const void* b) {
    return rmScreen_LocationCompare(*static_cast<loc_eco* const*>(a), *static_cast<loc_eco* const*>(b));
}

// The limits are exclusive, y 71 to 339. Stopping at x 649 keeps the scroll arrows, which start at
// x 661, out of the row hit test.
bool OverTable(int x, int y) { return y > 70 && y < 340 && x < 650; }
bool OverGrid(int x, int y) { return y > 370 && x < 650; }

int ColumnCentre(int i) { return kTableX + (kBounds[i] + kBounds[i + 1]) / 2; }

// Refuses rows whose location the current clan may not see. A row past the end of the list is
// accepted, so a caller must compare the index with the row count before using it on gRows.
bool RowMayBeHovered(int row) {
    const int index = gTableScroll + row;
    if (index < 0 || index >= int(gRows.size())) return true;
    return rmScreen_TableMaySee(gRows[size_t(index)]);
}

// Clamps only at zero; the callers test the upper limit before they step down.
void Step(int16_t& value, int by) {
    value = int16_t(std::max(0, value + by));
    bsnd_Play(kScrollSample, 1, 1.0f);
    gPanels[PANEL_INFO].redraw = 1;
}

// An own location becomes the current one and opens the town screen. A foreign one is only handed
// over as the viewed location on the campaign map, with its clan's territories coloured, and no
// call is made here to make it current.
void GoTo(loc_eco* l) {
    if (!l) return;
    if (l->clan == gStrat.currentClan) {
        loc_MakeCurrent(l);
        gPendingScreen = SCREEN_TMAIN;
        mapView_CentreOnLocation(gStrat.currentLocation);
    } else {
        mapView_ColourTerritories(l->clan);
        gPendingScreen = SCREEN_CMAP;
        gScreenLink.viewLocation = l;
        mapView_CentreOnLocation(l);
    }
}

// Leaves the text empty for columns 0 and 3, which the draw pass fills itself with the name and a
// sprite.
void CellText(char* out, size_t size, const loc_eco* l, int column) {
    out[0] = 0;
    switch (column) {
    case 1: {
        const int32_t s = rmScreen_GarrisonStrength(l);
        // Strength falls into four steps of 166 men, the last one open: 100 men give text 388, 400
        // men give 400 / 166 = 2 and text 390, and 498 or more give 391. Zero has a text of its
        // own.
        std::snprintf(out, size, "%s", textDb_Text(s == 0 ? kNoGarrison : kFirstStrength + std::min(s / 166, 3)));
        break;
    }
    case 2: std::snprintf(out, size, "%d", l->leaderCount); break;
    case 4: std::snprintf(out, size, "%d", l->armyCount); break;
    case 5: std::snprintf(out, size, "%s", textDb_Text(kFirstStatus + l->condition)); break;
    // The factor lies just under 6, so a morale of 1.0 truncates to 5 rather than starting a
    // seventh step; 0.5 gives 2.95 and so step 2.
    case 6: std::snprintf(out, size, "%s", textDb_Text(kFirstMorale + int(std::trunc(l->morale * 5.9f)))); break;
    case 7: std::snprintf(out, size, "%d", int(std::trunc(l->population))); break;
    case 8: std::snprintf(out, size, "\xA3%d", int(std::trunc(l->money))); break;
    // A rate reads as the town bar prints it, the sign after the number.
    case 9: std::snprintf(out, size, "%d%%", int(std::trunc(l->incomeRate * 100.0f))); break;
    default: break;
    }
}

// Picks one of three looks from frames: 0 plain, 1 under the mouse, 2 under the mouse with the
// left button held.
void DrawArrow(surface_type* s, int16_t x, int16_t y, const int frames[3], int16_t region) {
    int look = 0;
    if (rmScreen_MouseOverPanel(PANEL_INFO) && gPanelMouse.hover[region]) look = mouseState.leftHeld ? 2 : 1;
    draw2d_BlitSprite(s, x, y, int16_t(gRmScreen.firstBankBase + frames[look]));
}

}  // namespace

// The result points into gRows' own storage, so it goes stale at the next collection and must be
// fetched again after one.
const rmTable_List& rmScreen_TableList() {
    gRowList = {gRows.data(), int32_t(gRows.size())};
    return gRowList;
}

int32_t rmScreen_TableGridCount() { return int32_t(gGridClans.size()); }

int32_t rmScreen_TableGridClan(int cell) {
    return cell >= 0 && cell < int(gGridClans.size()) ? gGridClans[size_t(cell)] : 0;
}

// Counts men in the slots of the army that armyRing points to, without following the ring further.
// Slots with zero or negative men add nothing, and a missing location or army gives 0.
int32_t rmScreen_GarrisonStrength(const loc_eco* l) {
    if (!l || !l->armyRing) return 0;
    int32_t sum = 0;
    for (const army_TroopSlot& slot : l->armyRing->slots)
        if (slot.men > 0) sum += slot.men;
    return sum;  // the one garrison army: the count is 1
}

bool rmScreen_TableMaySee(const loc_eco* l) {
    return l && (l->clan == gStrat.currentClan || clan_HasSpyAt(gStrat.currentClan, l));
}

// The case numbers are the table's column numbers. Names sort from A upward and garrison strength
// from the weakest, while the other columns put the largest value first; an unknown column makes
// all rows equal.
int rmScreen_LocationCompare(const loc_eco* a, const loc_eco* b) {
    int c = 0;
    switch (gTableSortColumn) {
    // strncmp stops at the field's size, so a name that fills it needs no terminator. The result
    // is cut to -1, 0 or 1 because the reversal below negates it.
    case 0: c = std::strncmp(a->name, b->name, LOC_NAME_SIZE); c = c < 0 ? -1 : (c > 0 ? 1 : 0); break;
    case 1: c = -Descending(rmScreen_GarrisonStrength(a), rmScreen_GarrisonStrength(b)); break;
    case 2: c = Descending(a->leaderCount, b->leaderCount); break;
    case 3: c = Descending(a->goodsOfTheDay, b->goodsOfTheDay); break;
    case 4: c = Descending(a->armyCount, b->armyCount); break;
    case 5: c = Descending(a->condition, b->condition); break;
    case 6: c = Descending(a->morale, b->morale); break;
    case 7: c = Descending(a->population, b->population); break;
    case 8: c = Descending(a->money, b->money); break;
    case 9: c = Descending(a->incomeRate, b->incomeRate); break;
    default: break;
    }
    return gTableSortReversed == 1 ? -c : c;
}

void rmScreen_LocationTableCollect() {
    gRows.clear();
    const int clan = TableClan();
    // The walk starts at the current location and ends on returning to it or at a null link;
    // without a current location the table stays empty.
    if (loc_eco* start = gStrat.currentLocation) {
        loc_eco* l = start;
        do {
            if (gShowAll || l->clan == clan) gRows.push_back(l);
            l = l->next;
        } while (l && l != start);
    }
    // qsort promises no order among equal elements, so rows that tie in the sorted column may come
    // out in any order.
    if (!gRows.empty()) std::qsort(gRows.data(), gRows.size(), sizeof(loc_eco*), CompareAdapter);

    gGridClans.clear();
    const int me = gStrat.currentClan;
    const clan_record* own = clan_Get(me);
    for (int c = clan_CampaignFirst(); c <= clan_CampaignLast(); ++c) {
        // Clan numbers start at 1 and the relation array at 0. Without a record for the current
        // clan the relation counts as 0 and the marker test below is skipped.
        const float relation = own ? own->relation[c - 1] : 0.0f;
        // The marker is tested first, so it keeps a clan out of the grid even with gShowAll set.
        if (own && relation == kNoRelationMarker) continue;
        if (c == me || clan_RelationLevelBetween(me, c) != 0 || gShowAll) gGridClans.push_back(c);
    }
}

// Runs one click pass on entry, so that the lists are filled and the hover state matches the mouse
// before the table is drawn.
void rmScreen_LocationTableEnter() {
    gTableHoverRow = -1;
    rmScreen_LocationTableClick();
}

// Returns 1 only when a header press changed the sorting; other changes just mark the panel for
// redrawing.
int rmScreen_LocationTableClick() {
    rmScreen_LocationTableCollect();
    int changed = 0;
    rmScreen_HoverRegion(kTableUp, 661, 185, 677, 210);
    rmScreen_HoverRegion(kTableDown, 661, 210, 677, 235);
    rmScreen_HoverRegion(kGridUp, 661, 385, 677, 410);
    rmScreen_HoverRegion(kGridDown, 661, 410, 677, 435);
    rmScreen_HoverRegion(kGoTo, 650, 6, 682, 38);
    rmScreen_HoverRegion(kHeader, 12, 47, 678, 65);
    const bool over = rmScreen_MouseOverPanel(PANEL_INFO);
    const int x = gPanelMouse.x, y = gPanelMouse.y;
    const bool press = mouseState.leftHeld && gPanelMouse.pressEdge;
    const bool pulse = mouseState.leftHeld && gPanelMouse.pressPulse;
    const int count = int(gRows.size());
    // Kept for the comparison at the end, which asks for a redraw only when a highlight moved.
    const int16_t hoverBefore = gTableHoverRow, gridBefore = gClanGridHover, selectedBefore = gTableSelected;

    gTableHeaderColumn = -1;
    if (over && gPanelMouse.hover[kHeader]) {
        for (int i = 0; i < RM_TABLE_COLUMNS; ++i)
            if (kBounds[i] < x - kTableX && x - kTableX < kBounds[i + 1]) gTableHeaderColumn = int16_t(i);
        if (press && gTableHeaderColumn != -1) {
            // A second press on the sorted column flips its direction. Moving to another column
            // keeps the reversed flag as it stands.
            if (gTableHeaderColumn == gTableSortColumn) gTableSortReversed = gTableSortReversed ? 0 : 1;
            gTableSortColumn = gTableHeaderColumn;
            changed = 1;
        }
    }

    const bool overTable = over && OverTable(x, y), overGrid = over && OverGrid(x, y);
    gTableHoverRow = -1;
    if (overTable) {
        int row = (y - 72) / 20;
        // Integer division truncates toward zero, so y 71 would give row 0 without the sign test.
        // At the lower end y 339 gives 267 / 20 = 13, one past the last of the 13 rows.
        if (y - 72 < 0 || row > 12 || !RowMayBeHovered(row)) row = -1;
        gTableHoverRow = int16_t(row);
        if (press && row >= 0 && gTableScroll + row < count) {
            bsnd_Play(kSelectSample, 1, 1.0f);
            gTableSelected = int16_t(gTableScroll + row);
            if (gPanelMouse.doubleClick) GoTo(gRows[size_t(gTableSelected)]);
        }
    }

    gClanGridHover = -1;
    if (overGrid) {
        const int cell = (x - 10) / 160 + RM_GRID_COLUMNS * ((y - 370) / 20) + RM_GRID_COLUMNS * gClanGridScroll;
        if (x >= 10 && cell >= 0 && cell < int(gGridClans.size())) gClanGridHover = int16_t(cell);
        if (gClanGridHover >= 0) {
            const int clan = gGridClans[size_t(gClanGridHover)];
            draw2d_SetTooltip(textDb_Text(clan == gStrat.currentClan
                                              ? kOwnClanTip
                                              : kFirstRelationTip + clan_RelationLevelBetween(gStrat.currentClan, clan)));
            if (press) {
                bsnd_Play(kSelectSample, 1, 1.0f);
                gTableClan = int16_t(clan);
                // Scroll and selection are positions in the old clan's list and mean nothing in
                // the new one.
                gTableScroll = 0;
                gTableSelected = -1;
                gPanels[PANEL_INFO].redraw = 1;
            }
        }
    }

    if (over && gPanelMouse.hover[kGoTo] && gTableHoverRow >= 0 && gTableScroll + gTableHoverRow < count) {
        loc_eco* l = gRows[size_t(gTableScroll + gTableHoverRow)];
        draw2d_SetTooltip(textDb_Text(l->clan == gStrat.currentClan ? kOwnGoTo : kForeignGoTo));
        if (press) GoTo(l);
    }

    const int wheel = over ? mouseState.dz : 0;
    // Arrows answer to the pulse and the wheel works only over the rows. With 20 locations the
    // scroll ends at 20 - 13 = 7, where the last row is at the bottom.
    if (over && ((pulse && gPanelMouse.hover[kTableUp]) || (overTable && wheel > 0)) && gTableScroll > 0)
        Step(gTableScroll, -1);
    else if (over && ((pulse && gPanelMouse.hover[kTableDown]) || (overTable && wheel < 0)) &&
             gTableScroll < count - RM_TABLE_ROWS)
        Step(gTableScroll, 1);
    const int clans = int(gGridClans.size());
    if (over && ((pulse && gPanelMouse.hover[kGridUp]) || (overGrid && wheel > 0)) && gClanGridScroll > 0)
        Step(gClanGridScroll, -1);
    else if (over && ((pulse && gPanelMouse.hover[kGridDown]) || (overGrid && wheel < 0)) &&
             gClanGridScroll + 4 <= clans / 4)
        Step(gClanGridScroll, 1);
    if (gTableScroll < 0) gTableScroll = 0;
    if (gClanGridScroll < 0) gClanGridScroll = 0;

    if (hoverBefore != gTableHoverRow || gridBefore != gClanGridHover || selectedBefore != gTableSelected ||
        gPanelMouse.changed)
        gPanels[PANEL_INFO].redraw = 1;
    if (changed) gFullRedraw = 1;
    return changed;
}

void rmScreen_LocationTableDraw() {
    surface_type* s = rmScreen_PanelSurface(PANEL_INFO);
    if (!s) return;
    // Collected again because the click pass may have changed the sort column or the clan after
    // its own collection.
    rmScreen_LocationTableCollect();
    const int count = int(gRows.size());
    char text[96];
    std::snprintf(text, sizeof text, "%d %s", count, textDb_Text(count == 1 ? kOneLocation : kLocations));
    draw2d_DrawText(s, 15, 5, text, 10, 0);
    if (const clan_record* c = clan_Get(TableClan())) draw2d_DrawText(s, 13, 347, c->name ? c->name : "", 3, 0);

    for (int i = 0; i < RM_TABLE_COLUMNS; ++i)
        draw2d_DrawText(s, int16_t(ColumnCentre(i)), 49, textDb_Text(kFirstHeader + i), 0, 2);
    if (gTableHeaderColumn >= 0 && gTableHeaderColumn < RM_TABLE_COLUMNS)
        draw2d_DrawRect(s, int16_t(kBounds[gTableHeaderColumn] + kTableX), 47,
                        int16_t(kBounds[gTableHeaderColumn + 1] - kBounds[gTableHeaderColumn]), 17,
                        pix16_PackRgb(15, 15, 15));

    for (int k = 0; k < RM_TABLE_ROWS && gTableScroll + k < count; ++k) {
        const loc_eco* l = gRows[size_t(gTableScroll + k)];
        const int16_t y = int16_t(72 + 20 * k);
        char name[LOC_NAME_SIZE + 1];
        // The precision limits how much of the name is read, so a name without a terminator is
        // still copied correctly into the longer buffer.
        std::snprintf(name, sizeof name, "%.*s", LOC_NAME_SIZE, l->name);
        draw2d_DrawText(s, 14, y, name, 0, 0);
        // The name is drawn for every listed location, but the figures only where the current clan
        // may see them.
        if (rmScreen_TableMaySee(l)) {
            for (int c = 1; c < RM_TABLE_COLUMNS; ++c) {
                if (c == 3) {
                    draw2d_BlitSprite(s, int16_t(ColumnCentre(c) - 8), y, int16_t(kKindFrame + l->goodsOfTheDay));
                    continue;
                }
                CellText(text, sizeof text, l, c);
                draw2d_DrawText(s, int16_t(ColumnCentre(c)), y, text, 0, 2);
            }
        }
        if (gTableScroll + k == gTableSelected)
            draw2d_DrawRect(s, 10, int16_t(70 + 20 * k), 665, 20, pix16_PackRgb(31, 31, 31));
        // The hover frame lies one pixel outside the selection frame, so both remain visible on
        // the same row.
        if (k == gTableHoverRow)
            draw2d_DrawRect(s, 9, int16_t(69 + 20 * k), 667, 22,
                            mouseState.leftHeld ? pix16_PackRgb(31, 5, 5) : pix16_PackRgb(21, 21, 21));
    }

    if (gTableScroll > 0) DrawArrow(s, 661, 185, kUpFrames, kTableUp);
    if (gTableScroll < count - RM_TABLE_ROWS) DrawArrow(s, 661, 210, kDownFrames, kTableDown);
    const int clans = int(gGridClans.size());
    if (gClanGridScroll > 0) DrawArrow(s, 661, 385, kUpFrames, kGridUp);
    // The division counts full lines of four: 15 clans give 3 and no arrow, while 17 give 4 and
    // let the fifth line scroll into view.
    if (gClanGridScroll + 4 <= clans / 4) DrawArrow(s, 661, 410, kDownFrames, kGridDown);

    if (rmScreen_MouseOverPanel(PANEL_INFO) && gPanelMouse.hover[kGoTo] && gTableHoverRow >= 0)
        draw2d_DrawRect(s, 650, 4, 34, 34, pix16_PackRgb(31, 31, 31));

    const int me = gStrat.currentClan;
    for (int l = 0; l < RM_GRID_LINES; ++l) {
        for (int j = 0; j < RM_GRID_COLUMNS; ++j) {
            const int cell = RM_GRID_COLUMNS * (gClanGridScroll + l) + j;
            // Leaves only the inner loop; each later line then starts beyond the count and stops
            // at its first cell.
            if (cell >= clans) break;
            const int clan = gGridClans[size_t(cell)];
            const int16_t x = int16_t(10 + 160 * j), y = int16_t(370 + 20 * l);
            const bool hovered = cell == gClanGridHover;
            const uint16_t colour =
                hovered && mouseState.leftHeld ? pix16_PackRgb(30, 30, 30) : pix16_RelationColour(me, clan);
            draw2d_DrawRect(s, x, y, 158, 18, colour);
            draw2d_DrawRect(s, int16_t(x + 1), int16_t(y + 1), 156, 16, colour);
            if (hovered) draw2d_DrawRect(s, int16_t(x - 1), int16_t(y - 1), 160, 20, colour);
            const clan_record* c = clan_Get(clan);
            // A star before the name marks a clan for which clan_SpiedByCurrentClan holds; a clan
            // without a record or name gets an empty text.
            std::snprintf(text, sizeof text, clan_SpiedByCurrentClan(clan) ? "*%s" : "%s", c && c->name ? c->name : "");
            draw2d_DrawText(s, int16_t(90 + 160 * j), int16_t(y + 2), text, 1, 2);
        }
    }
}

// Also clears the stores table's hover row. Emptying the lists matters because gRows would
// otherwise keep pointers to an earlier campaign's locations.
void rmScreen_TablesReset() {
    gTableClan = 0;
    gTableSortColumn = 0;
    gTableHeaderColumn = -1;
    gTableSortReversed = 0;
    gTableHoverRow = -1;
    gTableSelected = -1;
    gClanGridHover = -1;
    gStoresHoverRow = -1;
    gRows.clear();
    gGridClans.clear();
}
