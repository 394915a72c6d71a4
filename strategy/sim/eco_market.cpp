// eco_market.cpp -- offers, sellers and buying caravans of the automatic
// trade, and what the forecast sees of the caravans.
#include "strategy/sim/eco_market.h"

#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/eco_price.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/rm_random.h"
#include "strategy/sim/sim_state.h"

namespace {

// Runs a round of automatic trade for the current location and sums the goods its caravans will
// bring. eco_PlanTrade drives it: surpluses found from gEcoForecast.lowest are posted in
// `offered`, the seller rings are rebuilt from what other locations have posted, and shortfalls
// are then bought from the cheapest seller in each ring. gEcoForecast has one set of values, so it
// must describe the current location before planning starts. Purchases become lines of caravans in
// the location's sent list, which the arrival sums and the check for open orders read back.
constexpr int kFoodFirst = GOODS_FOOD_1, kFoodLast = GOODS_FOOD_4;
// The equipment the offers and purchases deal in: the siege engines (43
// and 44) are never traded.
constexpr int kTradedEquipmentLast = 42;
constexpr int kFriendliestTradeLevel = 1, kLeastFriendlyTradeLevel = 3;

float Stock(const loc_eco* l, int goods) {
    const float* field = loc_StockField(l, goods);
    return field ? *field : 0.0f;
}

// The goods of a group whose stock is worth most at the posted prices
// (ties: the first).
int RichestOf(const loc_eco* l, int first, int last) {
    int best = first;
    float bestWorth = l->prices[first].current * Stock(l, first);
    for (int g = first + 1; g <= last; ++g) {
        const float worth = l->prices[g].current * Stock(l, g);
        if (worth > bestWorth) {
            bestWorth = worth;
            best = g;
        }
    }
    return best;
}

// A plain insertion sort: the comparisons are no ordering (values within 1
// of each other compare equal), which an ordering sort may not be given.
template <class Compare>
void InsertionSort(eco_TradeEntry* entries, int n, Compare compare) {
    // Entries that compare equal keep their input order, so that order can matter. With offered
    // values 5.0, 5.6 and 6.2 each neighbouring pair differs by less than 1, nothing moves, and
    // 6.2 stays last although it would beat 5.0 directly.
    for (int i = 1; i < n; ++i) {
        const eco_TradeEntry x = entries[i];
        int j = i;
        for (; j > 0 && compare(entries[j - 1], x) > 0; --j) entries[j] = entries[j - 1];
        entries[j] = x;
    }
}

// Once the array is full, further entries are dropped without notice, so the series listed first
// have precedence.
void Add(eco_TradeEntry* entries, int max, int* n, int goods, int amount, float key) {
    if (*n < max) entries[(*n)++] = eco_TradeEntry{goods, amount, key};
}

// The latest caravan of this pass (the newest `sent` nodes of the home's
// list) going to the seller, or null.
caravan* LatestSentTo(const loc_eco* home, const loc_eco* seller, int sent) {
    // The head's prev is the newest node, so the walk runs backwards from there. Stopping after
    // `sent` nodes keeps a new purchase from being added to a caravan of an earlier pass.
    if (!home->sentCaravans) return nullptr;
    sent_caravans* node = home->sentCaravans->prev;
    for (int i = 0; i < sent && node; ++i, node = node->prev)
        if (node->sent && node->sent->destination == seller) return node->sent;
    return nullptr;
}

// A herd is a float that grows and is slaughtered by fractions: a pack
// animal is a whole one, and a herd under one head has none to give.
bool HasPackAnimal(float herd) { return herd >= 1.0f; }

// One pack animal goes with a purchase: of goods 5 when there is a whole
// one, else of goods 7 when there is; with neither the purchase goes
// without one rather than taking a stock below zero.
void SendPackAnimal(loc_eco* l, caravan* c) {
    if (HasPackAnimal(l->stock5)) {
        l->stock5 -= 1.0f;
        c->animals5 = num_Narrow<int16_t>(c->animals5 + 1);
    } else if (HasPackAnimal(l->stock7)) {
        l->stock7 -= 1.0f;
        c->animals7 = num_Narrow<int16_t>(c->animals7 + 1);
    }
}

// The relation of a's clan toward b's (the clan's own is 0.8); -2 without
// a clan table.
float RelationToward(const loc_eco* a, const loc_eco* b) {
    // Clan numbers start at 1 and the relation table at 0, hence the minus 1. A clan of b outside
    // the valid range also counts as unmet.
    const clan_record* ca = clan_Get(a->clan);
    if (!ca || b->clan < CLAN_FIRST || b->clan > CLAN_LAST) return RELATION_UNMET;
    return ca->relation[b->clan - 1];
}

// The count ends the walk, not a null link. A node without a caravan uses up one step but is not
// visited.
template <class Visit>
void EachSent(const loc_eco* l, Visit&& visit) {
    const sent_caravans* node = l->sentCaravans;
    for (int n = 0; node && n < l->sentCaravanCount; ++n, node = node->next)
        if (node->sent) visit(node->sent);
}

}  // namespace

