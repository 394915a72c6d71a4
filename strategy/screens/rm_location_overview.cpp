// rm_location_overview.cpp -- the town main screen's overview of the
// current location (stocks, wanted goods, people, armies at home, building
// capacity, running crafts), its two buttons that found a new location or
// abandon this one, and the caravans screen's filtered list.
#include <cstdio>

#include "gfx2d/blit.h"
#include "gfx2d/colour.h"
#include "gfx2d/effects.h"
#include "gfx2d/font.h"
#include "gfx2d/shapes.h"
#include "gfx2d/tooltip.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "platform/host/input.h"
#include "platform/sound/battle_sound.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_draw.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_military.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_town_panels.h"
#include "strategy/sim/army.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/eco_construction.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_abandon.h"
#include "strategy/sim/loc_armies.h"
#include "strategy/sim/loc_create.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/rm_goods_access.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/text_db.h"

// The overview drawing reads the current location directly and scales its figures for the screen,
// with text choices, capacity bars and monthly craft output worked out by small helpers. The two
// buttons only post question pages, and the answer callbacks do the work. Abandoning finishes
// inside its callback, while founding merely opens the map there and is completed by a later click
// handled in rmScreen_TmainButtons. The caravan part rebuilds its pointer list from the location
// ring on each input pass, after the filter and scroll changes, so both take effect in the same
// pass. Those pointers are borrowed, so a record that goes away must be passed to
// rmScreen_TownForgetRecord.
caravan* gCaravanList[RM_CARAVAN_LIST_SIZE] = {};
// Entries from this index up are null after a rebuild; entries below it can turn null when a
// record is forgotten.
int16_t gCaravanCount = 0;
caravan* gShownCaravan = nullptr;

