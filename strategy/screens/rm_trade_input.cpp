// rm_trade_input.cpp -- the town trade screen's input: the wanted goods and
// their prices, automatic trading, and caravans put together with the
// mouse.  Goods and money ride on the cursor only as a promise; nothing
// leaves the location before the caravan is sent.
#include <algorithm>
#include <cstring>

#include "gfx2d/cursor_item.h"
#include "gfx2d/tooltip.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "platform/host/input.h"
#include "strategy/screens/map_input.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_draw.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_town_panels.h"
#include "strategy/screens/rm_trade.h"
#include "strategy/sim/army.h"
#include "strategy/sim/eco_market.h"
#include "strategy/sim/eco_price.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/rm_goods_access.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"
#include "platform/sound/battle_sound.h"

// Turns each frame's mouse state into changes to the current location's trade settings and to one
// draft caravan order. rmScreen_TtradeInput drives the frame: it refreshes the mouse, declares the
// hover regions, then runs handlers that test those regions by number. gTradeStage splits the
// work: in stage 1 the player sets the carts and picks a transport, and in stage 2 the purse and
// cart lines are filled for a destination that rmScreen_TradeMapClick sets. Sending or cancelling
// leads back to stage 1. The handlers share what the cursor holds, and a common changed flag ends
// in a redraw of both panels.
caravan* gTradeOrder = nullptr;
int16_t gTradeCarts = 1;
int16_t gTradeTransport = 0;
int16_t gCaravanListScroll = 0;
int16_t gTradeListCount = 0;
int16_t gTradeListTypes[TRADE_LIST_SIZE] = {};
int16_t gTradeListAmounts[TRADE_LIST_SIZE] = {};
// Holds a goods number below GOODS_COUNT, or the money or nothing marker. It counts only together
// with gCursorItem.frame: a frame of 0 means an empty hand, whatever this says.
uint8_t gCarriedGoods = TRADE_CARRIES_NOTHING;