// ---- the offers ------------------------------------------------------------

int eco_CompareOffered(const loc_eco* l, const eco_TradeEntry& a, const eco_TradeEntry& b) {
    // Largest value first. With key 0.5 and demand 50, an amount of 100 is worth 10 and an amount
    // of 40 is worth 4; the result is -6, so the first stays ahead.
    const float va = a.key * 10.0f * float(a.amount) / eco_SeriesDemand(l, eco_GoodsSeries(a.goods));
    const float vb = b.key * 10.0f * float(b.amount) / eco_SeriesDemand(l, eco_GoodsSeries(b.goods));
    return num_TruncToInt(vb - va);
}

// Smallest value first, the reverse of the offers. The factor 1000 lets small ratios survive
// truncation: with amount 20 and demand 100, keys 0.5 and 0.2 give 100 and 40, so the second goes
// first.
int eco_CompareWanted(const loc_eco* l, const eco_TradeEntry& a, const eco_TradeEntry& b) {
    const float va = a.key * 1000.0f * float(a.amount) / eco_SeriesDemand(l, eco_GoodsSeries(a.goods));
    const float vb = b.key * 1000.0f * float(b.amount) / eco_SeriesDemand(l, eco_GoodsSeries(b.goods));
    return num_TruncToInt(va - vb);
}

int eco_OfferList(const loc_eco* l, eco_TradeEntry* entries, int max) {
    if (!l) return 0;
    int n = 0;
    for (int a = 0; a < ECO_TRADE_SERIES; ++a) {
        if (l->shortages[a].amount != 0.0f) continue;
        const float weight = eco_SeriesWeight(l, a);
        const float target = eco_SeriesDemand(l, a) * weight;
        const float lowest = gEcoForecast.lowest[a];
        // Only 70 percent of the lowest forecast stock counts as available. With demand 100,
        // weight 0.5 and lowest 105, the target 50 is under 72.8, and the amount offered is 73.5 -
        // 50, truncated to 23.
        if (!(target < (lowest - 1.0f) * 0.7f)) continue;
        const float key = 1.0f - weight;
        int goods = eco_SeriesGoods(a);
        int amount;
        // These two series cover several goods, but just one of them is offered, with its whole
        // stock as the amount rather than the surplus over the target.
        if (a == ECO_SERIES_FOOD || a == ECO_SERIES_EQUIPMENT) {
            goods = a == ECO_SERIES_FOOD ? RichestOf(l, kFoodFirst, kFoodLast)
                                         : RichestOf(l, GOODS_EQUIPMENT_FIRST, kTradedEquipmentLast);
            amount = num_TruncToInt(Stock(l, goods));
        } else {
            amount = num_TruncToInt(lowest * 0.7f - target);
        }
        Add(entries, max, &n, goods, amount, key);
    }
    InsertionSort(entries, n, [&](const eco_TradeEntry& x, const eco_TradeEntry& y) {
        return eco_CompareOffered(l, x, y);
    });
    return n;
}

