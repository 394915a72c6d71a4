// eco_market.h -- automatic trade: a location offers its largest surpluses,
// learns which locations of friendly clans offer what, and sends buying
// caravans to the cheapest sellers of what it lacks most, paying in
// advance.  The forecast counts what the caravans bring on their day.
#pragma once

#include <cstdint>

#include "strategy/sim/strat_constants.h"

class loc_eco;

// An offered or wanted goods: the goods, the amount and the key it is
// ordered by.
struct eco_TradeEntry {
    int goods;
    int amount;
    float key;
};
constexpr int ECO_OFFERS_POSTED = 5;
// Series 18 wants goods 21 to 42 each; no series gives more entries.
constexpr int ECO_TRADE_ENTRIES_MAX = 64;
constexpr int ECO_SELLER_COST_START = 50000;
constexpr float ECO_CARAVAN_SPEED = 3.0f;
constexpr int16_t ECO_ALLOWANCE_DAILY_CAP = 10;
// The equipment the forecast counts arriving: goods 21 to this.
constexpr int ECO_ARRIVING_EQUIPMENT_LAST = 41;

// The current location's automatic trade: the allowance grows toward 10,
// the offers are made, and with allowance and pack animals it buys.
void eco_PlanTrade();
// The location's offers: its five largest surpluses become its offered
// amounts; every other goods offers 0.
void eco_PlanWantedGoods(loc_eco* location);
// The surplus entries, ordered as the offers take them; answers how many.
int eco_OfferList(const loc_eco* location, eco_TradeEntry* entries, int max);
// The wanted entries, ordered as the purchases take them; answers how many.
int eco_WantedList(const loc_eco* location, eco_TradeEntry* entries, int max);

// The current location's seller rings made anew: for every goods, every
// other location of a clan met and not hostile that offers it.
void eco_FindSellers();
// Every node of the current location's 45 seller rings goes.
void eco_ClearSellers();
// The same for every location (the end of a campaign).
void eco_ClearAllSellers();
// The cheapest seller of `amount` of the goods in the location's ring, or
// null; with a seller, amount becomes its offered amount.  Null as soon as
// a seller already has that goods on order from the location.
loc_eco* eco_FindBestSeller(loc_eco* location, int goods, int* amount);
// Amounts of the goods on the location's caravans still outbound to buy
// from the seller.
int eco_AmountOnOrder(const loc_eco* location, const loc_eco* seller, int goods);
// The current location's purchases from its wanted list.
void eco_SendBuyingCaravans();

// The comparisons the two lists are ordered by: negative when a comes
// first.  Values that differ by less than 1 compare equal.
int eco_CompareOffered(const loc_eco* location, const eco_TradeEntry& a, const eco_TradeEntry& b);
int eco_CompareWanted(const loc_eco* location, const eco_TradeEntry& a, const eco_TradeEntry& b);
// The seller's relation term of a relation value: wraps as a byte.
uint8_t eco_RelationTerm(float relation);

// Units the current location's sent caravans carry whose days left are
// `day`: of one goods, of the equipment goods 21 to 41, of the food 17 to 20.
float eco_ArrivingGoods(int goods, int day);
float eco_ArrivingEquipment(int day);
float eco_ArrivingFood(int day);
// The same for a named location's caravans.
float eco_ArrivingGoodsOf(const loc_eco* location, int firstGoods, int lastGoods, int day);
