// caravan.cpp -- caravans and the ring they travel in.
#include "strategy/sim/caravan.h"

#include <cstdint>
#include <cstring>

#include "kernel/crand.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/army.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/msg_format.h"
#include "strategy/sim/record_names.h"
#include "strategy/sim/ring_links.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/encounters.h"
#include "strategy/sim/text_db.h"

caravan_Ring gCaravans;

namespace {

constexpr float kTradeStepLimit = 10.0f;
constexpr int kPleasedLevel = 2;
constexpr int kHostileLevel = 5;

void SumFood(loc_eco* l) { l->foodTotal = l->stock17 + l->stock18 + l->stock19 + l->stock20; }

int LineCount(const caravan* c) { return c->lineCount < CARAVAN_LINES ? c->lineCount : CARAVAN_LINES; }

int16_t DaysLeft(const route_path* route, float speed) {
    return num_Saturate<int16_t>(num_TruncToInt(float(route->count) / speed * 2.0f));
}

// The territory under a map cell, or 0 when the cell is off the map or no
// territory's.
int TerritoryAt(int x, int y) {
    const uint8_t* layer = gScreenLink.mapLayers[MAP_LAYER_TERRITORY];
    const int w = gScreenLink.mapWidth, h = gScreenLink.mapHeight;
    if (!layer || x < 0 || y < 0 || x >= w || y >= h) return 0;
    const int t = layer[size_t(y) * size_t(w) + size_t(x)];
    return t >= CLAN_FIRST && t <= CLAN_LAST ? t : 0;
}

// The guard army stands where its caravan stands, on whole cells.
void FollowCaravan(army* g, const caravan* c) {
    g->x = float(num_TruncToInt(c->x));
    g->y = float(num_TruncToInt(c->y));
}

// Goods of a line into a location.  The food total follows the four food
// stores it sums, as every other change of them keeps it: a location that
// sold or received food must not eat or plan by the old total.
void AddGoods(loc_eco* l, int goods, int16_t amount) {
    rm_AddLocationGoods(l, goods, amount);
    if (l && goods >= GOODS_FOOD_1 && goods <= GOODS_FOOD_4) SumFood(l);
}

// The page of a caravan that reached a seller with nothing to buy.
void PostEmptyArrival(caravan* c) {
    const loc_eco* d = c->destination;
    msgArg args[2] = {{MSG_STRING, clan_Name(d->clan), -1, 0}, {MSG_STRING, d->name, LOC_NAME_SIZE, 0}};
    char text[EVENT_TEXT_SIZE];
    msgFormat_Apply(text, sizeof text, textDb_Text(CARAVAN_EMPTY_ARRIVAL_TEXT), args, 2);
    // The news log takes the page's text into the heap.
    const CKernelPin pin(c);
    // The deal is drawn from and fills the page's caravan: a page without
    // it showed only its title and took no answer but Enter.
    if (event_type* page = event_Post(text, CARAVAN_PAGE_CATEGORY, 0, 0, nullptr, c, 0)) page->caravan = c;
}

void ComeHome(caravan* c) {
    loc_eco* home = c->home;
    if (home) {
        for (int i = 0; i < CARAVAN_LINES; ++i) AddGoods(home, c->goods[i], c->amounts[i]);
        home->money += float(c->purse);
        home->tradeWord = num_Narrow<int16_t>(home->tradeWord + c->lineCount);
        home->stock5 += float(c->animals5);
        home->stock7 += float(c->animals7);
        if (c->plague) home->plagueExposure += 1.0f;
    }
    caravan_Delete(c);
}

}  // namespace

// ---- the records ---------------------------------------------------------

caravan::caravan() {
    home = destination = nullptr;
    x = y = 0.0f;
    progress = 0;
    route = nullptr;
    guard = nullptr;
    next = prev = nullptr;
    std::memset(goods, 0, sizeof goods);
    std::memset(amounts, 0, sizeof amounts);
    std::memset(priceLimits, 0, sizeof priceLimits);
    speed = 1.0f;
}

caravan::caravan(loc_eco* from, loc_eco* to, const caravan_Lines& lines, float pace, int count) {
    home = from;
    destination = to;
    x = float(from->mapX);
    y = float(from->mapY);
    progress = 0;
    route = nullptr;
    std::memcpy(goods, lines.goods, sizeof goods);
    std::memcpy(amounts, lines.amounts, sizeof amounts);
    std::memcpy(priceLimits, lines.priceLimits, sizeof priceLimits);
    lineCount = uint8_t(count < 0 ? 0 : count > CARAVAN_LINES ? CARAVAN_LINES : count);
    guard = nullptr;
    state = CARAVAN_BUYING;
    plague = 0;
    speed = pace;
    ++gCaravans.count;
    ring_LinkBefore(this, gCaravans.head);
    if (!gCaravans.head) gCaravans.head = this;
    // The node is an allocation that may compact: this and the home stay.
    const CKernelPin pinSelf(this);
    const CKernelPin pinHome(from);
    new sent_caravans(from, this);
}