// Posts what the location offers; what it wants is worked out in eco_WantedList. Old offers are
// zeroed first, so goods that drop out of the leading ECO_OFFERS_POSTED entries are no longer for
// sale.
void eco_PlanWantedGoods(loc_eco* location) {
    if (!location) return;
    eco_TradeEntry entries[ECO_TRADE_ENTRIES_MAX];
    const int n = eco_OfferList(location, entries, ECO_TRADE_ENTRIES_MAX);
    for (int16_t& offered : location->offered) offered = 0;
    for (int i = 0; i < n && i < ECO_OFFERS_POSTED; ++i)
        location->offered[entries[i].goods] = num_Saturate<int16_t>(entries[i].amount);
}

// ---- the sellers -----------------------------------------------------------

namespace {
void ClearRings(loc_eco* l) {
    // The loop relies on each deleted node moving ring.head on. The guard is taken before the
    // first deletion and allows count + 1 of them, so a ring whose count is off cannot hold the
    // loop forever.
    for (loc_SellerRing& ring : l->sellerRings)
        for (int guard = ring.count; ring.head && guard >= 0; --guard) delete ring.head;
}
}  // namespace

void eco_ClearSellers() {
    if (loc_eco* l = gStrat.currentLocation) ClearRings(l);
}

void eco_ClearAllSellers() {
    loc_eco* l = gStrat.currentLocation;
    for (int n = 0; l && n < gStrat.locationCount; ++n, l = l->next) ClearRings(l);
}

// Clearing first keeps a seller from being listed twice. The new nodes are not stored here: each
// must link itself into the ring of `here` for its goods.
void eco_FindSellers() {
    eco_ClearSellers();
    loc_eco* here = gStrat.currentLocation;
    if (!here) return;
    // Each node is an allocation that may compact.
    const CKernelPin pinHere(here);
    loc_eco* l = here->next;
    for (int n = 1; l && l != here && n < gStrat.locationCount; ++n) {
        // Only the buyer's view of the seller's clan decides; the seller's view of the buyer is
        // not asked.
        const uint8_t level = clan_RelationLevel(RelationToward(here, l));
        if (level >= kFriendliestTradeLevel && level <= kLeastFriendlyTradeLevel) {
            const CKernelPin pinSeller(l);
            for (int g = 0; g < GOODS_COUNT; ++g)
                if (l->offered[g] != 0) new item_sellers(here, l, g);
        }
        l = l->next;
    }
}

// The share of a seller's cost that comes from the relation. Relation 0 gives 2.499 + 1, truncated
// to 3; anything below -0.1 gives 0, and the negated test sends a NaN there too.
uint8_t eco_RelationTerm(float relation) {
    const float ten = 10.0f * relation;
    if (!(ten >= -1.0f)) return 0;
    return num_Narrow<uint8_t>(num_TruncToInt((1.0 - double(ten)) * 2.4993751562109474 + 1.0));
}

// Only caravans still in the buying state count. All CARAVAN_LINES slots are read, not just the
// first lineCount, so an unused slot must not hold an amount for these goods.
int eco_AmountOnOrder(const loc_eco* location, const loc_eco* seller, int goods) {
    if (!location) return 0;
    int sum = 0;
    EachSent(location, [&](const caravan* c) {
        if (c->state != CARAVAN_BUYING || c->destination != seller) return;
        for (int i = 0; i < CARAVAN_LINES; ++i)
            if (c->goods[i] == goods) sum += c->amounts[i];
    });
    return sum;
}