namespace {

constexpr int32_t kButtonSample = 1, kArrowSample = 5, kToggleSample = 6;
constexpr int16_t kGoodsIconBase = 2170;
constexpr int16_t kBagSmall = 2269, kBagMiddle = 2270, kBagLarge = 2271;
// A wanted slot at this value or above is free; one below GOODS_COUNT names the good it wants.
constexpr uint8_t kEmptySlot = 100;
constexpr float kOrderSpeed = 3.0f;
// Indexed by gTradeTransport: 0 uses up stock7, 1 uses up stock5, and 2 needs no animals and has
// the lowest figure.
constexpr float kTransportSpeeds[3] = {30.0f, 17.0f, 7.0f};
constexpr int kCaravanRows = 3;
constexpr int kListCells = 18;
constexpr uint8_t kGuardingOrder = 9;

rmScreen_CaravanSender sSender = caravan_Send;

const uint8_t* Hover() { return gPanelMouse.hover; }
// The Held tests follow pressPulse and serve steppers such as the scroll arrows and the purse. The
// Pressed tests follow pressEdge and serve switches such as the page and filter buttons.
bool LeftHeld(int region) { return mouseState.leftHeld && gPanelMouse.pressPulse && Hover()[region]; }
bool LeftPressed(int region) { return mouseState.leftHeld && gPanelMouse.pressEdge && Hover()[region]; }
bool RightHeld(int region) { return mouseState.rightHeld && gPanelMouse.pressPulse && Hover()[region]; }
bool RightPressed(int region) { return mouseState.rightHeld && gPanelMouse.pressEdge && Hover()[region]; }

// A region that only counts over one panel; elsewhere it is not hovered.
void Region(int panel, int16_t region, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    if (rmScreen_MouseOverPanel(panel)) {
        rmScreen_HoverRegion(region, x0, y0, x1, y1);
    } else if (gPanelMouse.hover[region]) {
        // The change is flagged only if the region was hovered, so a mouse resting elsewhere does
        // not ask for a redraw each frame.
        gPanelMouse.hover[region] = 0;
        gPanelMouse.changed = 1;
    }
}

void Unhover(int16_t region) {
    if (!gPanelMouse.hover[region]) return;
    gPanelMouse.hover[region] = 0;
    gPanelMouse.changed = 1;
}

// The frame test lets GuardChooser and WantedSlots empty the hand by zeroing the frame alone,
// although gCarriedGoods keeps its old value.
bool CarriesGoods() { return gCarriedGoods < GOODS_COUNT && gCursorItem.frame != 0; }
bool CarriesMoney() { return gCarriedGoods == TRADE_CARRIES_MONEY && gCursorItem.frame != 0; }
bool CarriesNothing() { return gCursorItem.frame == 0 || gCarriedGoods == TRADE_CARRIES_NOTHING; }

void Carry(uint8_t what, int32_t number, int16_t frame) {
    gCarriedGoods = what;
    gCursorItem.number = num_Saturate<int16_t>(number);
    gCursorItem.frame = frame;
}

// Money in hand shows a bag by the amount; the treasury's own pick-up
// changes bags earlier than every other money move.
int16_t BagFrame(int32_t number, int32_t middleUpTo) {
    // With middleUpTo 5, an amount of 6 shows the large bag; with 15 it still shows the middle
    // one. Amounts of 2 or less show the small bag in both cases.
    if (number <= 2) return kBagSmall;
    return number <= middleUpTo ? kBagMiddle : kBagLarge;
}

void CarryMoney(int32_t number, int32_t middleUpTo) {
    // Counting down to 0 empties the hand here, so callers can pass number - 1 without testing for
    // the last piece.
    if (number <= 0) {
        rmScreen_TradeClearCursor();
        return;
    }
    Carry(TRADE_CARRIES_MONEY, number, BagFrame(number, middleUpTo));
}

void Changed(bool* changed, int32_t sample) {
    *changed = true;
    if (sample >= 0) bsnd_Play(sample, 1, 1.0f);
}


void EmptyLines(caravan* order) {
    // A line is empty by its amount, not by its good, since 0 is also what a cleared goods entry
    // holds. The price limits are left as they are.
    std::memset(order->goods, 0, sizeof order->goods);
    std::memset(order->amounts, 0, sizeof order->amounts);
}

bool OwnClan(const loc_eco* l) { return l && l->clan == gStrat.currentClan; }

int32_t CartsFor(const loc_eco* l, int16_t transport) {
    // The smallest limit wins. With tradeWord 4, gTradeCarts 3 and stock7 at 2.9, transport 0
    // gives 2 carts, while transport 2 gives 3 because no animals are counted.
    int32_t n = std::min<int32_t>({l->tradeWord, 5, gTradeCarts});
    if (transport == 0) n = std::min(n, num_TruncToInt(l->stock7));
    if (transport == 1) n = std::min(n, num_TruncToInt(l->stock5));
    return std::max(n, 0);
}

void ShowMap(bool shown) {
    gPanels[PANEL_MAP].shown = shown ? 1 : 0;
    // A value of -1 asks the next drawing to open the map, and that drawing turns it into 1. A
    // value above 0 is left alone, so StageTwo can call this each frame without opening the map
    // again.
    if (shown && gTradeMapOpen <= 0) gTradeMapOpen = -1;
    if (!shown) gTradeMapOpen = 0;
}

void EndOrder(caravan* order) {
    // The draft record itself is kept for the next order. Its goods lines stay filled until
    // StageOne starts that order and empties them.
    gTradeStage = 1;
    gPendingScreen = SCREEN_TTRADE;
    order->purse = 0;
    order->guard = nullptr;
    ShowMap(false);
    rmScreen_TradeClearCursor();
}

void Send(loc_eco* l, caravan* order) {
    loc_eco* to = order->destination;
    const bool own = OwnClan(to);
    // The guard may have marched off or fallen since it was chosen.
    army* idle[64];
    const int32_t idleCount = rmScreen_TradeIdleArmies(l, idle, 64);
    if (order->guard && std::find(idle, idle + idleCount, order->guard) == idle + idleCount) order->guard = nullptr;
    caravan_Lines lines = {};
    std::memcpy(lines.goods, order->goods, sizeof lines.goods);
    std::memcpy(lines.amounts, order->amounts, sizeof lines.amounts);
    std::memcpy(lines.priceLimits, order->priceLimits, sizeof lines.priceLimits);
    const int16_t transport = std::clamp<int16_t>(gTradeTransport, 0, 2);
    // The route finder allocates: the order and the home must stay put.
    const CKernelPin pinOrder(order);
    const CKernelPin pinHome(l);
    // If the sender returns null, the location keeps its money, carts, animals and goods, but the
    // draft still ends below.
    caravan* sent = sSender(l, to, lines, kTransportSpeeds[transport], 1);
    if (sent) {
        sent->state = own ? CARAVAN_DELIVERING : CARAVAN_BUYING;
        l->money -= float(order->purse);
        sent->purse = order->purse;
        sent->guard = order->guard;
        // An army with this order no longer counts as idle, so rmScreen_TradeIdleArmies cannot
        // offer it for a second caravan.
        if (order->guard) order->guard->order = kGuardingOrder;
        // The carts must be counted before tradeWord and the animal stocks are lowered, as
        // CartsFor reads both. With 3 carts left and all 3 sent, a later count would give 0.
        const int32_t n = CartsFor(l, transport);
        sent->lineCount = uint8_t(n);
        l->tradeWord = num_Narrow<int16_t>(l->tradeWord - n);
        if (own) {
            for (int i = 0; i < n; ++i) {
                // The stock is read again for each line, so two lines of one good share what is
                // there: with 6 in stock and two lines of 4, the first loads 4 and the second 2.
                // Only a caravan to an own location takes goods along; one sent to buy leaves the
                // stock untouched.
                const int32_t stock = rm_GetLocationGoods(l, sent->goods[i]);
                if (stock < sent->amounts[i]) sent->amounts[i] = num_Saturate<int16_t>(std::max(stock, 0));
                rm_AddLocationGoods(l, sent->goods[i], int16_t(-sent->amounts[i]));
            }
        }
        sent->animals7 = sent->animals5 = 0;
        if (transport == 0) {
            l->stock7 -= float(n);
            sent->animals7 = int16_t(n);
        } else if (transport == 1) {
            l->stock5 -= float(n);
            sent->animals5 = int16_t(n);
        }
    }
    EndOrder(order);
}

void Tooltips(bool goodsPage) {
    static constexpr struct {
        int16_t first, last;
        int text;
    } kTips[] = {{1, 1, 977}, {2, 2, 978}, {3, 3, 979}, {4, 4, 980}, {5, 5, 981},
                 {6, 6, 982}, {7, 7, 983}, {8, 12, 984}, {13, 17, 985}, {18, 22, 986}};
    for (const auto& tip : kTips)
        for (int16_t r = tip.first; r <= tip.last; ++r)
            if (Hover()[r]) draw2d_SetTooltip(textDb_Text(tip.text));
    // Region 24 is the treasury on page 1 but a guard arrow on page 2, so its text depends on the
    // page. Region 26 is a list cell on page 1 and needs the opposite test.
    if (goodsPage && Hover()[24]) draw2d_SetTooltip(textDb_Text(993));
    if (!goodsPage && Hover()[26]) draw2d_SetTooltip(textDb_Text(989));
    for (int16_t r = 44; r <= 46; ++r)
        if (gTradeStage == 1 && Hover()[r]) draw2d_SetTooltip(textDb_Text(990 + (r - 44)));
}

void DeclareRegions() {
    // The numbers tie this function to the handlers. Regions 8 to 12 are the wanted slots, 13 to
    // 17 raise a price and 18 to 22 lower it, 44 to 46 choose the transport, 49 is the purse and
    // 50 to 54 are the cart lines. Moving a number here means changing its handler and its tooltip
    // too.
    const int info = PANEL_INFO, caravans = PANEL_STORES_HEADER;
    Region(info, 1, 7, 6, 40, 39);
    Region(info, 2, 46, 6, 79, 39);
    const int16_t filterX[3] = {139, 178, 217};
    for (int16_t i = 0; i < 3; ++i) Region(info, int16_t(3 + i), filterX[i], 6, int16_t(filterX[i] + 33), 39);
    Region(info, 6, 22, 48, 80, 63);
    Region(info, 7, 175, 48, 233, 63);
    const int16_t slotX[5] = {19, 64, 109, 153, 198};
    for (int16_t k = 0; k < 5; ++k) Region(info, int16_t(8 + k), slotX[k], 71, int16_t(slotX[k] + 39), 99);
    if (!rmScreen_MouseOverPanel(info)) Unhover(8);
    const loc_eco* l = gStrat.currentLocation;
    const int16_t arrowX[5] = {33, 80, 123, 168, 212};
    for (int16_t k = 0; k < 5; ++k) {
        // TradePanelButtons changes prices on hover alone and does not look at autoTrade.
        // Forgetting the arrows here is what keeps prices from being changed by hand while
        // automatic trading is on.
        if (l && l->autoTrade != 1) {
            Region(info, int16_t(13 + k), arrowX[k], 99, int16_t(arrowX[k] + 11), 105);
            Region(info, int16_t(18 + k), arrowX[k], 121, int16_t(arrowX[k] + 11), 127);
        } else {
            Unhover(int16_t(13 + k));
            Unhover(int16_t(18 + k));
        }
    }
    // The two pages share region numbers; the other page's are forgotten.
    if (gTradePage == 1) {
        for (int16_t n = 0; n < kListCells; ++n) {
            // The list is two columns wide and fills row by row. Cell 5 is column 1, row 2, so
            // region 30 covers x 129 to 155 and y 231 to 257.
            const int16_t c = int16_t(n % 2), r = int16_t(n / 2);
            Region(info, int16_t(25 + n), int16_t(11 + 118 * c), int16_t(171 + 30 * r), int16_t(37 + 118 * c),
                   int16_t(197 + 30 * r));
        }
        Region(info, 24, 40, 130, 100, 165);
        Region(info, 60, 225, 410, 241, 435);
        Region(info, 61, 225, 445, 241, 470);
    } else {
        // Forgetting starts at 27 because page 2 declares 24, 25 and 26 anew for the two guard
        // arrows and the guard box.
        for (int16_t r = 26 + 1; r < 25 + kListCells; ++r) Unhover(r);
        Unhover(60);
        Unhover(61);
        Region(info, 24, 225, 410, 241, 435);
        Region(info, 25, 225, 445, 241, 470);
        Region(info, 26, 45, 177, 205, 201);
    }
    // Regions 47 and 48 change their meaning with the stage: list scroll arrows in stage 1, send
    // and cancel in stage 2. Regions that belong to one stage alone are forgotten in the other, so
    // an old hover cannot trigger them.
    if (gTradeStage == 1) {
        for (int16_t i = 0; i < 5; ++i) Unhover(int16_t(50 + i));
        Unhover(49);
        Region(caravans, 44, 8, 379, 58, 419);
        Region(caravans, 45, 63, 379, 113, 419);
        Region(caravans, 46, 118, 379, 168, 419);
        Region(caravans, 47, 400, 363, 416, 388);
        Region(caravans, 48, 400, 394, 416, 419);
        Region(caravans, 65, 180, 381, 195, 391);
        Region(caravans, 66, 180, 409, 195, 419);
    } else {
        for (int r : {44, 45, 46, 65, 66}) Unhover(int16_t(r));
        Region(caravans, 47, 255, 107, 331, 147);
        Region(caravans, 48, 336, 107, 412, 147);
        Region(caravans, 49, 185, 45, 245, 80);
        for (int16_t i = 0; i < 5; ++i)
            Region(caravans, int16_t(50 + i), int16_t(20 + 30 * i), 40, int16_t(47 + 30 * i), 66);
    }
}

void ListScroll(bool* changed) {
    if (gTradePage != 1 || !rmScreen_MouseOverPanel(PANEL_INFO)) return;
    // One step moves a whole row, which is two entries. With 21 entries the limit is 21 - 18 = 3,
    // so scrolling stops at 2, where the cells start at entry 4 and the last entry is in view.
    if ((mouseState.dz < 0 || LeftHeld(61)) && 2 * gTradeListScroll < gTradeListCount - kListCells) {
        ++gTradeListScroll;
        Changed(changed, kArrowSample);
    } else if ((mouseState.dz > 0 || LeftHeld(60)) && gTradeListScroll > 0) {
        --gTradeListScroll;
        Changed(changed, kArrowSample);
    }
}

void Treasury(loc_eco* l, caravan* order, bool* changed) {
    if (gTradePage != 1 || !LeftHeld(24) || l->money <= 0.0f) return;
    const int32_t treasury = num_TruncToInt(l->money);
    // The purse is already spoken for: what the cursor may take is what
    // the treasury holds beyond it, so the treasury never goes below 0.
    const int32_t free = std::max(0, treasury - (gTradeStage == 2 ? order->purse : 0));
    // The first click takes 1, even if it is a double click or goods were in hand. After that a
    // click adds 1 and a double click takes all that is free: a treasury of 100 with a purse of 30
    // gives 70. If nothing is free any more, the result is 0 and CarryMoney empties the hand.
    int32_t number = 1;
    if (CarriesMoney()) {
        number = gPanelMouse.doubleClick ? free : std::min(gCursorItem.number + 1, free);
    } else if (free < 1) {
        return;
    }
    CarryMoney(number, 5);
    Changed(changed, kArrowSample);
}

void GuardChooser(loc_eco* l, caravan* order, bool* changed) {
    if (gTradePage != 2) return;
    army* idle[64];
    const int32_t count = rmScreen_TradeIdleArmies(l, idle, 64);
    const bool over = rmScreen_MouseOverPanel(PANEL_INFO);
    bool moved = false;
    if ((LeftHeld(24) || (over && mouseState.dz > 0)) && gGuardIndex > 0) {
        --gGuardIndex;
        moved = true;
    } else if ((LeftHeld(25) || (over && mouseState.dz < 0)) && gGuardIndex < count - 1) {
        ++gGuardIndex;
        moved = true;
    }
    if (moved) {
        Changed(changed, kArrowSample);
        gCursorItem.frame = 0;
        gCursorItem.number = 0;
    }
    // The idle list is built afresh each frame and may have shrunk. With no idle army the index
    // rests at 0, and the count test below keeps the unfilled array from being read.
    gGuardIndex = int16_t(std::clamp<int32_t>(gGuardIndex, 0, std::max(count - 1, 0)));
    // This only notes the choice on the draft; Send checks it again. A guard chosen in stage 1 is
    // dropped when StageOne starts an order.
    if (mouseState.leftHeld && Hover()[26] && count > 0) order->guard = idle[gGuardIndex];
}

void PutBackMoney(loc_eco* l, bool* changed) {
    if (gTradePage != 1 || !RightHeld(24) || !CarriesMoney()) return;
    if (gPanelMouse.doubleClick) {
        rmScreen_TradeClearCursor();
    } else {
        // Nothing is added to the treasury, because picking the money up took nothing from it. The
        // amount in hand is also cut to what the treasury holds now.
        CarryMoney(std::min(gCursorItem.number - 1, num_TruncToInt(l->money)), 15);
    }
    *changed = true;
}

void WantedSlots(loc_eco* l, int32_t deal, bool* changed) {
    // While trading is automatic the slots belong to the planning and ignore clicks.
    if (l->autoTrade == 1) return;
    for (int k = 0; k < 5; ++k) {
        uint8_t& slot = l->tradeShares[k];
        // A right press puts the good in hand into a free slot, unless another slot already wants
        // it, so one good does not fill two slots. The offer is then set to the whole stock of
        // that good.
        if (deal == 1 && slot >= kEmptySlot && RightPressed(8 + k) && CarriesGoods() &&
            !rmScreen_IsWantedGood(gCarriedGoods)) {
            l->offered[gCarriedGoods] = num_Saturate<int16_t>(rm_GetLocationGoods(l, gCarriedGoods));
            slot = gCarriedGoods;
            rmScreen_TradeClearCursor();
            Changed(changed, kToggleSample);
        } else if (slot < GOODS_COUNT && LeftPressed(8 + k)) {
            // Only an offer above 0 is withdrawn; a value of 0 or less stays as it was.
            if (l->offered[slot] > 0) l->offered[slot] = 0;
            slot = kEmptySlot;
            gCursorItem.frame = 0;
            Changed(changed, kButtonSample);
        }
    }
}

void TradePanelButtons(loc_eco* l, int32_t deal, bool* changed) {
    if (!mouseState.leftHeld || !rmScreen_MouseOverPanel(PANEL_INFO)) return;
    if ((LeftPressed(1) && gTradePage == 2) || (LeftPressed(2) && gTradePage == 1)) {
        gTradePage = int16_t(LeftPressed(1) ? 1 : 2);
        Changed(changed, kToggleSample);
        rmScreen_TradeClearCursor();
    }
    for (int16_t filter = 0; filter < 3; ++filter) {
        if (!LeftPressed(3 + filter)) continue;
        if (gCaravanFilter != filter) {
            gCaravanFilter = filter;
            Changed(changed, kToggleSample);
        }
        rmScreen_TradeClearCursor();
    }
    if (LeftPressed(6)) {
        l->autoTrade = 1;
        // The current settings are committed before the planning chooses the wanted goods. Region
        // 7 only clears the flag and leaves slots and prices as they stand.
        eco_CommitGoodsSettings(l);
        eco_PlanWantedGoods(l);
        Changed(changed, kToggleSample);
        rmScreen_TradeClearCursor();
    } else if (LeftPressed(7)) {
        l->autoTrade = 0;
        Changed(changed, kToggleSample);
        rmScreen_TradeClearCursor();
    }
    // What lies above answers to the press edge; the price arrows and the goods list below answer
    // to the pulse.
    if (!gPanelMouse.pressPulse) return;
    bool priced = false;
    for (int k = 0; k < 5; ++k) {
        const uint8_t t = l->tradeShares[k];
        if (t >= GOODS_COUNT) continue;
        if (Hover()[13 + k]) {
            l->prices[t].current += 1.0f;
            priced = true;
        }
        if (Hover()[18 + k]) {
            l->prices[t].current -= 1.0f;
            priced = true;
        }
    }
    if (priced) Changed(changed, kArrowSample);
    // The floor is applied to each wanted good after the arrows, so a price of 1.5 lowered by 1
    // ends at 1, not at 0.5.
    for (const uint8_t t : l->tradeShares)
        if (t < GOODS_COUNT && l->prices[t].current < 1.0f) l->prices[t].current = 1.0f;

    if (gTradePage != 1 || deal != 1) return;
    for (int n = 0; n < kListCells; ++n) {
        // Cell n shows entry 2 * scroll + n: at scroll 3, cell 4 is entry 10. The entry must lie
        // within both the count and the array, and one with no amount cannot be picked up.
        const int m = 2 * gTradeListScroll + n;
        if (!Hover()[25 + n] || m >= gTradeListCount || m >= TRADE_LIST_SIZE || gTradeListAmounts[m] <= 0) continue;
        const int16_t t = gTradeListTypes[m];
        if (!goods_IsValid(t)) continue;
        // A click on a different good drops what was in hand and starts again at 1. On the same
        // good a click adds 1, and a double click sets the hand to the whole listed amount.
        if (!CarriesGoods() || gCarriedGoods != t) {
            Carry(uint8_t(t), 1, int16_t(kGoodsIconBase + t));
            Changed(changed, kButtonSample);
        } else {
            const int32_t grown = gPanelMouse.doubleClick ? gTradeListAmounts[m] : gCursorItem.number + 1;
            gCursorItem.number = num_Saturate<int16_t>(grown);
            Changed(changed, kArrowSample);
        }
    }
}

void PutBackGoods(int32_t deal, bool* changed) {
    if (gTradePage != 1 || deal != 1 || !mouseState.rightHeld || !gPanelMouse.pressPulse ||
        !rmScreen_MouseOverPanel(PANEL_INFO))
        return;
    for (int n = 0; n < kListCells; ++n) {
        const int m = 2 * gTradeListScroll + n;
        if (!Hover()[25 + n] || m >= gTradeListCount || m >= TRADE_LIST_SIZE) continue;
        // Goods go back only on the cell of their own kind. The stock needs no change, as the list
        // pick-up did not lower it.
        if (!CarriesGoods() || gTradeListTypes[m] != gCarriedGoods || gCursorItem.number <= 0) continue;
        if (gPanelMouse.doubleClick || gCursorItem.number <= 1) rmScreen_TradeClearCursor();
        else --gCursorItem.number;
        Changed(changed, kArrowSample);
    }
}

// The destination comes only from a location picked on the map.
void MapClick(loc_eco* l, caravan* order) {
    if (gTradeStage != 2 || !gPanels[PANEL_MAP].shown || !mouseState.leftHeld ||
        !rmScreen_MouseOverPanel(PANEL_MAP))
        return;
    // The kind must be tested before the cast below, since pickedObject carries no type of its
    // own.
    if (gMapView.pickedKind != PICKED_LOCATION || !gMapView.pickedObject) return;
    loc_eco* picked = static_cast<loc_eco*>(gMapView.pickedObject);
    // Picking the home location takes the destination back, which makes the deal kind 0. The purse
    // and lines stay until another destination is picked.
    if (picked == l) {
        if (order->destination) gPanels[PANEL_STORES_HEADER].redraw = 1;
        order->destination = nullptr;
        return;
    }
    // The picked object can stay the same while the button is held. Without this return each
    // further call would empty the purse and lines again.
    if (order->destination == picked) return;
    order->destination = picked;
    order->purse = 0;
    EmptyLines(order);
    gPanels[PANEL_STORES_HEADER].redraw = 1;
    gPanels[PANEL_INFO].redraw = 1;
}

void StageOne(loc_eco* l, caravan* order, bool* changed) {
    if (!rmScreen_MouseOverPanel(PANEL_STORES_HEADER)) return;
    const int16_t before = gTradeCarts;
    if (LeftHeld(65) && gTradeCarts < 5 && gTradeCarts < l->tradeWord) ++gTradeCarts;
    if (LeftHeld(66) && gTradeCarts > 1) --gTradeCarts;
    // The number of carts follows tradeWord when it changes under the open screen: 4 chosen with 2
    // left becomes 2, none left gives 0, and once carts are back the choice starts again at 1.
    if (gTradeCarts < 1 && l->tradeWord > 0) gTradeCarts = 1;
    if (gTradeCarts > 0 && l->tradeWord < 1) gTradeCarts = 0;
    if (gTradeCarts > l->tradeWord) gTradeCarts = l->tradeWord;
    if (gTradeCarts != before) Changed(changed, kArrowSample);

    // With 5 caravans the furthest scroll is 2. If one drops out the limit becomes 1, and the list
    // jumps back to the top. With fewer than 3 rows the limit is negative, so the scroll is held
    // at 0.
    if (gCaravanListScroll > gCaravanCount - kCaravanRows) gCaravanListScroll = 0;
    if ((mouseState.dz > 0 || LeftHeld(47)) && gCaravanListScroll > 0) {
        --gCaravanListScroll;
        Changed(changed, kArrowSample);
    } else if ((mouseState.dz < 0 || LeftHeld(48)) && gCaravanListScroll + kCaravanRows < gCaravanCount) {
        ++gCaravanListScroll;
        Changed(changed, kArrowSample);
    }

    if (l->tradeWord <= 0 || !mouseState.leftHeld || !gPanelMouse.pressPulse) return;
    int16_t transport = -1;
    // Transports 0 and 1 need one animal for each cart. If the stock is too small the click does
    // nothing and stage 1 goes on.
    if (Hover()[44] && gTradeCarts <= l->stock7) transport = 0;
    else if (Hover()[45] && gTradeCarts <= l->stock5) transport = 1;
    else if (Hover()[46]) transport = 2;
    if (transport < 0) return;
    gTradeStage = 2;
    gTradeTransport = transport;
    order->destination = nullptr;
    order->speed = kOrderSpeed;
    order->purse = 0;
    order->home = l;
    order->guard = nullptr;
    // The count holds for the whole order, as the cart arrows are handled only in stage 1.
    order->lineCount = uint8_t(CartsFor(l, transport));
    EmptyLines(order);
    gMapView.hoveredTerritory = MAP_NO_TERRITORY;
    // The destination is what the player picks from now on, not whatever
    // was picked on an earlier screen.
    gMapView.pickedObject = nullptr;
    rmScreen_TradeClearCursor();
    ShowMap(true);
    gPanels[PANEL_MAP].redraw = 1;
    gFullRedraw = 1;
    Changed(changed, kButtonSample);
}

void Purse(loc_eco* l, caravan* order, bool* changed) {
    // Money is taken out of the purse only into a hand that is empty or already holds money, so
    // carried goods are not overwritten.
    if (LeftHeld(49) && order->purse > 0 && (CarriesMoney() || CarriesNothing())) {
        --order->purse;
        CarryMoney(CarriesMoney() ? gCursorItem.number + 1 : 1, 15);
        *changed = true;
    } else if (RightHeld(49) && CarriesMoney()) {
        // One piece moves from hand to purse: 10 in hand and 0 in the purse become 9 and 1. The
        // last piece empties the hand through CarryMoney. The treasury itself is charged only in
        // Send.
        CarryMoney(std::min(gCursorItem.number - 1, num_TruncToInt(l->money)), 15);
        ++order->purse;
        *changed = true;
    }
}

void Carts(caravan* order, bool* changed) {
    for (int i = 0; i < CARAVAN_LINES; ++i) {
        // Loading is limited to the first lineCount lines and to TRADE_LINE_MAX for each.
        if (i < order->lineCount && RightHeld(50 + i) && CarriesGoods() && gCursorItem.number > 0 &&
            order->amounts[i] < TRADE_LINE_MAX) {
            // An empty line takes on the good in hand. A filled line accepts only more of its own
            // good; any other skips the rest of the turn, so the hand is not lowered.
            if (order->amounts[i] < 1) {
                order->goods[i] = gCarriedGoods;
                order->amounts[i] = 1;
                Changed(changed, kButtonSample);
            } else if (order->goods[i] == gCarriedGoods) {
                ++order->amounts[i];
                Changed(changed, kArrowSample);
            } else {
                continue;
            }
            if (--gCursorItem.number <= 0) rmScreen_TradeClearCursor();
        } else if (LeftHeld(50 + i) && order->amounts[i] > 0) {
            // The hand must be empty or hold the same good to take one back. When the amount falls
            // to 0 the line is free for a different good.
            if (CarriesNothing()) {
                Carry(order->goods[i], 1, int16_t(kGoodsIconBase + order->goods[i]));
            } else if (CarriesGoods() && gCarriedGoods == order->goods[i]) {
                ++gCursorItem.number;
            } else {
                continue;
            }
            --order->amounts[i];
            Changed(changed, kArrowSample);
        }
    }
}

void StageTwo(loc_eco* l, caravan* order, bool* changed) {
    // This comes before the panel test, so the map stays open wherever the mouse is.
    ShowMap(true);
    if (!rmScreen_MouseOverPanel(PANEL_STORES_HEADER)) return;
    Purse(l, order, changed);
    if (LeftHeld(47)) {
        // A caravan that goes to buy needs at least 1 in the purse, while one to an own location
        // may leave with none. Money still in hand does not count. A refused order stays open and
        // only the hand is emptied.
        if (!order->destination || (!OwnClan(order->destination) && order->purse < 1)) {
            rmScreen_TradeClearCursor();
        } else {
            Send(l, order);
            // Send has already ended the order, so the cart lines must not be handled again in
            // this frame.
            return;
        }
    } else if (LeftHeld(48)) {
        // Cancelling has nothing to give back. The purse and lines left on the draft are cleared
        // when the next order starts.
        gTradeStage = 1;
        gPendingScreen = SCREEN_TTRADE;
        rmScreen_TradeClearCursor();
        ShowMap(false);
        return;
    }
    Carts(order, changed);
}

}  // namespace

