// rm_tables_stores.cpp -- cstores: the current clan's locations by name, a
// block each with the goods it holds and how each store changed.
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
#include "platform/host/input.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_keys.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_tables.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/rm_goods_access.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"
#include "platform/sound/battle_sound.h"

int16_t gStoresHoverRow = -1;

namespace {

constexpr int kGoodsNumbers = 69;
// The goods stand 25 pixels apart: the widest amount ("1.2k") is 22 pixels
// of ink with its shadow, a three-digit one 20, so neighbours keep at least
// three dark columns and mostly five.  The first line starts right of the
// name and holds 21; the second runs under the name from the block's left
// edge and holds 25, so every goods type fits in the block's 655 pixels.
constexpr int kItemStep = 25, kFirstLineItems = 21, kFirstItemX = 108, kSecondLineX = 10, kLineStep = 50,
              kBlockHeight = 100;
constexpr int16_t kGoodsFrame = 2170;
constexpr int kOneLocation = 718, kLocations = 719;
constexpr int16_t kGoTo = 1, kUp = 2, kDown = 3;
constexpr int kScrollSample = 5;
constexpr int kUpFrames[3] = {6, 5, 7}, kDownFrames[3] = {3, 2, 4};

std::vector<loc_eco*> gStores;
rmTable_List gStoresList;

int CompareAdapter(const void* a, const void* b) {
    return rmScreen_StoresCompare(*static_cast<loc_eco* const*>(a), *static_cast<loc_eco* const*>(b));
}

void GoTo(loc_eco* l) {
    if (!l) return;
    loc_MakeCurrent(l);
    gPendingScreen = SCREEN_TMAIN;
}

void DrawArrow(surface_type* s, int16_t x, int16_t y, const int frames[3], int16_t region) {
    int look = 0;
    if (rmScreen_MouseOverPanel(PANEL_INFO) && gPanelMouse.hover[region]) look = mouseState.leftHeld ? 2 : 1;
    draw2d_BlitSprite(s, x, y, int16_t(gRmScreen.firstBankBase + frames[look]));
}

}  // namespace

// The daily change of a store: the raw goods by their forecast quantity,
// the food and equipment only for the location's own product of the kind.
float rmScreen_StoreChange(const loc_eco* l, int type) {
    if (!l) return 0.0f;
    if (type >= 0 && type <= GOODS_JEWELS_B) {
        const int series = eco_SeriesOfGoods(type);
        return series >= 0 ? l->yearChange[series] : 0.0f;
    }
    if (type >= GOODS_FOOD_1 && type <= GOODS_FOOD_4)
        return type == GOODS_FOOD_1 + l->bakerRecipe ? l->yearChange[SERIES_FOOD] : 0.0f;
    if (type >= GOODS_EQUIPMENT_FIRST && type <= GOODS_ARMOUR_PLATE)
        return type == GOODS_EQUIPMENT_FIRST + l->armourerItem ? l->yearChange[SERIES_EQUIPMENT] : 0.0f;
    return 0.0f;
}

void rmScreen_ShortAmount(int32_t amount, char* text, size_t size) {
    if (!text || size == 0) return;
    const int64_t v = amount > 0 ? amount : 0;
    if (v < 1000) {
        std::snprintf(text, size, "%d", int(v));
        return;
    }
    // Each unit first with one decimal, then whole; past 99 of a unit the
    // next unit's decimal form takes over ("0.4m"), which is no wider.
    struct Unit {
        int64_t size;
        char letter;
    };
    constexpr Unit kUnits[] = {{1000, 'k'}, {1000000, 'm'}, {1000000000, 'b'}};
    for (const Unit& u : kUnits) {
        if (v < 10 * u.size || (u.size > 1000 && v < u.size)) {
            std::snprintf(text, size, "%d.%d%c", int(v / u.size), int(v % u.size / (u.size / 10)), u.letter);
            return;
        }
        if (v < 100 * u.size) {
            std::snprintf(text, size, "%d%c", int(v / u.size), u.letter);
            return;
        }
    }
    std::snprintf(text, size, "%d.%db", int(v / 1000000000), int(v % 1000000000 / 100000000));
}

