// dayrun_hash.cpp -- the campaign world's hash, field by field: two runs
// whose worlds hash alike after a day went alike that day.  Records are
// named by what survives a heap image's relocation (a location's serial, an
// army's home and number, a leader's place), never by address.
#include "tools/dayrun/dayrun.h"

#include <cstring>

#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/messenger.h"
#include "strategy/sim/news.h"
#include "strategy/sim/prisoner.h"
#include "strategy/sim/raid.h"
#include "strategy/sim/rm_events.h"
#include "strategy/sim/route.h"
#include "strategy/sim/run_state.h"
#include "strategy/sim/scout.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/spy.h"

namespace {

// A walk of a list stops here whatever the list says: a broken one must not
// hang the hash.
constexpr int kMostInAList = 1 << 16;

// Running FNV-1a hash over a stream of values. Each typed method turns its argument into bytes
// whose meaning doesn't depend on addresses, and everything ends in Bytes. The result depends on
// the order of the calls as well as on the values, so moving or adding a call anywhere changes
// every hash made from then on.
class Hasher {
public:
    // Each byte is xored in first and then multiplied, wrapping modulo 2^64, so the same bytes in
    // another order give another result. With n of 0 the pointer is not read and the hash stays as
    // it was, which Text relies on for null.
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) mHash = (mHash ^ b[i]) * 1099511628211ull;
    }
    // Widens every integer to eight bytes, lowest first, so neither the field's width nor the
    // machine's byte order shows in the hash. 258 goes in as 2, 1 and six zeros; -1 goes in as
    // eight bytes of 255, whether it came from an int16_t or an int32_t.
    void Int(int64_t v) {
        uint8_t b[8];
        for (int i = 0; i < 8; ++i) b[i] = uint8_t(uint64_t(v) >> (8 * i));
        Bytes(b, sizeof b);
    }
    // Takes the float's bit pattern, not its value, so the smallest rounding difference counts,
    // and 0.0 and -0.0 hash apart although they compare equal.
    void Real(float v) {
        uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        Int(u);
    }
    // Takes the array by reference so that its length comes from the type. The length is fixed at
    // compile time, which is why no count is hashed with the elements.
    template <typename T, size_t N>
    void Ints(const T (&values)[N]) {
        for (const T& v : values) Int(int64_t(v));
    }
    template <size_t N>
    void Reals(const float (&values)[N]) {
        for (float v : values) Real(v);
    }
    // Stops at the terminator or at `most`, so leftover bytes behind a short name don't count. The
    // closing Int(0) separates neighbours: without it "ab" then "c" would feed the same bytes as
    // "a" then "bc". Null and the empty string hash alike.
    void Text(const char* text, size_t most) { Bytes(text, text ? strnlen(text, most) : 0); Int(0); }
    // Hashes only which location is meant; its contents go in through HashLocation. Null gives -1.
    void Location(const loc_eco* l) { Int(l ? l->serial : -1); }
    // Feeds two values in every case: -2 and 0 for no army, -1 and the number for an army without
    // a home. The two markers keep those cases apart.
    void Army(const army* a) {
        Int(a ? (a->home ? a->home->serial : -1) : -2);
        Int(a ? a->number : 0);
    }
    // The subtraction gives the index in the array, so a non-null leader must point into
    // gLeaderArray->leaders. Null, or no array yet, gives -1.
    void Leader(const leaders_type* leader) {
        Int(leader && gLeaderArray ? leader - gLeaderArray->leaders : -1);
    }
    // The count goes ahead of the points, so a longer route can't run into the fields that follow
    // unnoticed. No route gives -1, an empty one 0, and a count whose points are null is hashed
    // alone.
    void Route(const route_path* route) {
        Int(route ? route->count : -1);
        for (int32_t i = 0; route && route->points && i < route->count; ++i) {
            Int(route->points[i].x);
            Int(route->points[i].y);
        }
    }
    // Hashes references, not the armies' own fields, in list order, so the same armies linked in
    // another order count as a difference. The length follows the members.
    void Armies(const CArmyReferenceList& list) {
        int n = 0;
        for (const CArmyReference* r = list.head; r && n < kMostInAList; r = r->next, ++n) Army(r->armyRecord);
        Int(n);
    }
    uint64_t Value() const { return mHash; }

private:
    // The standard FNV-1a starting value. Starting from 0 would make leading zero bytes vanish,
    // since (0 ^ 0) times the prime is still 0.
    uint64_t mHash = 14695981039346656037ull;
};