namespace {

constexpr int32_t kGoodsIconBase = 2170;
constexpr uint8_t kEmptyWantedSlot = 100;
constexpr int kArmiesShown = 3;
// These index gPanelMouse.hover, so they must match the numbers given to rmScreen_PanelRegion.
constexpr int16_t kFoundRegion = 1, kAbandonRegion = 2;
constexpr int kFoundPageText = 1017, kAbandonPageText = 1018;
constexpr int kFoundTip = 1008, kAbandonTip = 1009;
// A territory holding this many locations takes no more.
constexpr uint8_t kLocationsPerTerritory = 4;
constexpr float kFoundingShare = 0.15f;
constexpr int32_t kToggleSample = 6, kArrowSample = 5;
// Length of a bar at a ratio of 1.0, and the most that the built and planned parts may take
// together.
constexpr float kBarPixels = 120.0f;
constexpr int16_t kBarLeft = 154;
constexpr float kTwelfth = 0.0833333f;

const char* Text(int id) { return textDb_Text(id); }

// The forecast's figures as the overview reads them: [8 + s] is what series
// s makes over the graph's horizon.
float ForecastResult(int index) {
    // Index 20 reads series 12, for example. An index outside the series gives 0, so the craft is
    // drawn with "+0" instead of reading past the array.
    const int series = index - 8;
    if (series < 0 || series >= FORECAST_SERIES_COUNT) return 0.0f;
    return gEcoForecast.produced[series];
}

// Rows start at y 120, 225 and 330. Rank and loyalty are means weighted by men: 10 men at 0.2 and
// 30 at 0.6 give (2 + 18) / 40 = 0.5.
void DrawArmy(surface_type* s, const army* a, int row) {
    const int16_t y0 = int16_t(120 + 105 * row);
    int16_t total = 0;
    float rank = 0.0f, loyalty = 0.0f;
    int32_t unarmed = 0, armed = 0;
    for (const army_TroopSlot& slot : a->slots) {
        if (slot.men <= 0) continue;
        total = int16_t(total + slot.men);
        rank += float(slot.men) * slot.rank;
        loyalty += float(slot.men) * slot.loyalty;
        // Types 30 and up enter neither count, yet their men still weigh in the total and in both
        // means.
        if (slot.troopType == 5) unarmed += slot.men;
        else if (slot.troopType < 30) armed += slot.men;
    }
    char line[160];
    draw2d_DrawText(s, 345, y0, army_DisplayName(a, 1, 150, line, int(sizeof line)), 1, 2);
    // An army without men has no quality to speak of.
    if (total != 0) {
        rank /= float(total);
        loyalty /= float(total);
        // For values from 0 to 1 the factors keep each word inside its own run of texts: loyalty
        // picks 449 to 451 and rank 452 to 455. A rank of 0.5 gives 1.75, cut to 1, so text 453.
        snprintf(line, sizeof line, "%s, %s.", Text(449 + num_TruncToInt(loyalty * 2.5f)),
                 Text(452 + num_TruncToInt(rank * 3.5f)));
        draw2d_DrawText(s, 345, int16_t(y0 + 20), line, 1, 2);
    }
    snprintf(line, sizeof line, "%d %s.", armed, Text(1767));
    draw2d_DrawText(s, 325, int16_t(y0 + 40), line, 1, 0);
    snprintf(line, sizeof line, "%d %s.", unarmed, Text(1768));
    draw2d_DrawText(s, 325, int16_t(y0 + 60), line, 1, 0);
    // The leader field counts from 1, with 0 for no leader, while the lookups count from 0.
    if (a->leader) {
        // His small portrait, the second frame of the pair the town screen
        // loaded after its banks.
        const int32_t portrait = rmScreen_MilitaryPortraitFrame(a->leader - 1);
        if (portrait >= 0) draw2d_BlitSprite(s, 275, int16_t(y0 + 45), int16_t(portrait + 1));
        if (const leaders_type* leader = leader_Get(a->leader - 1)) {
            snprintf(line, sizeof line, "%s %s.", Text(leader->forename), Text(leader->surname));
            draw2d_DrawText(s, 275, int16_t(y0 + 80), line, 1, 0);
        }
    }
}

// Walks the army ring from its head and stops at a null link, back at the head, or after
// kArmiesShown armies. The body runs before the test, so the empty ring has to be turned away
// first.
void DrawArmiesPresent(const loc_eco* l) {
    surface_type* s = rmScreen_PanelSurface(PANEL_SECOND_MAP);
    if (!s || !l->armyRing) return;
    const army* first = l->armyRing;
    const army* a = first;
    int shown = 0;
    do {
        DrawArmy(s, a, shown++);
        a = a->next;
    } while (a && a != first && shown < kArmiesShown);
}

// Shows a twelfth of the forecast figure, with the fraction dropped: 30 over the horizon is drawn
// as "+2".
void DrawProduction(surface_type* s, int32_t frame, int16_t x, int16_t y, float made) {
    draw2d_BlitSprite(s, x, y, int16_t(frame));
    char line[24];
    snprintf(line, sizeof line, "+%d", num_TruncToInt(made * kTwelfth));
    draw2d_DrawText(s, int16_t(x + 10), int16_t(y + 24), line, 0, 2);
}

// A filter value outside 0 to 2 takes nothing, which leaves the list empty.
bool FilterTakes(const caravan* c) {
    switch (gCaravanFilter) {
    case 0: return true;
    case 1: return c->state == CARAVAN_RETURNING;
    case 2: return c->state == CARAVAN_BUYING;
    default: return false;
    }
}

// Two caravans are in view at a time, so five of them allow a scroll of up to 3, and two or fewer
// allow none.
int32_t CaravanScrollLimit() { return gCaravanCount > 2 ? gCaravanCount - 2 : 0; }

}  // namespace

