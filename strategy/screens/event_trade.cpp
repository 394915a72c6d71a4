// event_trade.cpp -- the caravan trade deal: a caravan of the player's has
// arrived with nothing to buy; the player picks the goods its destination
// wants into the caravan's slots, carried on the cursor, and pays at the
// destination's prices.
#include <cstdint>
#include <cstdio>

#include "gfx2d/blit.h"
#include "gfx2d/colour.h"
#include "gfx2d/cursor_item.h"
#include "gfx2d/font.h"
#include "gfx2d/shapes.h"
#include "kernel/numeric.h"
#include "platform/host/input.h"
#include "strategy/screens/event_page.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/text_db.h"

namespace {

// Slots take regions 0 to 4, one per index, and offers take 5 to 9, so the three region groups
// must stay apart when any count grows.
constexpr int16_t kAcceptRegion = 11, kRefuseRegion = 12, kOfferRegion = 5;

// Cuts the current price to a whole number before any multiplying: at 4.9 a unit, three units
// count as 12, not 14. A goods number outside the table costs 0.
int Price(const loc_eco* l, int goods) {
    return goods >= 0 && goods < GOODS_COUNT ? num_TruncToInt(l->prices[goods].current) : 0;
}

// The cursor's number counts as deal goods only while carried names a type, so an empty hand reads
// as 0 whatever the cursor item holds.
int CarriedCount() { return gEventDeal.carried >= 0 ? gCursorItem.number : 0; }

// Changes the deal's carried type and the cursor item together, since the count is kept only on
// the cursor. A count below 1 empties the hand, so callers can put down the last unit by passing
// the count less one.
void Carry(int goods, int count) {
    if (count < 1) {
        gEventDeal.carried = -1;
        gCursorItem.frame = 0;
        gCursorItem.number = 0;
        return;
    }
    gEventDeal.carried = int16_t(goods);
    gCursorItem.frame = int16_t(EVENT_GOODS_ICON + goods);
    gCursorItem.number = num_Narrow<int16_t>(count);
    gCursorItem.font = 1;
}

// Units of the goods in the slots and on the cursor.
int InDeal(int goods) {
    int n = gEventDeal.carried == goods ? CarriedCount() : 0;
    for (const event_DealSlot& slot : gEventDeal.slots)
        if (slot.goods == goods) n += slot.quantity;
    return n;
}

// The page's caravan, when it has one with a destination to trade at.
caravan* View(const event_type* page) {
    caravan* c = page ? page->caravan : nullptr;
    // A non-null result promises a destination, so callers read it without a check of their own.
    return c && c->destination ? c : nullptr;
}

bool OverPage() { return rmScreen_MouseOverPanel(PANEL_EVENT_PAGE); }

// Regions without a slot or offer behind them are cleared, not just left undeclared, or a hover
// flag from an earlier frame would still answer. Slot 2, for example, spans x 170 to 198.
void DeclareRegions(int lineCount) {
    for (int i = 0; i < EVENT_DEAL_SLOTS; ++i) {
        if (i < lineCount) rmScreen_HoverRegion(int16_t(i), int16_t(110 + 30 * i), 140, int16_t(138 + 30 * i), 160);
        else gPanelMouse.hover[i] = 0;
    }
    for (int i = 0; i < EVENT_DEAL_OFFERS; ++i) {
        if (i < gEventDeal.offerCount)
            rmScreen_HoverRegion(int16_t(kOfferRegion + i), int16_t(395 + 30 * i), 140, int16_t(423 + 30 * i), 160);
        else gPanelMouse.hover[kOfferRegion + i] = 0;
    }
    rmScreen_HoverRegion(kAcceptRegion, 80, 320, 280, 345);
    rmScreen_HoverRegion(kRefuseRegion, 380, 320, 550, 345);
}

// Buys slot by slot in order, so when the purse runs short the earlier slots are served first.
// Goods still on the cursor are not bought; event_Next drops them.
void Accept(caravan* c) {
    loc_eco* to = c->destination;
    for (int i = 0; i < EVENT_DEAL_SLOTS; ++i) {
        const event_DealSlot& slot = gEventDeal.slots[i];
        // An empty slot leaves the caravan's line of the same index as it was.
        if (slot.goods == EVENT_DEAL_EMPTY) continue;
        const int g = slot.goods;
        // Read anew for each slot, because two slots may hold the same goods and the first has
        // already drawn on the stock.
        const int stock = loc_GetStock(to, g);
        int q = slot.quantity < stock ? slot.quantity : stock;
        if (q < 0) q = 0;
        const float price = g < GOODS_COUNT ? to->prices[g].current : 0.0f;
        int cost = q * Price(to, g);
        // Nothing bought costs nothing, however short the purse.
        while (cost > c->purse && q > 0) {
            // Gives up one unit at a time and takes the cost again from the uncut price. With 4
            // units at 2.5 and a purse of 7, the first cost is 4 * 2 = 8; 3 units then come to
            // 7.5, cut to 7, which fits.
            --q;
            cost = num_TruncToInt(float(q) * price);
        }
        c->purse -= cost;
        c->goods[i] = uint8_t(g);
        c->amounts[i] = int16_t(q);
        loc_SetStock(to, g, num_Narrow<int16_t>(stock - q));
    }
}

}  // namespace