// Walks the closed ring once from the location's first building. The ring's length isn't hashed
// here; HashLocation feeds buildingCount just before the call.
void HashBuildings(Hasher& h, const loc_eco* l) {
    const loc_building* first = l->buildingRing;
    int n = 0;
    for (const loc_building* b = first; b && n < kMostInAList; ++n) {
        h.Int(b->flag);
        h.Int(b->type);
        h.Int(b->complete);
        h.Int(b->forecastDone);
        h.Real(b->progress);
        h.Real(b->progressForecast);
        h.Int(b->daysLeft);
        h.Ints(b->stored);
        h.Int(b->capacity);
        h.Int(b->mapX);
        h.Int(b->mapY);
        h.Int(b->territory);
        b = b->next;
        // Tested after the step, so that the first building is hashed before meeting it again ends
        // the walk: A, B, C, then A stops it. A null next ends it too, in the loop condition.
        if (b == first) break;
    }
}

// Same walk as HashBuildings, over the land ring; the caller feeds landUnitCount beforehand.
void HashLand(Hasher& h, const loc_eco* l) {
    const unit_of_worked_land* first = l->landRing;
    int n = 0;
    for (const unit_of_worked_land* u = first; u && n < kMostInAList; ++n) {
        h.Int(u->mapX);
        h.Int(u->mapY);
        h.Int(u->kind);
        h.Int(u->value);
        h.Int(u->workers);
        h.Int(u->herd7);
        h.Int(u->herd5);
        h.Int(u->herd6);
        h.Int(u->yield);
        u = u->next;
        if (u == first) break;
    }
}

// The army in full. HashLocation calls this for the armies of its own ring; lists, leaders and
// caravans that refer to an army hash only its home and number.
void HashArmy(Hasher& h, const army* a) {
    h.Army(a);
    h.Real(a->x);
    h.Real(a->y);
    h.Int(a->routePosition);
    h.Location(a->targetLocation);
    h.Int(a->encounterTime);
    h.Int(a->orderTime);
    h.Int(a->homeTime);
    // Only whether there is an encounter, since the pointer's value would differ between runs that
    // went alike.
    h.Int(a->encounter != nullptr);
    h.Location(a->siegeLocation);
    h.Int(a->targetX);
    h.Int(a->targetY);
    h.Location(a->orderLocation);
    h.Int(a->order);
    h.Real(a->speed);
    h.Real(a->relation);
    h.Int(a->moving);
    h.Int(a->unitCounter);
    // Every slot is hashed, with men or without, so a rank or loyalty left in an empty slot still
    // counts.
    for (const army_TroopSlot& s : a->slots) {
        h.Int(s.men);
        h.Int(s.troopType);
        h.Int(s.defenceCode);
        h.Int(s.armourCode);
        h.Real(s.rank);
        h.Real(s.loyalty);
    }
    h.Int(a->clan);
    h.Int(a->leader);
    h.Int(a->typeText);
    h.Route(a->route);
}