// A health from 0 to 1 picks texts 430 to 435. The factor stays below 6 so that full health still
// lands on the last of them; 0.5 gives 2.95, cut to 2, so text 432.
int32_t rmScreen_HealthText(float health) { return 430 + num_TruncToInt(health * 5.9f); }
// Same scale as health, over texts 442 to 447.
int32_t rmScreen_MoraleText(float morale) { return 442 + num_TruncToInt(morale * 5.9f); }

// plannedRatio includes what already stands, so only the excess over builtRatio becomes the second
// part. Ratios 0.5 and 0.75 give 60 and 30 pixels with no marker. Ratios 1.0 and 1.5 give 120 and
// 60, which are scaled by two thirds to 80 and 40; the limit moves to 80 and the marker is set.
rmScreen_CapacityBar rmScreen_CapacityBarOf(float builtRatio, float plannedRatio) {
    float a = kBarPixels * builtRatio;
    float b = kBarPixels * plannedRatio - a;
    // Also catches a planned ratio below the built one, which would otherwise give a negative
    // length.
    if (b < 1.0f) b = 0.0f;
    a = float(num_TruncToInt(a));
    b = float(num_TruncToInt(b));
    float limit = kBarPixels;
    if (a + b > kBarPixels) {
        const float scale = kBarPixels / (a + b);
        a *= scale;
        b *= scale;
        // The limit shrinks with the parts, so the marker still stands where a ratio of 1.0 falls.
        limit = kBarPixels * scale;
    }
    return {a, b, limit, a + b >= limit ? 1 : 0};
}