void caravan::Relocate(const KernelRelocation& relocation) {
    relocation.Move(home);
    relocation.Move(destination);
    relocation.Move(route);
    relocation.Move(guard);
    relocation.Move(next);
    relocation.Move(prev);
}

caravan::~caravan() {
    delete route;
    route = nullptr;
    screenLink_ForgetRecord(this);
    // No battle ambushes it any more, and no army keeps it as its partner.
    gBattleList.ForgetCaravan(this);
    encounter_ForgetParty(this);
    // A page still queued about this caravan shows it no more.
    for (int i = 0; i < gEventQueue.count; ++i) {
        if (gEventPages[i].caravan == this) gEventPages[i].caravan = nullptr;
        if (gEventPages[i].data == this) gEventPages[i].data = nullptr;
    }
    // One under construction (or the class registry's) was never in the ring.
    if (!next) return;
    caravan* successor = ring_Unlink(this);
    if (gCaravans.count > 0) --gCaravans.count;
    gCaravans.head = gCaravans.count ? successor : nullptr;
}

sent_caravans::sent_caravans(loc_eco* from, caravan* c) {
    sent = c;
    home = from;
    ring_LinkBefore(this, from->sentCaravans);
    if (!from->sentCaravans) from->sentCaravans = this;
    ++from->sentCaravanCount;
}

void sent_caravans::Relocate(const KernelRelocation& relocation) {
    relocation.Move(sent);
    relocation.Move(next);
    relocation.Move(prev);
    relocation.Move(home);
}

sent_caravans::~sent_caravans() {
    if (!next) return;
    sent_caravans* successor = ring_Unlink(this);
    if (!home) return;
    if (home->sentCaravanCount > 0) --home->sentCaravanCount;
    home->sentCaravans = home->sentCaravanCount ? successor : nullptr;
}

void caravan_Register() {
    static bool done = false;
    if (done) return;
    done = true;
    kernel_RegisterClass<caravan>(0x43410001, "caravan");
    kernel_RegisterClass<sent_caravans>(0x43410002, "sent_caravans");
}

void caravan_RegisterPointers() { kernel_Create().RegisterBss(&gCaravans.head, STATE_STRATEGIC); }

void caravan_ResetRing() {
    gCaravans.head = nullptr;
    gCaravans.count = 0;
}

bool caravan_RecountRing() {
    caravan* const head = gCaravans.head;
    if (!head) {
        gCaravans.count = 0;
        return true;
    }
    int16_t n = 0;
    for (caravan* c = head;;) {
        if (!gKernel->IsObject(c) || n == INT16_MAX) break;
        ++n;
        c = c->next;
        if (c == head) {
            gCaravans.count = n;
            return true;
        }
    }
    caravan_ResetRing();
    return false;
}

void caravan_DeleteAll() {
    while (gCaravans.head && gCaravans.count > 0) caravan_Delete(gCaravans.head);
    caravan_ResetRing();
}

// ---- sending and steering --------------------------------------------------

caravan* caravan_Send(loc_eco* home, loc_eco* destination, const caravan_Lines& lines, float speed,
                      int lineCount) {
    if (!home || !destination) return nullptr;
    // The route and the caravan are allocations that may compact.
    const CKernelPin pinHome(home);
    const CKernelPin pinDestination(destination);
    gRoute.clan = home->clan;
    route_path* route = route_Find(home->mapX, home->mapY, destination->mapX, destination->mapY,
                                   route_CaravanStepCost);
    if (!route) return nullptr;
    const CKernelPin pinRoute(route);
    caravan* c = new caravan(home, destination, lines, speed, lineCount);
    c->route = route;
    c->daysLeft = DaysLeft(route, speed);
    return c;
}

void caravan_Delete(caravan* c) {
    if (!c) return;
    if (loc_eco* home = c->home) {
        sent_caravans* node = home->sentCaravans;
        for (int n = 0; node && n < home->sentCaravanCount; ++n, node = node->next) {
            if (node->sent != c) continue;
            delete node;
            break;
        }
    }
    delete c;
}

void caravan_TurnBack(caravan* c) {
    if (!c) return;
    c->state = CARAVAN_RETURNING;
    c->speed = -c->speed;
}

void caravan_Reroute(caravan* c, int x, int y, loc_eco* destination, float speed) {
    if (!c || !destination) return;
    c->timeStamp = gCalendar.gameSeconds;
    delete c->route;
    c->route = nullptr;
    c->speed = speed;
    gRoute.clan = c->home ? c->home->clan : 0;
    const CKernelPin pinCaravan(c);
    const CKernelPin pinDestination(destination);
    route_path* route = route_Find(x, y, destination->mapX, destination->mapY, route_CaravanStepCost);
    c->route = route;
    c->progress = 0;
    c->destination = destination;
    // Without a route there is nothing to walk: the next step arrives.
    c->daysLeft = route ? DaysLeft(route, speed) : 0;
}

int caravan_IsAtHome(const caravan* c) {
    if (!c || !c->home) return 0;
    return c->x == float(c->home->mapX) && c->y == float(c->home->mapY) ? 1 : 0;
}

int caravan_HomeClan(const caravan* c) { return c && c->home ? c->home->clan : 0; }