// Fields owned by the location go in by value, links to other records by serial, place or number.
// That keeps the walk from following links from one location into the next and hashing it again.
void HashLocation(Hasher& h, const loc_eco* l) {
    h.Location(l);
    h.Int(l->clan);
    h.Text(l->name, LOC_NAME_SIZE);
    h.Int(l->condition);
    h.Int(l->foundFlag);
    h.Int(l->landClaimFlag);
    h.Int(l->updatePeriod);
    h.Int(l->updateCountdown);
    h.Int(l->periodicUpdate);
    h.Int(l->armyCount);
    h.Int(l->armyNumber);
    h.Armies(l->armiesPresent);
    int n = 0;
    // Here n only bounds the walk; it is not hashed, and the same holds for the prisoners below.
    for (const CLocationReference* r = l->neighbours.head; r && n < kMostInAList; r = r->next, ++n) {
        h.Location(r->location);
        h.Real(r->score);
        h.Int(r->time);
    }
    h.Int(l->canFound);
    n = 0;
    for (const CPrisoner* p = l->prisoners.head; p && n < kMostInAList; p = p->next, ++n) {
        h.Int(p->captureTime);
        h.Leader(p->leader);
        h.Int(p->count);
    }
    h.Int(l->mapX);
    h.Int(l->mapY);
    h.Int(l->territory);
    // A braced list in a range-for needs elements of one type, so a field whose type changes has
    // to move to a list of its own or be cast, as HashAgents does.
    for (float v : {l->populationShown, l->population, l->births, l->deaths, l->immigrants, l->emigrants, l->morale,
                    l->hunger, l->dietImbalance, l->health, l->cover1, l->clothing})
        h.Real(v);
    h.Int(l->plagueDays);
    h.Real(l->plagueExposure);
    h.Real(l->plagueStrength);
    h.Int(l->leaderCount);
    h.Ints(l->leaders);
    h.Real(l->money);
    h.Real(l->incomeRate);
    for (const loc_Price& p : l->prices) {
        h.Real(p.current);
        h.Real(p.pending);
    }
    h.Ints(l->agentLevel);
    h.Ints(l->agentsReady);
    h.Reals(l->agentProgress);
    for (float v : {l->builderExp, l->farmerExp, l->quarrymanExp, l->foresterExp, l->minerExp, l->bakerExp,
                    l->armourerExp, l->tailorExp, l->jewellerExp})
        h.Real(v);
    for (int16_t v : {l->strongholdNotice, l->farmingOn, l->quarryProduct, l->forestryOn, l->mineProduct,
                      l->bakerRecipe, l->armourerItem, l->tailorsOn, l->jewellerProduct})
        h.Int(v);
    h.Ints(l->jobSettings);
    h.Int(l->landWorkers);
    h.Int(l->craftWorkers);
    h.Int(l->herdFarmers);
    h.Real(l->landInUse);
    h.Ints(l->jobs);
    for (int16_t v : {l->farmLand, l->mineLand, l->quarryLand, l->forestLand, l->plainLand}) h.Int(v);
    h.Reals(l->landWeights);
    h.Real(l->landWeightSum);
    h.Ints(l->jobLocks);
    h.Real(l->buildingBuilders);
    h.Real(l->partBuilders);
    h.Int(l->buildingsUnfinished);
    h.Int(l->partsUnfinished);
    h.Int(l->strongholdUnderway);
    for (float v : {l->stock5, l->stock6, l->stock7, l->pastureNeed}) h.Real(v);
    for (int16_t v : {l->cull5, l->cull6, l->cull7}) h.Int(v);
    for (float v : {l->stock10, l->stock12, l->stock13, l->stock11, l->stock8, l->stock9, l->stock0, l->stock1,
                    l->stock2, l->stock4, l->stock3, l->foodTotal, l->stock20, l->stock18, l->stock19, l->stock17,
                    l->stock14, l->stock15, l->stock16})
        h.Real(v);
    h.Reals(l->equipment);
    h.Int(l->goodsOfTheDay);
    h.Reals(l->yearChange);
    h.Int(l->autoTrade);
    h.Ints(l->tradeShares);
    for (float v : {l->rationSize, l->rationReceived, l->landEfficiency, l->builderShare, l->taxRate, l->clanValueC,
                    l->clanValueB})
        h.Real(v);
    h.Ints(l->workerScreen);
    h.Int(l->constructionDone);
    h.Reals(l->recipeFactors);
    for (const loc_Shortage& s : l->shortages) {
        h.Real(s.amount);
        h.Int(s.firstDay);
        h.Int(s.cause);
    }
    h.Ints(l->offered);
    // The ring's count both goes into the hash and limits the walk, so a closed ring is passed
    // once and a null link ends it early. Sellers are hashed in ring order.
    for (const loc_SellerRing& ring : l->sellerRings) {
        h.Int(ring.count);
        const item_sellers* s = ring.head;
        for (int k = 0; s && k < ring.count && k < kMostInAList; ++k, s = s->next) h.Location(s->seller);
    }
    h.Int(l->sentCaravanCount);
    h.Int(l->tradeWord);
    h.Ints(l->landUnitsByKind);
    h.Int(l->landUnitCount);
    HashLand(h, l);
    h.Int(l->buildingCount);
    HashBuildings(h, l);
    for (int16_t v : {l->built1, l->built4, l->count1, l->planned1, l->count4, l->planned4, l->built16, l->built32,
                      l->built64, l->count16, l->count32, l->count64, l->planned16, l->planned32, l->planned64})
        h.Int(v);
    h.Real(l->spoilage);
    h.Int(l->strongholdsCompleted);
    h.Real(l->rationShare);
    // Limited by armyCount, which was hashed near the top, so the number of armies is already part
    // of the result.
    const army* a = l->armyRing;
    for (int k = 0; a && k < l->armyCount; ++k, a = a->next) HashArmy(h, a);
}