void rmScreen_LocationOverviewDraw() {
    loc_eco* l = gStrat.currentLocation;
    surface_type* s = rmScreen_PanelSurface(PANEL_SCREEN);
    if (!l || !s) return;
    rmScreen_WantedGoodsSlots();
    const uint16_t white = pix16_PackRgb(31, 31, 31);
    // The outlines cover the same rectangles as the hover regions set in rmScreen_TmainButtons,
    // and the two must be moved together.
    if (gPanelMouse.hover[kFoundRegion]) draw2d_DrawRect(s, 688, 57, 32, 32, white);
    if (gPanelMouse.hover[kAbandonRegion]) draw2d_DrawRect(s, 726, 57, 32, 32, white);

    // Seven goods to a row, six rows: good 9 falls in column 2, row 1, with its icon at 599, 123
    // and its amount at 609, 138.
    for (int i = 0; i < 42; ++i) {
        const int c = i % 7, r = i / 7;
        draw2d_BlitSprite(s, int16_t(535 + 32 * c), int16_t(95 + 28 * r), int16_t(kGoodsIconBase + i));
        draw2d_DrawNumber(s, int16_t(545 + 32 * c), int16_t(110 + 28 * r), rm_GetLocationGoods(l, i), 10, 0, 2);
    }
    char line[96];
    for (int k = 0; k < 5; ++k) {
        const uint8_t t = l->tradeShares[k];
        // The second test keeps the slot's value a valid index into the prices below.
        if (t >= kEmptyWantedSlot || t >= GOODS_COUNT) continue;
        draw2d_BlitSprite(s, int16_t(572 + 30 * k), 280, int16_t(kGoodsIconBase + t));
        // The escape is the pound sign in Latin-1. A hex escape swallows any hex digits after it;
        // here the percent sign ends it.
        snprintf(line, sizeof line, "\xA3%d", num_TruncToInt(l->prices[t].current));
        draw2d_DrawText(s, int16_t(579 + 30 * k), 310, line, 0, 0);
    }

    draw2d_DrawText(s, 400, 90, Text(1764), 3, 2);
    snprintf(line, sizeof line, "Health: %s", Text(rmScreen_HealthText(l->health)));
    draw2d_DrawText(s, 400, 118, line, 0, 2);
    snprintf(line, sizeof line, "Morale: %s", Text(rmScreen_MoraleText(l->morale)));
    draw2d_DrawText(s, 400, 138, line, 0, 2);
    snprintf(line, sizeof line, "%d\t%s.", l->leaderCount, Text(1765));
    draw2d_DrawText(s, 400, 158, line, 0, 2);
    snprintf(line, sizeof line, "%d\t%s.", l->armyCount, Text(1766));
    draw2d_DrawText(s, 400, 178, line, 0, 2);
    DrawArmiesPresent(l);

    draw2d_DrawText(s, 190, 385, Text(1769), 3, 2);
    // Under each bar what its red part shows: the room still being built
    // (houses, stores and their treasury, halls).  The green part is what
    // stands.
    const int32_t figures[3] = {l->planned1, l->planned16 + l->planned32 + l->planned64, l->planned4};
    // The index picks the figure, the ratios and the caption alike, so the order of figures must
    // match the kinds of loc_CapacityRatios and the texts from 1770.
    for (int i = 0; i < 3; ++i) {
        const int16_t y = int16_t(425 + 25 * i);
        float built = 0.0f, planned = 0.0f;
        loc_CapacityRatios(l, i, &built, &planned);
        const rmScreen_CapacityBar bar = rmScreen_CapacityBarOf(built, planned);
        draw2d_BevelBar(s, kBarLeft, y, num_TruncToInt(bar.built), 10, 8, 20, 8);
        // Starts where the built part ends: 60 built pixels put it at x 214.
        draw2d_BevelBar(s, num_TruncToInt(bar.built + kBarLeft), y, num_TruncToInt(bar.planned), 10, 20, 8, 8);
        if (bar.marker) draw2d_BevelBar(s, num_TruncToInt(bar.limit + kBarLeft), y, 2, 10, 20, 8, 8);
        snprintf(line, sizeof line, "%d %s.", figures[i], Text(1770 + i));
        draw2d_DrawText(s, kBarLeft, int16_t(410 + 25 * i), line, 0, 0);
    }

    // The craft slots: 5 the bakers, 6 the armourers, 7 the tailors, 8 the
    // jewellers (their product picks the forecast series).
    if (const int16_t v = l->bakerRecipe) DrawProduction(s, 2188 + v, 60, 420, ForecastResult(20));
    // As with the bakers, the item changes only the icon; the forecast index is fixed.
    if (const int16_t v = l->armourerItem) DrawProduction(s, 2190 + v, 100, 420, ForecastResult(26));
    // Here the product moves both the icon and the series: product 2 draws frame 2186 and reads
    // index 23. Zero means no product, and its places, frame 2184 and index 21, are the tailors'
    // below.
    if (const int16_t v = l->jewellerProduct) DrawProduction(s, 2184 + v, 100, 460, ForecastResult(21 + v));
    if (l->tailorsOn) DrawProduction(s, 2184, 60, 460, ForecastResult(21));
}

// Sets the regions before reading hover, then handles the buttons and, while the map is open, the
// click that places the new location.
void rmScreen_TmainButtons() {
    loc_eco* l = gStrat.currentLocation;
    rmScreen_PanelRegion(PANEL_SCREEN, kFoundRegion, 688, 57, 720, 89);
    rmScreen_PanelRegion(PANEL_SCREEN, kAbandonRegion, 726, 57, 758, 89);
    // The edge keeps a held button from posting the same question frame after frame.
    const bool press = mouseState.leftHeld && gPanelMouse.pressEdge;
    if (press && gPanelMouse.hover[kFoundRegion])
        event_Post(Text(kFoundPageText), 0, 0, 2, rmScreen_FoundLocationAnswer, nullptr, 0);
    if (press && gPanelMouse.hover[kAbandonRegion])
        event_Post(Text(kAbandonPageText), 0, 0, 2, rmScreen_AbandonLocationAnswer, nullptr, 0);
    if (gPanelMouse.hover[kFoundRegion]) draw2d_SetTooltip(Text(kFoundTip));
    if (gPanelMouse.hover[kAbandonRegion]) draw2d_SetTooltip(Text(kAbandonTip));

    // Placing the new location: the first click on the map decides, and the
    // map goes away whatever it hit.
    if (gTownMapShown && mouseState.leftHeld && rmScreen_MouseOverPanel(PANEL_MAP)) {
        const mapView_Point cell = mapView_ViewToMap(gPanelMouse.x, gPanelMouse.y);
        const int t = territory_AtCell(cell.x, cell.y);
        // Territory 0 stands for none, so such a click founds nothing.
        const territory_record* record = t ? territory_Get(t) : nullptr;
        // The territory must belong to the clan of the location that founds, and must still have
        // room: three locations pass, four do not.
        if (l && record && record->owner == l->clan && record->locationCount < kLocationsPerTerritory) {
            gFullRedraw = 1;
            // The share is cut to a whole number, so a population of 200 passes 30.
            loc_FoundFrom(l, cell.x, cell.y, num_TruncToInt(l->population * kFoundingShare));
        }
        gTownMapShown = 0;
        gPanels[PANEL_MAP].shown = 0;
        gFullRedraw = 1;  // the overview comes back where the map was
    }
    if (gPanelMouse.changed) gFullRedraw = 1;
}

