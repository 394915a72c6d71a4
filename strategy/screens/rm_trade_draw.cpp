// rm_trade_draw.cpp -- the town trade screen's drawing: the trade panel
// (tabs, filters, automatic trading, wanted goods and prices, the goods
// list or the guard chooser) and the caravan panel (the clan's caravans,
// or the order being put together).  The goods list is built here, on
// every drawing, and the input of the next frames reads it.
#include <algorithm>
#include <cstdio>

#include "gfx2d/blit.h"
#include "gfx2d/colour.h"
#include "gfx2d/cursor_item.h"
#include "gfx2d/font.h"
#include "gfx2d/shapes.h"
#include "kernel/numeric.h"
#include "platform/host/input.h"
#include "strategy/screens/rm_building_panel.h"
#include "strategy/screens/rm_draw.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_keys.h"
#include "strategy/screens/rm_military.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_town_panels.h"
#include "strategy/screens/rm_trade.h"
#include "strategy/sim/army.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/msg_format.h"
#include "strategy/sim/record_names.h"
#include "strategy/sim/rm_goods_access.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"

namespace {

// Turns the trade screen's globals and the current location into two painted panels, redrawn whole
// on each call. rmScreen_TradePanelDraw works out the kind of deal once and passes it to the trade
// panel, which rebuilds the goods list before a page reads it. The caravan panel then follows
// gTradeStage: 1 shows the list, another value the order. Looks come from hover flags indexed by
// region numbers, which must agree with the input's, and some numbers mean different things on
// different pages. Beyond the goods and caravan lists, the drawing mainly reads shared state.
constexpr int16_t kGoodsIconBase = 2170;
constexpr int16_t kListCell = 2260, kWantedSlot = 2261, kEmptyPurse = 2267, kEmptyPurseHovered = 2268;
constexpr int16_t kTroopIconBase = 69;
// Two columns of nine rows. The cells answer to hover regions 25 to 42, so a change here also
// moves the end of that range.
constexpr int kListCells = 18;
constexpr int kCaravanRows = 3;

const char* Text(int id) { return textDb_Text(id); }

// Frame numbers passed here are relative to the second bank, whose base is read at each call.
// Goods icons and the list cell and purse constants are absolute and must not go through it.
int16_t B(int n) { return int16_t(gRmScreen.secondBankBase + n); }

bool Hovered(int region) { return gPanelMouse.hover[region] != 0; }
// Needs the cursor on the region, the left button down and pressPulse set, all at once, so the
// held look goes away as soon as one of them drops.
bool HeldOn(int region) { return Hovered(region) && mouseState.leftHeld && gPanelMouse.pressPulse; }

// The right button is tested first and so wins when both are held.
uint32_t HoverColour() {
    if (mouseState.rightHeld) return pix16_PackRgb(28, 5, 5);
    if (mouseState.leftHeld) return pix16_PackRgb(5, 5, 10);
    return pix16_CodeColour(1);
}

// A database text that carries no arguments still goes through the
// checked formatter: the data, not the program, says what it holds.
void DrawPlainMessage(surface_type* s, int16_t x, int16_t y, int id, int16_t font) {
    char line[kMessageBufferSize];
    msgFormat_Apply(line, int(sizeof line), Text(id), nullptr, 0);
    draw2d_DrawText(s, x, y, line, font, 2);
}

// The up-down pair of a list: plain, held and hovered looks.
void ListArrows(surface_type* s, bool up, bool down, int upRegion, int downRegion) {
    if (up) {
        draw2d_BlitSprite(s, 225, 410, B(HeldOn(upRegion) ? 17 : 16));
        if (Hovered(upRegion)) draw2d_BlitSprite(s, 225, 410, B(15));
    }
    if (down) {
        draw2d_BlitSprite(s, 225, 445, B(HeldOn(downRegion) ? 20 : 19));
        if (Hovered(downRegion)) draw2d_BlitSprite(s, 225, 445, B(18));
    }
}

// The small arrows of the prices and the carts.
void StepArrows(surface_type* s, int16_t x, int16_t upY, int16_t downY, int upRegion, int downRegion, bool over) {
    draw2d_BlitSprite(s, x, upY, B(HeldOn(upRegion) ? 23 : 22));
    draw2d_BlitSprite(s, x, downY, B(HeldOn(downRegion) ? 26 : 25));
    if (!over) return;
    if (Hovered(upRegion)) draw2d_BlitSprite(s, x, upY, B(21));
    if (Hovered(downRegion)) draw2d_BlitSprite(s, x, downY, B(24));
}


// Refills the list in ascending goods order, one entry per good at most, so GOODS_COUNT must not
// exceed TRADE_LIST_SIZE: nothing here checks the bound. Deal 0, or deal 2 without a destination,
// leaves it empty.
void BuildGoodsList(loc_eco* l, int32_t deal) {
    gTradeListCount = 0;
    const caravan* order = rmScreen_TradeCurrentOrder();
    const loc_eco* to = order ? order->destination : nullptr;
    for (int16_t t = 0; t < GOODS_COUNT; ++t) {
        if (deal == 1) {
            int32_t loaded = 0;
            // Goods already in the order or on the cursor still count in the location's stock, so
            // they are taken off for display. Several lines may hold the same good and are summed:
            // with a stock of 40, lines of 10 and 15 and 5 on the cursor, the list shows 10.
            if (order)
                for (int i = 0; i < order->lineCount && i < CARAVAN_LINES; ++i)
                    if (order->goods[i] == t) loaded += order->amounts[i];
            if (gCarriedGoods == t) loaded += gCursorItem.number;
            const int32_t stock = rm_GetLocationGoods(l, t);
            // Tests the stock before the loaded goods are taken off, so a good loaded to the last
            // unit stays listed with 0 and does not vanish under the cursor.
            if (stock <= 0 && !gShowAll) continue;
            gTradeListTypes[gTradeListCount] = t;
            gTradeListAmounts[gTradeListCount] = num_Saturate<int16_t>(stock - loaded);
            ++gTradeListCount;
        } else if (deal == 2 && to) {
            if (to->offered[t] < 1 && !gShowAll) continue;
            gTradeListTypes[gTradeListCount] = t;
            // The amount is only a placeholder here: GoodsPage reads a foreign location's offer
            // straight from the destination.
            gTradeListAmounts[gTradeListCount] = 0;
            ++gTradeListCount;
        }
    }
}

void GoodsPage(surface_type* s, loc_eco* l, int32_t deal, uint32_t hover, bool over) {
    DrawPlainMessage(s, 138, 450, deal == 1 ? 1415 : 1416, 1);
    const int32_t carried = gCarriedGoods == TRADE_CARRIES_MONEY ? gCursorItem.number : 0;
    const caravan* order = rmScreen_TradeCurrentOrder();
    // Money in the order's purse or on the cursor is still part of the location's money, so both
    // come off: 500.7 with a purse of 120 and 30 carried shows 350.
    const int32_t left = num_TruncToInt(l->money) - (order ? order->purse : 0) - carried;
    draw2d_BlitSprite(s, 40, 130, B(Hovered(24) ? 27 : 28));
    char line[160];
    snprintf(line, sizeof line, "%d\t%s.", left, Text(1757));
    draw2d_DrawText(s, 100, 135, line, 4, 0);

    const loc_eco* to = order ? order->destination : nullptr;
    for (int n = 0; n < kListCells; ++n) {
        // The scroll counts rows of two cells. With a scroll of 3, n = 5 gives entry 11, drawn in
        // column 1, row 2, with its icon at x 132, y 235.
        const int m = 2 * gTradeListScroll + n;
        if (m < 0 || m >= gTradeListCount || m >= TRADE_LIST_SIZE) break;
        const int16_t c = int16_t(n % 2), r = int16_t(n / 2);
        const int16_t t = gTradeListTypes[m];
        if (!goods_IsValid(t)) continue;
        // In the player's own deal a wanted good gets no cell behind its icon, which sets it apart
        // from the others.
        if (deal == 2 || (deal == 1 && !rmScreen_IsWantedGood(t)))
            draw2d_BlitSprite(s, int16_t(11 + 118 * c), int16_t(171 + 30 * r), kListCell);
        draw2d_BlitSprite(s, int16_t(14 + 118 * c), int16_t(175 + 30 * r), int16_t(kGoodsIconBase + t));
        int32_t amount = 0, price = 0;
        if (deal == 1) {
            amount = gTradeListAmounts[m];
            // Without automatic trading the pending price is shown, with it the current one. The
            // wanted slots above show the current price in both cases.
            price = num_TruncToInt(l->autoTrade != 0 ? l->prices[t].current : l->prices[t].pending);
        } else if (to) {
            amount = to->offered[t];
            price = num_TruncToInt(to->prices[t].current);
        }
        snprintf(line, sizeof line, "S %d - \xA3 %d", amount, price);
        draw2d_DrawText(s, int16_t(44 + 118 * c), int16_t(178 + 30 * r), line, 0, 0);
    }
    ListArrows(s, gTradeListScroll > 0, 2 * gTradeListScroll < gTradeListCount, 60, 61);
    if (deal != 1 || !over) return;
    // A second pass, so the outlines lie over icons and text drawn for neighbouring cells.
    for (int n = 0; n < kListCells; ++n) {
        const int m = 2 * gTradeListScroll + n;
        if (!Hovered(25 + n) || m >= gTradeListCount) continue;
        draw2d_DrawRect(s, int16_t(10 + 118 * (n % 2)), int16_t(170 + 30 * (n / 2)), 28, 29, hover);
    }
}

// Asks for the idle armies anew on each drawing, so gGuardIndex may no longer fit the count and is
// checked before use. Regions 24 to 26 are the two arrows and the name here, while on the goods
// page they are the purse and the first cells.
void GuardPage(surface_type* s, loc_eco* l) {
    DrawPlainMessage(s, 138, 450, 1417, 1);
    army* idle[64];
    const int32_t count = rmScreen_TradeIdleArmies(l, idle, 64);
    ListArrows(s, gGuardIndex > 0, gGuardIndex + 1 < count, 24, 25);
    char line[160];
    snprintf(line, sizeof line, "%d\t%s.", count, Text(1756));
    draw2d_DrawText(s, 15, 130, line, 1, 0);
    draw2d_BlitSprite(s, 45, 200, B(38));
    if (gGuardIndex < 0 || gGuardIndex >= count) return;
    const army* g = idle[gGuardIndex];
    for (int k = 0; k < ARMY_SLOTS; ++k) {
        const army_TroopSlot& slot = g->slots[k];
        if (slot.troopType == 0) continue;
        // The first five slots fill the upper row and the rest the lower: slot 7 lands in column
        // 2, its icon at x 113, y 274.
        const int16_t column = int16_t(k < 5 ? k : k - 5);
        const int16_t rowY = int16_t(k < 5 ? 0 : 50);
        draw2d_BlitSprite(s, int16_t(53 + 30 * column), int16_t(224 + rowY),
                          int16_t(gRmScreen.firstBankBase + kTroopIconBase + slot.troopType));
        snprintf(line, sizeof line, "%d", slot.men);
        draw2d_DrawText(s, int16_t(67 + 30 * column), int16_t(257 + rowY), line, 0, 2);
    }
    draw2d_DrawText(s, 125, 179, army_DisplayName(g, 1, 160, line, int(sizeof line)), 1, 2);
    if (Hovered(26)) draw2d_DrawRect(s, 45, 177, 160, 22, pix16_CodeColour(1));
    // The army stores its leader's number plus one, so zero or less means none and both lookups
    // subtract one.
    const leaders_type* leader = g->leader > 0 ? leader_Get(g->leader - 1) : nullptr;
    if (!leader) {
        draw2d_DrawText(s, 50, 325, Text(710), 1, 0);
        return;
    }
    const int32_t portrait = rmScreen_MilitaryPortraitFrame(g->leader - 1);
    if (portrait >= 0) draw2d_BlitSprite(s, 50, 335, int16_t(portrait));
    draw2d_DrawText(s, 135, 335, Text(leader->forename), 1, 0);
    snprintf(line, sizeof line, "%s.", Text(leader->surname));
    draw2d_DrawText(s, 135, 355, line, 1, 0);
}

void TradePanel(loc_eco* l, int32_t deal) {
    surface_type* s = rmScreen_PanelSurface(PANEL_INFO);
    // The list is built even with no surface to draw on, because the input depends on it.
    if (!s) {
        BuildGoodsList(l, deal);
        return;
    }
    const uint32_t hover = HoverColour();
    const bool over = rmScreen_MouseOverPanel(PANEL_INFO);
    draw2d_BlitSprite(s, int16_t(gTradePage == 1 ? 8 : 45), 4, B(gTradePage == 1 ? 10 : 11));
    static constexpr int16_t kFilterX[3] = {140, 176, 216};
    if (gCaravanFilter >= 0 && gCaravanFilter < 3)
        draw2d_BlitSprite(s, kFilterX[gCaravanFilter], 4, B(12 + gCaravanFilter));
    if (l->autoTrade == 1) draw2d_BlitSprite(s, 22, 47, B(35));
    else draw2d_BlitSprite(s, 175, 47, B(36));
    if (over) {
        if (Hovered(1) && gTradePage == 2) draw2d_DrawRect(s, 7, 6, 33, 33, hover);
        if (Hovered(2) && gTradePage == 1) draw2d_DrawRect(s, 46, 6, 33, 33, hover);
        static constexpr int16_t kFilterOutlineX[3] = {139, 178, 217};
        for (int f = 0; f < 3; ++f)
            if (Hovered(3 + f) && gCaravanFilter != f) draw2d_DrawRect(s, kFilterOutlineX[f], 6, 33, 33, hover);
        if (Hovered(6)) draw2d_DrawRect(s, 21, 47, 60, 17, hover);
        if (Hovered(7)) draw2d_DrawRect(s, 174, 47, 60, 17, hover);
    }

    static constexpr int16_t kSlotX[5] = {19, 64, 109, 153, 198};
    static constexpr int16_t kSlotOutlineX[5] = {18, 63, 108, 152, 197};
    static constexpr int16_t kArrowX[5] = {33, 80, 123, 168, 212};
    static constexpr int16_t kPriceX[5] = {41, 88, 131, 176, 220};
    // Slots light up only while the player may change them: an own deal, no automatic trading, and
    // a carried good that is not already wanted.
    if (over && deal == 1 && l->autoTrade != 1 && !rmScreen_IsWantedGood(gCarriedGoods))
        for (int k = 0; k < 5; ++k)
            if (Hovered(8 + k)) draw2d_DrawRect(s, kSlotOutlineX[k], 70, 41, 29, hover);
    for (int k = 0; k < 5; ++k) {
        // tradeShares holds the goods type of each wanted slot; a value of GOODS_COUNT or more
        // marks an empty slot, which gets no icon, arrows or price.
        const uint8_t t = l->tradeShares[k];
        if (t >= GOODS_COUNT) continue;
        draw2d_BlitSprite(s, kSlotX[k], 71, kWantedSlot);
        draw2d_BlitSprite(s, int16_t(kSlotX[k] + 10), 75, int16_t(kGoodsIconBase + t));
        if (l->autoTrade != 1) StepArrows(s, kArrowX[k], 99, 121, 13 + k, 18 + k, over);
        draw2d_DrawNumber(s, kPriceX[k], 106, num_TruncToInt(l->prices[t].current), 10, 0, 2);
    }

    // Must come before GoodsPage, which takes its count, types and amounts from the list.
    BuildGoodsList(l, deal);
    if (gTradePage == 1) GoodsPage(s, l, deal, hover, over);
    else GuardPage(s, l);
}

// Stage 1: the transports, the carts and the clan's caravans.
void CaravanList(surface_type* s, const loc_eco* l, uint32_t hover) {
    // The first drawing after a screen change comes before any input has
    // gathered the list: what it held may be another campaign's.
    rmScreen_BuildCaravanList();
    const int32_t carts = l->tradeWord;
    const bool noCarts = carts < 1;
    // Order matches gTradeTransport. A transport is greyed when the chosen carts exceed its
    // animals, or the carts themselves when on foot; with no carts all three are. For 4 chosen
    // carts, stock7 of 3, stock5 of 6 and 5 carts, only the first is greyed.
    const bool greyed[3] = {gTradeCarts > l->stock7 || noCarts, gTradeCarts > l->stock5 || noCarts,
                            gTradeCarts > carts || noCarts};
    static constexpr int16_t kTransportX[3] = {8, 63, 118};
    for (int i = 0; i < 3; ++i)
        if (greyed[i]) draw2d_BlitSprite(s, kTransportX[i], 378, B(43 + i));
    draw2d_DrawNumber(s, 15, 357, num_TruncToInt(l->stock7), 10, 1, 0);
    draw2d_DrawNumber(s, 96, 357, num_TruncToInt(l->stock5), 10, 1, 0);
    char line[200];
    snprintf(line, sizeof line, "%d %s.", carts, Text(1755));
    draw2d_DrawText(s, 215, 400, line, 1, 0);
    if (carts > 0) {
        StepArrows(s, 180, 381, 409, 65, 66, rmScreen_MouseOverPanel(PANEL_STORES_HEADER));
        snprintf(line, sizeof line, "%d", gTradeCarts);
        draw2d_DrawText(s, 185, 392, line, 0, 0);
    }
    for (int i = 0; i < 3; ++i)
        if (Hovered(44 + i) && !greyed[i]) draw2d_DrawRect(s, kTransportX[i], 379, 50, 40, hover);
    if (gCaravanListScroll > 0) draw2d_BlitSprite(s, 400, 363, B(16));
    // The arrow goes once the last caravan is in view: with 5 caravans and a scroll of 2, 2 + 3 is
    // not below 5.
    if (gCaravanListScroll + kCaravanRows < gCaravanCount) draw2d_BlitSprite(s, 400, 394, B(19));

    if (gCaravanCount <= 0) snprintf(line, sizeof line, "%s.", Text(1752));
    else snprintf(line, sizeof line, "%d %s.", gCaravanCount, Text(gCaravanCount == 1 ? 1753 : 1754));
    draw2d_DrawText(s, 30, 10, line, 4, 0);
    for (int j = 0; j < kCaravanRows; ++j) {
        const int index = gCaravanListScroll + j;
        if (index < 0 || index >= gCaravanCount || index >= RM_CARAVAN_LIST_SIZE) break;
        const caravan* c = gCaravanList[index];
        if (!c) continue;
        const int16_t y = int16_t(110 * j);
        const bool home = c->state == CARAVAN_RETURNING;
        // The precision caps the name at its field size, so it need not end in a zero byte.
        snprintf(line, sizeof line, "%s %.*s.", Text(home ? 1773 : 1774), LOC_NAME_SIZE,
                 c->destination ? c->destination->name : "");
        draw2d_DrawText(s, 12, int16_t(40 + y), line, 1, 0);
        if (c->purse > 0) draw2d_BlitSprite(s, 180, int16_t(70 + y), B(28));
        else draw2d_BlitSprite(s, 190, int16_t(70 + y), kEmptyPurse);
        draw2d_DrawNumber(s, 210, int16_t(100 + y), c->purse, 10, 4, 2);
        rmScreen_TradeCaravanCardDraw(s, c, 10, int16_t(60 + y), home ? 1 : 2);
    }
}

// Stage 2: the order being put together.
void OrderPanel(surface_type* s, uint32_t hover) {
    const caravan* order = rmScreen_TradeCurrentOrder();
    if (!order) return;
    draw2d_BlitSprite(s, 0, 0, B(37));
    const loc_eco* to = order->destination;
    char line[200];
    if (to) {
        snprintf(line, sizeof line, "%s %.*s. %s", Text(1759), LOC_NAME_SIZE, to->name, clan_Name(to->clan));
    } else {
        snprintf(line, sizeof line, "%s", Text(1758));
    }
    draw2d_DrawText(s, 212, 6, line, 1, 2);
    for (int i = 0; i < 3; ++i) draw2d_BlitSprite(s, int16_t(8 + 55 * i), 107, B(43 + i));
    // Keeps the frame within the three transports: 40 to 42 active, 43 to 45 greyed.
    const int16_t transport = std::clamp<int16_t>(gTradeTransport, 0, 2);
    const bool own = to && to->clan == gStrat.currentClan;
    // The left button is active for one of the clan's own locations even with an empty purse,
    // while a foreign one needs at least 1 in it. Otherwise it stays greyed and gets no hover
    // outline.
    if (!to || (!own && order->purse < 1)) {
        draw2d_BlitSprite(s, 255, 107, B(43 + transport));
    } else {
        draw2d_BlitSprite(s, 255, 107, B(40 + transport));
        draw2d_BlitSprite(s, 262, 114, B(33));
        if (Hovered(47)) draw2d_DrawRect(s, 255, 107, 51, 41, hover);
    }
    draw2d_BlitSprite(s, 336, 107, B(40 + transport));
    draw2d_BlitSprite(s, 330, 106, B(34));
    if (Hovered(48)) draw2d_DrawRect(s, 336, 107, 51, 41, hover);

    rmScreen_TradeCaravanCardDraw(s, order, 13, 35, 0);
    for (int j = 0; j < order->lineCount && j < CARAVAN_LINES; ++j)
        if (Hovered(50 + j)) draw2d_DrawRect(s, int16_t(20 + 30 * j), 40, 26, 26, hover);
    if (order->purse >= 1) {
        draw2d_BlitSprite(s, 185, 45, B(Hovered(49) ? 27 : 28));
    } else {
        // The empty purse lights up only while the cursor really carries money, since
        // gCarriedGoods alone is not enough without a cursor frame.
        const bool money = gCarriedGoods == TRADE_CARRIES_MONEY && gCursorItem.frame != 0;
        draw2d_BlitSprite(s, 195, 45, Hovered(49) && money ? kEmptyPurseHovered : kEmptyPurse);
    }
    draw2d_DrawNumber(s, 215, 80, order->purse, 10, 4, 2);
}

}  // namespace