// On entry *amount is the quantity wanted; on success it becomes the seller's whole offer, which
// may be smaller or larger. When null is returned it is left unchanged.
loc_eco* eco_FindBestSeller(loc_eco* location, int goods, int* amount) {
    if (!location || !amount || !goods_IsValid(goods)) return nullptr;
    const loc_SellerRing& ring = location->sellerRings[goods];
    if (!ring.head) return nullptr;
    const int n = *amount;
    loc_eco* best = nullptr;
    int64_t bestCost = ECO_SELLER_COST_START;
    // Starting after the head and taking count steps visits the head last. Equal costs keep the
    // seller met first.
    const item_sellers* node = ring.head->next;
    for (int i = 0; i < ring.count && node; ++i, node = node->next) {
        loc_eco* s = node->seller;
        if (!s) continue;
        const int d = rm_HypotInt(num_Narrow<int16_t>(s->mapX - location->mapX),
                                  num_Narrow<int16_t>(s->mapY - location->mapY));
        // An open order with any seller reached ends the whole search, not just this candidate, so
        // the same goods are not ordered again while a caravan is on its way to buy them.
        if (eco_AmountOnOrder(location, s, goods) != 0) return nullptr;
        int64_t cost = num_TruncToInt(2.0 * double(n) * double(s->prices[goods].current) + double(d));
        cost += eco_RelationTerm(RelationToward(location, s));
        const int offered = s->offered[goods];
        // Each missing unit costs 6. Wanting 20 at price 3 from distance 40, with relation term 3
        // and 15 on offer, costs 120 + 40 + 3 + 30 = 193.
        if (offered < n) cost += int64_t(n - offered) * 6;
        if (cost < bestCost && offered >= 1) {
            best = s;
            bestCost = cost;
        }
    }
    if (best) *amount = best->offered[goods];
    return best;
}

// ---- the purchases ---------------------------------------------------------

int eco_WantedList(const loc_eco* l, eco_TradeEntry* entries, int max) {
    if (!l) return 0;
    int n = 0;
    for (int a = 0; a < ECO_TRADE_SERIES; ++a) {
        // Half the demand is the level to hold. Demand 200, lowest forecast 60 and a shortage of
        // 10 give 100 - 60 + 10 = 50 to buy.
        const int w = num_TruncToInt(eco_SeriesDemand(l, a) * 0.5f - gEcoForecast.lowest[a] + l->shortages[a].amount);
        if (w <= 0) continue;
        const float key = eco_SeriesWeight(l, a);
        if (a == ECO_SERIES_FOOD) {
            // Each food is entered with the full quantity, not a share of it, so whichever has a
            // seller can fill the need. Equipment is handled likewise.
            for (int g = kFoodFirst; g <= kFoodLast; ++g) Add(entries, max, &n, g, w, key);
        } else if (a == ECO_SERIES_EQUIPMENT) {
            for (int g = GOODS_EQUIPMENT_FIRST; g <= kTradedEquipmentLast; ++g) Add(entries, max, &n, g, w, key);
        } else {
            Add(entries, max, &n, eco_SeriesGoods(a), w, key);
        }
    }
    InsertionSort(entries, n, [&](const eco_TradeEntry& x, const eco_TradeEntry& y) {
        return eco_CompareWanted(l, x, y);
    });
    return n;
}