// Passing null brings back caravan_Send, so sSender can be called without a test.
void rmScreen_SetCaravanSender(rmScreen_CaravanSender sender) { sSender = sender ? sender : caravan_Send; }

caravan* rmScreen_TradeCurrentOrder() {
    // A heap emptied under the pointer nulls it; one that was replaced by
    // another without that (a second kernel) must not be read either.
    return gTradeOrder && gKernel && gKernel->IsObject(gTradeOrder) ? gTradeOrder : nullptr;
}

caravan* rmScreen_TradeOrder() {
    if (!rmScreen_TradeCurrentOrder()) {
        // This record is only a draft, reused from order to order; the caravan that travels is the
        // one the sender returns.
        caravan* order = new caravan();
        order->lineCount = 0;
        order->state = 0;
        order->purse = 0;
        order->animals7 = order->animals5 = 0;
        order->daysLeft = 0;
        order->plague = 0;
        order->timeStamp = 0;
        gTradeOrder = order;
    }
    return gTradeOrder;
}

void rmScreen_TradeForgetRecord(const void* record) {
    // Asks for the current order without creating one, so it can be called when no draft exists.
    caravan* order = rmScreen_TradeCurrentOrder();
    if (!order || !record) return;
    if (order->destination == record) order->destination = nullptr;
    if (order->home == record) order->home = nullptr;
    if (order->guard == record) order->guard = nullptr;
}