// Sprites and amounts go to the given surface, but the texts go to the caravan panel's surface
// when there is one, at the same coordinates; a caller drawing elsewhere gets its texts on that
// panel. The duration is written 22 pixels above y, so the caller must leave room there.
void rmScreen_TradeCaravanCardDraw(surface_type* s, const caravan* c, int16_t x, int16_t y, int32_t kind) {
    surface_type* texts = rmScreen_PanelSurface(PANEL_STORES_HEADER);
    if (!s || !c) return;
    if (!texts) texts = s;
    draw2d_BlitSprite(s, x, y, B(kind == 0 ? 9 : kind == 1 ? 6 : 2));
    for (int i = 0; i < CARAVAN_LINES; ++i) {
        // Unused places are covered first, then goods are drawn by amount and type, whatever
        // lineCount says.
        if (i >= c->lineCount) draw2d_BlitSprite(s, int16_t(x + 9 + 30 * i), int16_t(y + 8), B(30 + kind));
        if (c->amounts[i] > 0 && goods_IsValid(c->goods[i])) {
            draw2d_BlitSprite(s, int16_t(x + 11 + 30 * i), int16_t(y + 8), int16_t(kGoodsIconBase + c->goods[i]));
            draw2d_DrawNumber(s, int16_t(x + 21 + 30 * i), int16_t(y + 36), c->amounts[i], 10, 0, 2);
        }
    }
    char line[200];
    if (!c->guard) {
        draw2d_DrawText(texts, int16_t(x + 240), int16_t(y + 7), Text(1776), 3, 0);
    } else {
        draw2d_DrawText(texts, int16_t(x + 240), int16_t(y + 10), Text(1777), 1, 0);
        // A guard without a home still gets the guard heading, but no name.
        if (c->guard->home)
            draw2d_DrawText(texts, int16_t(x + 240), int16_t(y + 30),
                            army_DisplayName(c->guard, 1, 170, line, int(sizeof line)), 1, 0);
    }
    if (c->daysLeft > 0) {
        snprintf(line, sizeof line, "%s\t%s.", rmScreen_DurationText(c->daysLeft), Text(32));
        draw2d_DrawText(texts, int16_t(x + 265), int16_t(y - 22), line, 1, 0);
    }
}

// Without a current location nothing is drawn and the goods list keeps its old contents. The trade
// panel comes first, so a missing caravan panel does not stop the list from being rebuilt.
void rmScreen_TradePanelDraw() {
    loc_eco* l = gStrat.currentLocation;
    if (!l) return;
    const int32_t deal = rmScreen_TradeDealKind();
    TradePanel(l, deal);
    surface_type* s = rmScreen_PanelSurface(PANEL_STORES_HEADER);
    if (!s) return;
    if (gTradeStage == 1) CaravanList(s, l, HoverColour());
    else OrderPanel(s, HoverColour());
}