// Offers are the first five goods, in goods order, that the destination wants; entries past
// offerCount keep old values and must not be read. The total covers the slots only, not the
// cursor.
void event_TradeRefresh(const event_type* page) {
    gEventDeal.offerCount = 0;
    gEventDeal.total = 0;
    const caravan* c = View(page);
    if (!c) return;
    const loc_eco* to = c->destination;
    for (int g = 0; g < GOODS_COUNT && gEventDeal.offerCount < EVENT_DEAL_OFFERS; ++g)
        if (to->offered[g] > 0) gEventDeal.offers[gEventDeal.offerCount++] = int16_t(g);
    int total = 0;
    for (const event_DealSlot& slot : gEventDeal.slots)
        if (slot.goods != EVENT_DEAL_EMPTY) total += Price(to, slot.goods) * slot.quantity;
    gEventDeal.total = num_Narrow<int16_t>(total);
}

// Tests both the demand and the purse with the carried units counted in. If 3 are wanted, 2 lie in
// slots and 1 is on the cursor, a fourth is refused. If the slots cost 12 and one unit at 5 is
// carried, another at 5 needs a purse of 22.
bool event_TradeCanAdd(const event_type* page, int goods) {
    const caravan* c = View(page);
    if (!c || goods < 0 || goods >= GOODS_COUNT) return false;
    const loc_eco* to = c->destination;
    if (InDeal(goods) >= to->offered[goods]) return false;
    int price = 0;
    for (const event_DealSlot& slot : gEventDeal.slots)
        if (slot.goods != EVENT_DEAL_EMPTY) price += Price(to, slot.goods) * slot.quantity;
    price += Price(to, goods);
    if (gEventDeal.carried >= 0) price += CarriedCount() * Price(to, gEventDeal.carried);
    return price <= c->purse;
}

void event_TradeDealInput(event_type* page) {
    caravan* c = View(page);
    if (!c) {
        gEventDeal.offerCount = 0;
        event_DefaultInput(page);
        return;
    }
    // Must come before the regions are declared, as the offer count decides which of them exist.
    event_TradeRefresh(page);
    const int lineCount = c->lineCount < EVENT_DEAL_SLOTS ? c->lineCount : EVENT_DEAL_SLOTS;
    DeclareRegions(lineCount);
    const rmScreen_PanelMouse& m = gPanelMouse;
    const bool over = OverPage();
    const bool leftPulse = over && m.pressPulse && mouseState.leftHeld;
    const bool rightPulse = over && m.pressPulse && mouseState.rightHeld;
    for (int i = 0; i < gEventDeal.offerCount; ++i) {
        if (!m.hover[kOfferRegion + i]) continue;
        const int g = gEventDeal.offers[i];
        if (leftPulse && event_TradeCanAdd(page, g)) {
            // The hand holds one goods type at a time; a click on another type does nothing until
            // it is empty.
            if (gEventDeal.carried < 0) Carry(g, 1);
            else if (gEventDeal.carried == g) Carry(g, CarriedCount() + 1);
        } else if (rightPulse && gEventDeal.carried == g) {
            Carry(g, CarriedCount() - 1);
        }
    }
    // Left lifts one unit from a slot, right puts one down. Neither asks event_TradeCanAdd,
    // because the unit only moves between slot and cursor and the deal as a whole stays the same.
    for (int i = 0; i < lineCount; ++i) {
        if (!m.hover[i]) continue;
        event_DealSlot& slot = gEventDeal.slots[i];
        if (leftPulse && slot.quantity > 0) {
            if (gEventDeal.carried < 0 || gEventDeal.carried == slot.goods) {
                Carry(slot.goods, CarriedCount() + 1);
                --slot.quantity;
            }
        } else if (rightPulse && gEventDeal.carried >= 0 && slot.quantity < EVENT_DEAL_SLOT_MAX &&
                   (slot.goods == gEventDeal.carried || slot.goods == EVENT_DEAL_EMPTY)) {
            // The slot takes its type before Carry runs, since putting down the last unit sets
            // carried to -1.
            slot.goods = uint8_t(gEventDeal.carried);
            ++slot.quantity;
            Carry(gEventDeal.carried, CarriedCount() - 1);
        }
        // An emptied slot gives up its type, so that other goods can go into it.
        if (slot.quantity == 0) slot.goods = EVENT_DEAL_EMPTY;
    }
    // The moves above changed the slots, so the total is taken again.
    event_TradeRefresh(page);
    const bool edge = over && m.pressEdge && mouseState.leftHeld;
    if (edge && m.hover[kAcceptRegion]) {
        // Has to run before event_Next, which empties the slots of a deal page.
        Accept(c);
        event_Next();
    } else if (edge && m.hover[kRefuseRegion]) {
        // Refusing clears the caravan's lines but touches neither its purse nor the destination's
        // stock.
        for (int i = 0; i < CARAVAN_LINES; ++i) {
            c->goods[i] = 0;
            c->amounts[i] = 0;
        }
        event_Next();
    }
}