void eco_SendBuyingCaravans() {
    loc_eco* l = gStrat.currentLocation;
    if (!l) return;
    // Sending caravans allocates: the buyer stays, and the caravans of this
    // pass are found again from its list rather than held.
    const CKernelPin pinBuyer(l);
    eco_TradeEntry entries[ECO_TRADE_ENTRIES_MAX];
    const int n = eco_WantedList(l, entries, ECO_TRADE_ENTRIES_MAX);
    int sentThisPass = 0;
    for (int i = 0; i < n; ++i) {
        const int g = entries[i].goods;
        int amount = entries[i].amount;
        if (!l->sellerRings[g].head || amount == 0) continue;
        loc_eco* seller = eco_FindBestSeller(l, g, &amount);
        if (!seller || seller == l) continue;
        // The truncated price is both the limit given to the caravan and the basis of the cost:
        // price 3.7 for 15 units gives limit 3 and cost 45.
        const int32_t limit = num_TruncToInt(seller->prices[g].current);
        const int64_t cost = int64_t(limit) * amount;
        // A purchase the money cannot cover is passed over, and a cheaper one later in the list
        // may still go through.
        if (l->money < float(cost)) continue;
        caravan* c = LatestSentTo(l, seller, sentThisPass);
        // Purchases from one seller share a caravan until its lines are full; the purse then grows
        // by each added cost.
        if (c && c->lineCount < CARAVAN_LINES) {
            const int line = c->lineCount++;
            c->goods[line] = uint8_t(g);
            c->amounts[line] = num_Saturate<int16_t>(amount);
            c->priceLimits[line] = limit;
            c->purse = num_Saturate<int32_t>(c->purse + cost);
        } else {
            if (l->tradeWord == 0) continue;
            caravan_Lines lines{};
            lines.goods[0] = uint8_t(g);
            lines.amounts[0] = num_Saturate<int16_t>(amount);
            lines.priceLimits[0] = limit;
            c = caravan_Send(l, seller, lines, ECO_CARAVAN_SPEED, 1);
            // Nothing has been paid yet, so a failed send costs the location nothing. sentThisPass
            // must count successes only, or LatestSentTo would reach back into older caravans.
            if (!c) continue;
            c->purse = num_Saturate<int32_t>(cost);
            ++sentThisPass;
        }
        // Added lines and new caravans both pay here: the money now in the purse, one from
        // tradeWord, and a pack animal if there is one.
        l->money -= float(cost);
        l->tradeWord = num_Narrow<int16_t>(l->tradeWord - 1);
        SendPackAnimal(l, c);
    }
}

void eco_PlanTrade() {
    loc_eco* l = gStrat.currentLocation;
    if (!l) return;
    // The allowance grows by one per call up to the cap, before it is tested below. Offers are
    // posted even when the location cannot buy, so others can still find it as a seller.
    if (l->tradeWord < ECO_ALLOWANCE_DAILY_CAP) ++l->tradeWord;
    eco_PlanWantedGoods(l);
    if (l->tradeWord != 0 && (HasPackAnimal(l->stock5) || HasPackAnimal(l->stock7))) {
        eco_FindSellers();
        eco_SendBuyingCaravans();
    }
}

// ---- what the forecast sees ------------------------------------------------

float eco_ArrivingGoodsOf(const loc_eco* location, int firstGoods, int lastGoods, int day) {
    if (!location) return 0.0f;
    float sum = 0.0f;
    EachSent(location, [&](const caravan* c) {
        // Only an exact match counts: a caravan with 3 days left adds its goods to day 3 and
        // nothing to days 2 or 4. Its state is not looked at.
        if (c->daysLeft != day) return;
        for (int i = 0; i < CARAVAN_LINES; ++i)
            if (c->goods[i] >= firstGoods && c->goods[i] <= lastGoods) sum += float(c->amounts[i]);
    });
    return sum;
}

float eco_ArrivingGoods(int goods, int day) {
    return eco_ArrivingGoodsOf(gStrat.currentLocation, goods, goods, day);
}

float eco_ArrivingEquipment(int day) {
    // The upper end is a constant of its own, separate from kTradedEquipmentLast, so changing the
    // traded range does not change this sum.
    return eco_ArrivingGoodsOf(gStrat.currentLocation, GOODS_EQUIPMENT_FIRST, ECO_ARRIVING_EQUIPMENT_LAST, day);
}

float eco_ArrivingFood(int day) { return eco_ArrivingGoodsOf(gStrat.currentLocation, kFoodFirst, kFoodLast, day); }