// Runs through the array in order, so a leader's position here is the same index Hasher::Leader
// gives for him. Without an array nothing is added.
void HashLeaders(Hasher& h) {
    if (!gLeaderArray) return;
    for (const leaders_type& l : gLeaderArray->leaders) {
        h.Location(l.heldAt);
        for (float v : {l.leadership, l.unnamed, l.combat, l.brawn, l.brain, l.stealth, l.diplomacy, l.loyalty, l.rank,
                        l.fame, l.morale})
            h.Real(v);
        h.Location(l.home);
        h.Army(l.army);
        h.Int(l.weapon);
        h.Int(l.equipment2);
        h.Int(l.equipment3);
        h.Int(l.worth);
        h.Int(l.forename);
        h.Int(l.surname);
    }
}

// Hashes the scouts, spies and messengers of one clan, each list closed by its length so that the
// end of one can't be taken for the start of the next.
void HashAgents(Hasher& h, const CClanData& d) {
    int n = 0;
    for (const CScout* s = d.scouts.head; s && n < kMostInAList; s = s->next, ++n) {
        // The casts bring fields of different types to one, as the braced list requires.
        for (int64_t v : {int64_t(s->caughtBy), int64_t(s->resumeAt), int64_t(s->clan), int64_t(s->state),
                          int64_t(s->lastEncounter), int64_t(s->exploredTerritory), int64_t(s->territoryUnder),
                          int64_t(s->speed), int64_t(s->step)})
            h.Int(v);
        for (float v : {s->targetX, s->targetY, s->x, s->y}) h.Real(v);
        h.Location(s->home);
        h.Route(s->route);
    }
    h.Int(n);
    n = 0;
    for (const CSpy* s = d.spies.head; s && n < kMostInAList; s = s->next, ++n) {
        h.Int(s->state);
        h.Int(s->clan);
        h.Location(s->placement);
        h.Location(s->home);
        h.Location(s->destination);
        h.Int(s->speed);
        h.Real(s->x);
        h.Real(s->y);
        h.Int(s->step);
        h.Route(s->route);
    }
    h.Int(n);
    n = 0;
    for (const CMessenger* m = d.messengers.head; m && n < kMostInAList; m = m->next, ++n) {
        for (int64_t v : {int64_t(m->clan), int64_t(m->state), int64_t(m->lastEncounter), int64_t(m->action),
                          int64_t(m->arrestedBy), int64_t(m->speed), int64_t(m->step)})
            h.Int(v);
        h.Text(m->report, 1 << 12);
        h.Location(m->destination);
        h.Location(m->home);
        h.Real(m->x);
        h.Real(m->y);
        h.Route(m->route);
    }
    h.Int(n);
}

// The index c, 0 to CLAN_LAST inclusive, serves for the clan record, the territory and the clan's
// lists alike. A lookup that returns null adds nothing for that number.
void HashClans(Hasher& h) {
    for (int c = 0; c <= CLAN_LAST; ++c) {
        if (const clan_record* r = clan_Get(c)) {
            h.Int(r->major);
            h.Reals(r->relation);
            h.Int(r->territoryCount);
            const territory_node* t = r->territories;
            for (int k = 0; t && k < r->territoryCount; ++k, t = t->next) h.Int(t->territory);
            h.Int(r->leaderCount);
            h.Int(r->locationCount);
            h.Int(r->population);
            h.Int(r->money);
            for (float v : {r->taxRate, r->valueB, r->valueC, r->percentage}) h.Real(v);
            h.Ints(r->weapons);
            h.Text(r->nameText, CLAN_NAME_SIZE);
        }
        if (const territory_record* t = territory_Get(c)) {
            h.Int(t->owner);
            h.Int(t->locationCount);
            h.Ints(t->seenBy);
            h.Armies(t->armies);
        }
        if (const CClanLocationsList* list = clan_LocationList(c)) {
            int n = 0;
            for (const CLocationReference* r = list->head; r && n < kMostInAList; r = r->next, ++n) {
                h.Location(r->location);
                h.Real(r->score);
                h.Int(r->time);
            }
            h.Int(n);
        }
        if (const CArmyReferenceList* list = clan_ArmyList(c)) h.Armies(*list);
        const CClanData* d = clan_Data(c);
        // Leaves the rest of this round, so whatever must be hashed for clans without data belongs
        // above this line.
        if (!d) continue;
        h.Int(d->posture);
        h.Int(d->lastReview);
        h.Reals(d->threat);
        h.Ints(d->order);
        h.Reals(d->trust);
        h.Ints(d->hostileActs);
        h.Ints(d->lastHostileAct);
        h.Ints(d->payments);
        h.Ints(d->lastRefusal);
        h.Ints(d->refusals);
        h.Ints(d->shortfalls);
        h.Ints(d->strength);
        h.Real(d->range);
        h.Int(d->maxArmies);
        h.Int(d->maxTroops);
        h.Int(d->clan);
        h.Int(d->reviewPeriod);
        h.Int(d->active);
        HashAgents(h, *d);
    }
}