void event_DrawTradeDealPage(const event_type* page) {
    surface_type* s = event_PageSurface();
    if (!s) return;
    draw2d_DrawText(s, 320, 10, textDb_Text(1012), 12, 2);
    const caravan* c = View(page);
    if (!c) return;
    const loc_eco* to = c->destination;
    // Drawing does not rely on the input having run first to fill the offers and the total.
    event_TradeRefresh(page);
    char line[96];
    snprintf(line, sizeof line, "Your caravan has arrived at %.*s.", LOC_NAME_SIZE, to->name);
    draw2d_DrawText(s, 320, 70, line, 13, 2);
    snprintf(line, sizeof line, "Your have %d to spend.", int(c->purse));
    draw2d_DrawText(s, 320, 100, line, 13, 2);
    // The two panels are counted from the page's base frame, while the goods icons are resident
    // frames with fixed numbers.
    const int16_t b = gEventQueue.baseFrame;
    draw2d_BlitSpriteOpaque(s, 100, 130, int16_t(b + EVENT_FRAME_DEAL_SLOTS));
    draw2d_BlitSpriteOpaque(s, 385, 130, int16_t(b + EVENT_FRAME_DEAL_OFFERS));
    const uint16_t outline = pix16_PackRgb(31, 31, 31);
    const bool over = OverPage();
    for (int i = 0; i < EVENT_DEAL_SLOTS; ++i) {
        const event_DealSlot& slot = gEventDeal.slots[i];
        if (slot.goods != EVENT_DEAL_EMPTY) {
            const int16_t x = int16_t(110 + 30 * i);
            draw2d_BlitSprite(s, x, 140, int16_t(EVENT_GOODS_ICON + slot.goods));
            draw2d_DrawNumber(s, int16_t(x + 5), 165, slot.quantity, 10, 1, 0);
            snprintf(line, sizeof line, "%d", Price(to, slot.goods) * slot.quantity);
            draw2d_DrawText(s, int16_t(x + 10), 188, line, 1, 2);
        }
        if (over && gPanelMouse.hover[i]) draw2d_DrawRect(s, int16_t(107 + 30 * i), 136, 26, 26, outline);
    }
    for (int i = 0; i < gEventDeal.offerCount; ++i) {
        const int g = gEventDeal.offers[i];
        const int16_t x = int16_t(395 + 30 * i);
        draw2d_BlitSprite(s, x, 140, int16_t(EVENT_GOODS_ICON + g));
        // Shows what is still wanted: with 5 offered, 2 in slots and 1 on the cursor, it reads 2.
        draw2d_DrawNumber(s, int16_t(x + 5), 165, to->offered[g] - InDeal(g), 10, 1, 0);
        snprintf(line, sizeof line, "%d", Price(to, g));
        draw2d_DrawText(s, int16_t(x + 10), 188, line, 1, 2);
        if (over && gPanelMouse.hover[kOfferRegion + i]) draw2d_DrawRect(s, int16_t(392 + 30 * i), 136, 26, 26, outline);
    }
    if (gEventDeal.total > 0) {
        snprintf(line, sizeof line, "Total cost: %d", int(gEventDeal.total));
        draw2d_DrawText(s, 110, 220, line, 13, 0);
    }
    const bool onAccept = over && gPanelMouse.hover[kAcceptRegion], onRefuse = over && gPanelMouse.hover[kRefuseRegion];
    draw2d_DrawText(s, 80, 320, "Complete the deal", int16_t(onAccept ? 15 : 14), 0);
    draw2d_DrawText(s, 550, 320, "Refuse the deal", int16_t(onRefuse ? 15 : 14), 1);
}