// Answer 0 is the one that goes ahead. Nothing is founded yet; this opens the map, and the next
// click on it decides.
int32_t rmScreen_FoundLocationAnswer(int32_t answer, void*) {
    if (answer != 0) return 0;
    gFullRedraw = 1;
    gMapView.hoveredTerritory = 255;
    gTownMapShown = 1;
    gPanels[PANEL_MAP].shown = 1;
    return 0;
}

// Acts on the location that is current when the answer arrives, which need not be the one shown
// when the question was posted.
int32_t rmScreen_AbandonLocationAnswer(int32_t answer, void*) {
    if (answer != 0) return 0;
    loc_eco* old = gStrat.currentLocation;
    if (!old) return 0;
    loc_eco* next = loc_NextOfSameClan(old);
    // The clan's last location stays: with it gone the clan would have no
    // current location to show.
    if (!next || next == old) {
        event_PostPlain("This is your clan's last settlement; it cannot be abandoned.", 0, 0, 1);
        return 0;
    }
    // next is used again after loc_GiveUp, so it is pinned to keep the pointer good across that
    // call.
    const CKernelPin pinNext(next);
    // Its leaders, agents and the armies standing in the town are ours to
    // move before it goes: none may keep a home or a station there.
    loc_GiveUp(old, next);
    // The record's going makes its ring successor current; the clan's own
    // next location is the one to show.
    loc_MakeCurrent(next);
    gFullRedraw = 1;
    return 0;
}