// The count goes first and also bounds the walk, so the list may be closed or end in null.
void HashCaravans(Hasher& h) {
    h.Int(gCaravans.count);
    const caravan* c = gCaravans.head;
    for (int i = 0; c && i < gCaravans.count; ++i, c = c->next) {
        h.Location(c->home);
        h.Location(c->destination);
        h.Real(c->x);
        h.Real(c->y);
        h.Route(c->route);
        h.Int(c->plague);
        h.Int(c->lineCount);
        h.Ints(c->goods);
        h.Ints(c->amounts);
        h.Ints(c->priceLimits);
        h.Int(c->state);
        h.Int(c->daysLeft);
        h.Int(c->purse);
        h.Int(c->animals7);
        h.Int(c->animals5);
        h.Army(c->guard);
    }
}

void HashEvents(Hasher& h) {
    int n = 0;
    for (const CRMEvent* e = gEventList.head; e && n < kMostInAList; e = e->next, ++n) {
        h.Real(e->time);
        h.Int(e->clan);
        // The event's class is not a field, so it is found by dynamic_cast: 1 for an attack, 2 for
        // a raid, 0 for any other. Of each event only time, clan and this kind are hashed.
        h.Int(dynamic_cast<const CAttack*>(e) ? 1 : dynamic_cast<const CRaid*>(e) ? 2 : 0);
    }
    h.Int(n);
}

void HashRunState(Hasher& h) {
    h.Int(gCalendar.gameSeconds);
    h.Real(gCalendar.dayOfYear);
    h.Int(gCalendar.year);
    h.Int(gCalendar.leapYear);
    // What the days carry outside the heap, as a save takes it.
    static strat_RunState run;
    // The buffer is static and shared by all calls, so hashes have to be taken one at a time.
    strat_CaptureRunState(&run);
    for (uint32_t v : {run.gameSeconds, run.strategicSeed, run.campaignState, run.cLibraryState}) h.Int(v);
    h.Ints(run.gameRandom);
    for (int32_t v : {run.leaderArrivalCursor, run.liveClans, run.turnCursor, run.minorCursor, run.builderCap, run.workerPool,
                      run.shortOfFarmers, run.jobTakeNext})
        h.Int(v);
    h.Ints(run.turnTable);
    h.Ints(run.jobCaps);
    const eco_Forecast& f = run.forecast;
    // The reference keeps each curve an array; a copy by plain auto would decay to a pointer, and
    // Reals could not deduce the length.
    for (const auto& curve : f.curves) h.Reals(curve);
    // Pointers to whole arrays, which must all have the same length to share one list.
    for (const auto* series : {&f.running, &f.start, &f.consumed, &f.produced, &f.lowest}) h.Reals(*series);
    h.Ints(f.lowestDay);
    h.Int(f.step);
    h.Int(f.buildingsCompleted);
    h.Int(f.strongholdsCompleted);
    h.Int(gStrat.locationCount);
    h.Int(gStrat.currentClan);
    h.Int(gStrat.locationChanged);
    h.Int(gStrat.forecastRequested);
    h.Real(gStrat.marketDrift);
    h.Reals(gStrat.marketPrices);
    // Roads and openings count by number only; -1 tells a missing table from an empty one.
    h.Int(gRoute.roads ? gRoute.roads->count : -1);
    h.Int(gRoute.openings ? gRoute.openings->count : -1);
    h.Int(news_Log ? news_Log->count : -1);
    // The count is checked first so that text 0 is asked for only when there is one. Other entries
    // show only through the count.
    if (news_Log && news_Log->count > 0) h.Text(news_Log->GetText(0), 1 << 12);
}

}  // namespace

// Starts a fresh Hasher, so calls don't depend on each other. Locations come in ring order from
// the current one, so a different current location alone changes the result. Hashes compare only
// when made by the same sequence of fields: after any change here, stored values must be made
// anew.
uint64_t dayRun_WorldHash() {
    Hasher h;
    HashRunState(h);
    for (const loc_eco* l : dayRun_Locations()) HashLocation(h, l);
    HashLeaders(h);
    HashClans(h);
    HashCaravans(h);
    HashEvents(h);
    return h.Value();
}