void rmScreen_TradeMapClick() {
    caravan* order = rmScreen_TradeCurrentOrder();
    loc_eco* l = gStrat.currentLocation;
    if (order && l) MapClick(l, order);
}

int32_t rmScreen_TradeDealKind() {
    // Stage 1 counts as kind 1 although it has no destination, which lets goods be picked up there
    // to fill the wanted slots. In stage 2 the result is 0 without a destination, 1 for an own
    // location and 2 for another clan's.
    if (gTradeStage == 1) return 1;
    const caravan* order = rmScreen_TradeCurrentOrder();
    const loc_eco* to = order ? order->destination : nullptr;
    if (!to) return 0;
    return OwnClan(to) ? 1 : 2;
}

void rmScreen_TradeClearCursor() {
    gCursorItem.frame = 0;
    gCursorItem.number = 0;
    gCarriedGoods = TRADE_CARRIES_NOTHING;
}

void rmScreen_TtradeInput() {
    if (gPanels[PANEL_MAP].shown) mapView_CameraUpdate();
    // The old count is read before the list is rebuilt, so that a change in number can ask for a
    // redraw.
    const int16_t caravansBefore = gCaravanCount;
    const bool caravansChanged = rmScreen_BuildCaravanList() != caravansBefore;
    rmScreen_LocationArrowsInput();
    rmScreen_MouseUpdate();
    caravan* order = rmScreen_TradeOrder();
    loc_eco* l = gStrat.currentLocation;
    if (!l) return;
    // The economy's planning and the route finder allocate: both records
    // are held by plain pointers until the frame's input is done.
    const CKernelPin pinOrder(order);
    const CKernelPin pinHere(l);
    // Must follow the mouse update and come before the handlers, which read the hover flags set
    // here.
    DeclareRegions();
    Tooltips(gTradePage == 1);
    // Read after DeclareRegions, because Region and Unhover also raise the mouse's changed flag.
    bool changed = gPanelMouse.changed != 0 || caravansChanged;
    ListScroll(&changed);
    // The day's planning may have changed what the location wants while
    // the screen stands open: the slots are redrawn when they change.
    uint8_t before[sizeof l->tradeShares];
    std::memcpy(before, l->tradeShares, sizeof before);
    rmScreen_WantedGoodsSlots();
    if (std::memcmp(before, l->tradeShares, sizeof before) != 0) changed = true;
    Treasury(l, order, &changed);
    GuardChooser(l, order, &changed);
    PutBackMoney(l, &changed);
    // The deal kind is fixed here for the three handlers below. If StageOne or StageTwo then
    // changes the stage, they see it in the next frame.
    const int32_t deal = rmScreen_TradeDealKind();
    WantedSlots(l, deal, &changed);
    TradePanelButtons(l, deal, &changed);
    PutBackGoods(deal, &changed);
    if (gTradeStage == 1) StageOne(l, order, &changed);
    else StageTwo(l, order, &changed);
    if (changed) {
        gPanels[PANEL_INFO].redraw = 1;
        gPanels[PANEL_STORES_HEADER].redraw = 1;
    }
}

int32_t rmScreen_TradeIdleArmies(loc_eco* l, army** out, int32_t capacity) {
    int32_t count = 0;
    army* first = l->armyRing;
    army* a = first;
    // The armies form a ring, so the walk ends on coming back to the first one, after armyCount
    // steps or at a null link. Idle armies beyond the capacity are left out, and the result counts
    // only those written.
    for (int walked = 0; a && walked < l->armyCount; ++walked) {
        if (a->order == 0 && count < capacity) out[count++] = a;
        a = a->next;
        if (a == first) break;
    }
    return count;
}