// The order matters: the mouse update and regions come first, then the filter and scroll changes,
// and the list rebuild last, which applies the new filter and bounds the scroll.
void rmScreen_CtradeInput() {
    if (gTradeMapShown) mapView_CameraUpdate();
    if (gScreenLink.viewCaravan != gShownCaravan) {
        gShownCaravan = gScreenLink.viewCaravan;
        gPanels[PANEL_INFO].redraw = 1;
    }
    rmScreen_MouseUpdate();
    rmScreen_PanelRegion(PANEL_INFO, 1, 139, 4, 171, 37);
    rmScreen_PanelRegion(PANEL_INFO, 2, 175, 4, 207, 37);
    rmScreen_PanelRegion(PANEL_INFO, 3, 216, 4, 248, 37);
    rmScreen_PanelRegion(PANEL_INFO, 5, 226, 280, 242, 305);
    rmScreen_PanelRegion(PANEL_INFO, 6, 226, 310, 242, 335);
    bool changed = gPanelMouse.changed != 0;
    const bool over = rmScreen_MouseOverPanel(PANEL_INFO);
    const uint8_t* hover = gPanelMouse.hover;
    if (over && mouseState.leftHeld) {
        for (int16_t filter = 0; filter < 3; ++filter) {
            // Regions 1 to 3 stand for filters 0 to 2.
            if (!hover[filter + 1]) continue;
            gCaravanFilter = filter;
            // The new filter may give a shorter list, so it is shown from its top.
            gCaravanScroll = 0;
            changed = true;
            bsnd_Play(kToggleSample, 1, 1.0f);
        }
        if (hover[5] && gCaravanScroll > 0) {
            --gCaravanScroll;
            changed = true;
            bsnd_Play(kArrowSample, 1, 1.0f);
        }
        // The 2 is the number of caravans in view: with five, scrolling stops at 3.
        if (hover[6] && gCaravanScroll + 2 < gCaravanCount) {
            ++gCaravanScroll;
            changed = true;
            bsnd_Play(kArrowSample, 1, 1.0f);
        }
    }
    if (over && mouseState.dz > 0 && gCaravanScroll > 0) {
        --gCaravanScroll;
        changed = true;
        bsnd_Play(kArrowSample, 1, 1.0f);
    } else if (over && mouseState.dz < 0 && gCaravanScroll + 2 < gCaravanCount) {
        ++gCaravanScroll;
        changed = true;
        bsnd_Play(kArrowSample, 1, 1.0f);
    }
    if (hover[1]) draw2d_SetTooltip(Text(979));
    if (hover[2]) draw2d_SetTooltip(Text(980));
    if (hover[3]) draw2d_SetTooltip(Text(981));
    if (hover[5] || hover[6]) draw2d_SetTooltip(Text(917));

    // The rebuild overwrites gCaravanCount, so the old count has to be taken beforehand.
    const int16_t before = gCaravanCount;
    if (rmScreen_BuildCaravanList() != before) changed = true;
    if (changed) gPanels[PANEL_INFO].redraw = 1;
}

// Goes once round the location ring from the current one and gathers the sent caravans of the
// current clan's locations. Both walks are bounded by a stored count as well as by their links, so
// a ring that never returns to its start still ends.
int32_t rmScreen_BuildCaravanList() {
    int32_t count = 0;
    loc_eco* start = gStrat.currentLocation;
    loc_eco* l = start;
    for (int walked = 0; l && walked < gStrat.locationCount; ++walked) {
        if (l->clan == gStrat.currentClan) {
            const sent_caravans* node = l->sentCaravans;
            for (int n = 0; node && n < l->sentCaravanCount; ++n, node = node->next) {
                // The list holds as many as the panel can page through; the
                // rest wait until earlier ones come home.
                if (node->sent && FilterTakes(node->sent) && count < RM_CARAVAN_LIST_SIZE)
                    gCaravanList[count++] = node->sent;
            }
        }
        l = l->next;
        if (l == start) break;
    }
    // Clears the tail so that no pointer from an earlier, longer list stays behind.
    for (int32_t i = count; i < RM_CARAVAN_LIST_SIZE; ++i) gCaravanList[i] = nullptr;
    gCaravanCount = int16_t(count);
    // The list can shrink under the scroll: at scroll 3 of five caravans, losing one lowers the
    // limit, and so the scroll, to 2.
    if (gCaravanScroll > CaravanScrollLimit()) gCaravanScroll = int16_t(CaravanScrollLimit());
    if (gCaravanScroll < 0) gCaravanScroll = 0;
    return count;
}

// Compares addresses without reading through the record, so its type and contents do not matter
// here.
void rmScreen_TownForgetRecord(const void* record) {
    if (!record) return;
    // The mode goes with its location, so it is not left on with nothing to point at.
    if (gSpyModeLocation == record) {
        gSpyModeLocation = nullptr;
        gSpyMode = 0;
    }
    if (gShownCaravan == record) gShownCaravan = nullptr;
    // Leaves a gap and keeps the count, so readers of the list must expect null entries until the
    // next rebuild.
    for (caravan*& c : gCaravanList)
        if (c == record) c = nullptr;
}