void caravan_Unload(caravan* c) {
    if (c) caravan_UnloadInto(c, c->destination);
}

void caravan_UnloadInto(caravan* c, loc_eco* location) {
    if (!c) return;
    for (int i = 0; i < CARAVAN_LINES; ++i) {
        AddGoods(location, c->goods[i], c->amounts[i]);
        c->amounts[i] = 0;
    }
}

// ---- the day ---------------------------------------------------------------

int caravan_Travel(caravan* c) {
    c->progress = num_TruncToInt(float(c->progress) + c->speed);
    c->daysLeft = num_Narrow<int16_t>(c->daysLeft - 1);
    const route_path* route = c->route;
    if (!route || !route->points || c->progress < 0 || c->progress >= route->count) {
        if (loc_eco* d = c->destination) {
            c->x = float(d->mapX);
            c->y = float(d->mapY);
            if (army* g = c->guard) {
                FollowCaravan(g, c);
                g->targetLocation = d;
            }
        }
        return 1;
    }
    const route_point& p = route->points[c->progress];
    c->x = float(p.x);
    c->y = float(p.y);
    if (army* g = c->guard) FollowCaravan(g, c);
    if (const int t = TerritoryAt(num_TruncToInt(c->x), num_TruncToInt(c->y)))
        territory_CheckCaravanEncounter(t, c);
    return 0;
}

void caravan_DailyUpdate(caravan* c) {
    if (!c || !caravan_Travel(c)) return;
    switch (c->state) {
    case CARAVAN_BUYING:
        if (!c->destination) break;
        if (c->amounts[0] == 0)
            PostEmptyArrival(c);
        else
            caravan_Buy(c);
        if (c->destination->plagueDays != 0) c->plague = 1;
        caravan_TurnBack(c);
        break;
    case CARAVAN_DELIVERING:
        caravan_Unload(c);
        caravan_TurnBack(c);
        break;
    case CARAVAN_RETURNING: ComeHome(c); break;
    default: break;
    }
}

int caravan_BuyFromLocation(loc_eco* location, int goods, int wanted, float price) {
    float* stock = loc_StockField(location, goods);
    if (!stock) return 0;
    int bought = wanted;
    const int have = num_TruncToInt(*stock);
    if (have < bought) bought = have;
    // A store in debt has nothing to sell: buying a negative amount would
    // hand the seller goods and take its money.
    if (bought < 0) bought = 0;
    *stock -= float(bought);
    if (goods >= GOODS_FOOD_1 && goods <= GOODS_FOOD_4) SumFood(location);
    const int offered = location->offered[goods] - bought;
    location->offered[goods] = num_Saturate<int16_t>(offered < 0 ? 0 : offered);
    location->money += float(double(bought) * double(num_TruncToInt(price)));
    return bought;
}

void caravan_Buy(caravan* c) {
    loc_eco* d = c->destination;
    if (!d) return;
    for (int i = 0; i < LineCount(c); ++i) {
        if (c->amounts[i] == 0 || !goods_IsValid(c->goods[i])) continue;
        const int g = c->goods[i];
        const float price = d->prices[g].current;
        const int32_t limit = c->priceLimits[i];
        int wanted = c->amounts[i];
        const bool dear = float(limit) < price;
        if (dear) {
            // The draw is compared with a bound it never reaches; it is still
            // made, so that later draws come out the same.
            (void)crand_Next();
            wanted = num_TruncToInt(double(c->amounts[i]) * double(limit) / double(price));
        }
        const int bought = caravan_BuyFromLocation(d, g, wanted, price);
        c->amounts[i] = num_Saturate<int16_t>(bought);
        c->purse = num_TruncToInt(double(c->purse) - double(bought) * double(price));
        clan_TradeRelationChange(caravan_HomeClan(c), d->clan,
                                 dear ? -price / float(limit) : float(limit) / price);
    }
}

void clan_TradeRelationChange(int a, int b, float amount) {
    if (a == b) return;
    clan_record* ca = clan_Get(a);
    if (!ca || b < CLAN_FIRST || b > CLAN_LAST) return;
    float& r = ca->relation[b - 1];
    const uint8_t level = clan_RelationLevel(r);
    if (amount > 0.0f && level > 1) {
        if (amount > kTradeStepLimit) amount = kTradeStepLimit;
        r += (clan_LevelToRelation(kPleasedLevel) - r) * amount * 0.1f;
    } else if (amount < 0.0f && level < kHostileLevel) {
        if (amount < -kTradeStepLimit) amount = -kTradeStepLimit;
        r -= (clan_LevelToRelation(kHostileLevel) - r) * amount * 0.1f;
    }
}

void caravan_DailyPass() {
    caravan* c = gCaravans.head;
    int updated = 0;
    while (c && updated < gCaravans.count) {
        caravan* following = c->next;
        {
            // The update may allocate (a page's news entry); the caravan
            // taken next must stay where it is.
            const CKernelPin pinFollowing(following != c ? following : nullptr);
            caravan_DailyUpdate(c);
        }
        ++updated;
        c = following;
    }
}
