// rm_trade.h -- the town trade screen's state: the caravan order being put
// together, what the cursor carries, the goods list the drawing builds and
// the input reads, and the two drawing entry points.
#pragma once

#include <cstdint>

#include "gfx2d/surface.h"
#include "strategy/sim/caravan.h"

class loc_eco;
class army;

constexpr uint8_t TRADE_CARRIES_MONEY = 99;
constexpr uint8_t TRADE_CARRIES_NOTHING = 101;
constexpr int TRADE_LIST_SIZE = 45;
constexpr int TRADE_LINE_MAX = 50;

// The order the player assembles; one record of the strategic heap, reused
// for every order and made again whenever the heap it lived in is gone.
extern caravan* gTradeOrder;
extern int16_t gTradeCarts;      // carts for the next caravan
extern int16_t gTradeTransport;  // 0 horses, 1 cattle, 2 on foot
extern int16_t gCaravanListScroll;
// The goods list as the last drawing built it.
extern int16_t gTradeListCount;
extern int16_t gTradeListTypes[TRADE_LIST_SIZE];
extern int16_t gTradeListAmounts[TRADE_LIST_SIZE];
// What the cursor carries: a goods type, TRADE_CARRIES_MONEY or
// TRADE_CARRIES_NOTHING; the amount is the cursor item's number.
extern uint8_t gCarriedGoods;

// The order, made when there is none in the current heap.
caravan* rmScreen_TradeOrder();
// The order when there is one in the current heap, else null.
caravan* rmScreen_TradeCurrentOrder();
// 1 browsing or bound for one of the player's locations, 2 bound for a
// foreign location, 0 an order without a destination yet.
int32_t rmScreen_TradeDealKind();
void rmScreen_TradeClearCursor();
// The order's destination from a click on the map; the map input calls it
// once it has picked what lies under the cursor.
void rmScreen_TradeMapClick();
// A location or army is going: the order forgets it.
void rmScreen_TradeForgetRecord(const void* record);

// Sends caravans for the trade screen: the simulation's caravan_Send unless
// a test puts a recorder in its place (null restores it).
using rmScreen_CaravanSender = caravan* (*)(loc_eco* home, loc_eco* destination, const caravan_Lines& lines,
                                             float speed, int lineCount);
void rmScreen_SetCaravanSender(rmScreen_CaravanSender sender);

// Both panels of the trade screen, and a caravan's card on the caravan
// panel (kind 0 the order, 1 coming home, 2 any other).
void rmScreen_TradePanelDraw();
void rmScreen_TradeCaravanCardDraw(surface_type* s, const caravan* c, int16_t x, int16_t y, int32_t kind);

// The location's armies at home with nothing to do, in ring order, up to
// capacity: the guards a caravan may take.
int32_t rmScreen_TradeIdleArmies(loc_eco* l, army** out, int32_t capacity);