int rmScreen_StoresCompare(const loc_eco* a, const loc_eco* b) {
    const int c = std::strncmp(a->name, b->name, LOC_NAME_SIZE);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void rmScreen_StoresTableCollect() {
    gStores.clear();
    if (loc_eco* start = gStrat.currentLocation) {
        loc_eco* l = start;
        do {
            if (gShowAll || l->clan == gStrat.currentClan) gStores.push_back(l);
            l = l->next;
        } while (l && l != start);
    }
    if (!gStores.empty()) std::qsort(gStores.data(), gStores.size(), sizeof(loc_eco*), CompareAdapter);
}

const rmTable_List& rmScreen_StoresList() {
    gStoresList = {gStores.data(), int32_t(gStores.size())};
    return gStoresList;
}

void rmScreen_StoresTableEnter() { gStoresHoverRow = -1; }

int rmScreen_StoresTableClick() {
    rmScreen_HoverRegion(kGoTo, 650, 5, 682, 37);
    rmScreen_HoverRegion(kUp, 651, 335, 667, 360);
    rmScreen_HoverRegion(kDown, 651, 360, 667, 385);
    if (!rmScreen_MouseOverPanel(PANEL_INFO) && !rmScreen_MouseOverPanel(PANEL_STORES_HEADER)) return 0;
    rmScreen_StoresTableCollect();
    const int count = int(gStores.size());
    const int16_t hoverBefore = gStoresHoverRow, scrollBefore = gStoresScroll;
    const bool overList = rmScreen_MouseOverPanel(PANEL_INFO);
    const bool press = mouseState.leftHeld && gPanelMouse.pressEdge;
    const bool pulse = mouseState.leftHeld && gPanelMouse.pressPulse;

    gStoresHoverRow = -1;
    if (overList && gPanelMouse.y >= 3) {
        const int row = (gPanelMouse.y - 3) / kBlockHeight;
        if (row < RM_STORES_BLOCKS && gStoresScroll + row < count && gPanelMouse.x < 655) gStoresHoverRow = int16_t(row);
    }
    if (press && gStoresHoverRow >= 0) {
        gTableSelected = int16_t(gStoresScroll + gStoresHoverRow);
        gPanels[PANEL_INFO].redraw = 1;
        if (gPanelMouse.doubleClick) GoTo(gStores[size_t(gTableSelected)]);
    } else if (overList && press && gPanelMouse.hover[kGoTo] && gTableSelected >= 0 && gTableSelected < count) {
        GoTo(gStores[size_t(gTableSelected)]);
    }
    const int wheel = mouseState.dz;
    if (((overList && pulse && gPanelMouse.hover[kUp]) || wheel > 0) && gStoresScroll > 0) {
        --gStoresScroll;
        bsnd_Play(kScrollSample, 1, 1.0f);
    } else if (((overList && pulse && gPanelMouse.hover[kDown]) || wheel < 0) && gStoresScroll < count - RM_STORES_BLOCKS) {
        ++gStoresScroll;
        bsnd_Play(kScrollSample, 1, 1.0f);
    }
    const int changed = hoverBefore != gStoresHoverRow || scrollBefore != gStoresScroll;
    if (changed || gPanelMouse.changed) gPanels[PANEL_INFO].redraw = 1;
    return changed;
}

void rmScreen_StoresTableDraw() {
    surface_type* s = rmScreen_PanelSurface(PANEL_INFO);
    if (!s) return;
    rmScreen_StoresTableCollect();
    const int count = int(gStores.size());
    char text[64];
    std::snprintf(text, sizeof text, "%d %s", count, textDb_Text(count == 1 ? kOneLocation : kLocations));
    // The title stands in the header over the table: the first block's
    // name starts six rows below the table's top and would run through it.
    surface_type* header = rmScreen_PanelSurface(PANEL_STORES_HEADER);
    if (header) draw2d_DrawText(header, 10, 4, text, 10, 0);
    else draw2d_DrawText(s, 10, 4, text, 10, 0);
    for (int k = 0; k < RM_STORES_BLOCKS && gStoresScroll + k < count; ++k) {
        const loc_eco* l = gStores[size_t(gStoresScroll + k)];
        const int top = kBlockHeight * k;
        char name[LOC_NAME_SIZE + 1];
        std::snprintf(name, sizeof name, "%.*s", LOC_NAME_SIZE, l->name);
        draw2d_DrawText(s, 10, int16_t(10 + top), name, 1, 0);
        int item = 0;
        for (int type = 0; type < kGoodsNumbers; ++type) {
            const int32_t amount = rm_GetLocationGoods(l, type);
            if (amount <= 0) continue;
            const bool first = item < kFirstLineItems;
            const int x = first ? kFirstItemX + kItemStep * item : kSecondLineX + kItemStep * (item - kFirstLineItems);
            const int y = 10 + top + (first ? 0 : kLineStep);
            ++item;
            draw2d_BlitSprite(s, int16_t(x + 10), int16_t(y - 5), int16_t(kGoodsFrame + type));
            char figure[32];
            rmScreen_ShortAmount(amount, figure, sizeof figure);
            draw2d_DrawText(s, int16_t(x + 20), int16_t(y + 10), figure, 0, 2);
            const float change = rmScreen_StoreChange(l, type);
            const int16_t font = change > 0.0f ? 16 : (change == 0.0f ? 17 : 18);
            // The change fonts carry digits only: a change of a thousand or
            // more (never seen in a day) stops at 999 rather than run four
            // digits into its neighbour's.
            const float size = std::fabs(change);
            const int32_t step = size >= 999.0f ? 999 : (size >= 0.0f ? int32_t(size) : 0);
            draw2d_DrawNumber(s, int16_t(x + 20), int16_t(y + 30), step, 10, font, 2);
        }
    }
    if (gStoresHoverRow >= 0)
        draw2d_DrawRect(s, 0, int16_t(3 + kBlockHeight * gStoresHoverRow), 655, 100,
                        mouseState.leftHeld ? pix16_PackRgb(30, 5, 5) : pix16_PackRgb(15, 15, 15));
    const int selected = gTableSelected - gStoresScroll;
    if (gTableSelected >= 0 && selected >= 0 && selected < RM_STORES_BLOCKS)
        draw2d_DrawRect(s, 1, int16_t(4 + kBlockHeight * selected), 653, 98, pix16_PackRgb(30, 30, 30));
    if (rmScreen_MouseOverPanel(PANEL_INFO) && gPanelMouse.hover[kGoTo])
        draw2d_DrawRect(s, 651, 5, 32, 32, pix16_PackRgb(31, 31, 31));
    if (gStoresScroll > 0) DrawArrow(s, 651, 335, kUpFrames, kUp);
    if (gStoresScroll < count - RM_STORES_BLOCKS) DrawArrow(s, 651, 360, kDownFrames, kDown);
}
