// spy.cpp -- the spies: their walk, placement, discovery and list, and a
// computer clan's sending of them.
#include "strategy/sim/spy.h"

#include "kernel/crand.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/agent_common.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/text_db.h"

namespace {

// Runs a spy's life, from being sent out to being found or called home. Decide puts spies on a
// clan's doubly linked list and gives them routes. DailyStep hands each one to Day, which moves a
// travelling spy until Arrive settles it and rolls for the discovery of a placed one. Both
// outcomes can delete the spy, so loops over the list read the next link first. Spies and clan
// records live in a heap that a route search may compact, so pointers kept across such a search
// are pinned. gStrat.currentClan decides whose events are posted as messages.
constexpr int kPageCategory = 1, kPageButtons = 3;
constexpr int kDiscoveredKind = 3, kPlacedKind = 2;

int Cell(float v) { return num_TruncToInt(v); }

// Gives 0 for no location, which RelationSlot turns down as a clan to relate to.
int ClanOf(const loc_eco* l) { return l ? l->clan : 0; }

// relation has no entry for clan 0, so clan n sits at index n - 1. A clan without a record or
// outside the range gives null, and the callers then leave the relation alone.
float* RelationSlot(int from, int toward) {
    clan_record* r = clan_Get(from);
    if (!r || toward < CLAN_FIRST || toward > CLAN_LAST) return nullptr;
    return &r->relation[toward - 1];
}

// Covers a fifth of the distance left to -1, so repeated discoveries approach -1 without passing
// it: 0.5 becomes 0.2, then -0.04.
void TowardHostile(int from, int toward) {
    if (float* v = RelationSlot(from, toward))
        *v = float(double(*v) + (-1.0 - double(*v)) * SPY_DISCOVERY_SHIFT);
}

// Finds the list from the spy alone, for the destructor, which is given none: it follows prev to
// the first spy and looks for the clan whose head that is. A spy in no list matches no head and
// gives null. The guard ends the walk if the links form a loop.
clan_SpyList* ListHolding(const CSpy* spy) {
    const CSpy* first = spy;
    for (int guard = 0; first->prev && guard < 1 << 20; ++guard) first = first->prev;
    for (int c = 0; c <= CLAN_LAST; ++c)
        if (CClanData* d = clan_Data(c); d && d->spies.head == first) return &d->spies;
    return nullptr;
}

// The i-th location of the clan's list, or null.  Walked again each time:
// sending a spy may move the references.
loc_eco* NthLocation(int clan, int i) {
    const CClanLocationsList* list = clan_LocationList(clan);
    const CLocationReference* ref = list ? list->head : nullptr;
    for (; ref && i > 0; --i) ref = ref->next;
    return ref ? ref->location : nullptr;
}

// Posts a message only when the player's clan is the spy's home clan or the one spied on. Between
// two other clans text stays null, yet both relations still drop.
void Discovered(clan_SpyList* list, CSpy* s) {
    const int player = gStrat.currentClan;
    const int h = ClanOf(s->home), p = ClanOf(s->placement);
    const char* text = nullptr;
    if (h == player) {
        gMessage.location = s->placement;
        if (player == CLAN_FIRST) {
            text = textDb_Format(SPY_LOST_TEXT_CLAN1, SPY_DISCOVERED_FORM_CLAN1);
        } else {
            gMessage.clan = p;
            text = textDb_Format(SPY_LOST_TEXT, SPY_DISCOVERED_FORM);
        }
    } else if (p == player) {
        gMessage.location = s->placement;
        if (h == CLAN_FIRST) {
            text = textDb_Format(SPY_FOUND_TEXT_CLAN1, SPY_DISCOVERED_FORM_CLAN1);
        } else {
            gMessage.clan = h;
            text = textDb_Format(SPY_FOUND_TEXT, SPY_DISCOVERED_FORM);
        }
    }
    if (text) event_Post(text, kPageCategory, kDiscoveredKind, kPageButtons, nullptr, nullptr, 0);
    TowardHostile(h, p);
    TowardHostile(p, h);
    agentLevels_Lower(s->placement, SPY_AGENT_KIND);
    // Deletes the spy, so everything that reads s has to come before this; only the player's
    // number is used afterwards.
    CSpy::Remove(list, s);
    screenLink_ColourTerritories(player);
}

// Ends a journey, also for a spy that has no route left to follow.
void Arrive(clan_SpyList* list, CSpy* s) {
    loc_eco* d = s->destination;
    if (d) {
        s->x = float(d->mapX);
        s->y = float(d->mapY);
    }
    s->placement = d;
    s->destination = nullptr;
    // Compares clans, not locations: a recalled spy ends here, and so does one whose target has
    // come to belong to its own clan. Either way the agent is counted back at the location reached
    // and the spy is deleted.
    if (ClanOf(s->placement) == ClanOf(s->home)) {
        s->state = SPY_IDLE;
        agentLevels_CountBack(s->placement, SPY_AGENT_KIND);
        CSpy::Remove(list, s);
        return;
    }
    s->state = SPY_PLACED;
    // Other clans' spies are done here and keep their walked route until SendTo or the destructor
    // deletes it.
    if (ClanOf(s->home) != gStrat.currentClan) return;
    gMessage.location = s->home;
    gMessage.location2 = s->placement;
    delete s->route;
    s->route = nullptr;
    const char* text = textDb_Format(SPY_PLACED_TEXT, SPY_PLACED_FORM);
    // The page carries the player's relation toward the clan now spied on, if there is such a
    // relation.
    if (event_type* page = event_Post(text, kPageCategory, kPlacedKind, kPageButtons, nullptr, nullptr, 0))
        if (const float* v = RelationSlot(gStrat.currentClan, ClanOf(s->placement))) page->value = *v;
}

// A travelling spy advances before the test, so with 16 points a day a route of 40 points puts it
// at point 16, then 32, and on the third day 48 is past the end and it arrives. Idle spies do
// nothing.
void Day(clan_SpyList* list, CSpy* s) {
    switch (s->state) {
    case SPY_PLACED:
        if (crand_Fraction() < SPY_DISCOVERY_CHANCE) Discovered(list, s);
        return;
    case SPY_TRAVELLING:
        s->step += s->speed;
        if (s->route && s->step >= 0 && s->step < s->route->count) s->Step();
        else Arrive(list, s);
        return;
    default: return;
    }
}

}  // namespace

CSpy::CSpy(int owner, loc_eco* from)
    : state(SPY_IDLE), clan(owner), placement(from), home(from), destination(nullptr), speed(0),
      x(from ? float(from->mapX) : 0.0f), y(from ? float(from->mapY) : 0.0f), step(0), route(nullptr),
      next(nullptr), prev(nullptr) {}

// A pointer member added to the class must be added here too, or it keeps its old address when the
// heap moves.
void CSpy::Relocate(const KernelRelocation& r) {
    r.Move(placement);
    r.Move(home);
    r.Move(destination);
    r.Move(route);
    r.Move(next);
    r.Move(prev);
}

// A spy deleted directly takes itself out of its list here. One that came through Remove is
// already unlinked with cleared links, so the search finds no list and only the route and the
// screen's reference are left to drop.
CSpy::~CSpy() {
    if (clan_SpyList* list = ListHolding(this); list && (prev || list->head == this)) {
        if (prev) prev->next = next;
        else list->head = next;
        if (next) next->prev = prev;
        else list->tail = prev;
    }
    delete route;
    route = nullptr;
    screenLink_ForgetRecord(this);
}

int CSpy::SendTo(loc_eco* target) {
    delete route;
    route = nullptr;
    return Route(target);
}

// Overwrites route without freeing it, so a spy that may still have one must go through SendTo.
// The search starts at the spy's present cell, not at its home.
int CSpy::Route(loc_eco* target) {
    step = 0;
    if (!target) return 0;
    // The search may compact the heap.
    const CKernelPin pinThis(this), pinTarget(target);
    gRoute.clan = num_Narrow<uint8_t>(ClanOf(home));
    route_path* path = route_Find(Cell(x), Cell(y), target->mapX, target->mapY, route_ArmyStepCost);
    if (!path) return 0;
    // State and placement change only once a path exists. The null placement keeps clan_HasSpyAt
    // from counting a spy that has left.
    route = path;
    state = SPY_TRAVELLING;
    placement = nullptr;
    speed = SPY_SPEED;
    destination = target;
    return 1;
}

// Only starts the walk back; Arrive returns the agent and deletes the spy when it gets there.
void CSpy::Recall() { SendTo(home); }

void CSpy::Step() {
    if (!route || step < 0 || step >= route->count) return;
    x = float(route->points[step].x);
    y = float(route->points[step].y);
}

void CSpy::Reset() {
    state = SPY_IDLE;
    if (home) {
        x = float(home->mapX);
        y = float(home->mapY);
    }
    step = 0;
}

void CSpy::DailyStep(clan_SpyList* list) {
    if (!list) return;
    CSpy* s = list->head;
    while (s) {
        // Read before Day, which may delete s, and pinned so that it still points to the next spy
        // if the heap is compacted meanwhile.
        CSpy* after = s->next;
        const CKernelPin pinSpy(s), pinAfter(after);
        Day(list, s);
        s = after;
    }
}

// Goes through the clans in the order its own record gives and sends one spy to each location that
// lies in a territory it has seen and holds none of its placed spies. It stops when idle spies and
// ready agents have both run out: one idle spy and two ready agents allow three sendings.
void CSpy::Decide(clan_SpyList* list, loc_eco* location) {
    if (!list || !location) return;
    const CKernelPin pinLocation(location);
    CSpy* idle = FindIdle(list);
    // Captures by reference, so each call sees the current idle spy and the agents still left.
    auto canSend = [&] { return location->agentsReady[SPY_AGENT_KIND] > 0 || idle; };
    if (!canSend()) return;
    const int own = location->clan;
    for (int k = 0; k < CLAN_DATA_ENTRIES; ++k) {
        // Fetched again for each entry, since a sending in the last round may have moved the
        // record.
        const CClanData* mine = clan_Data(own);
        if (!mine) return;
        const int a = mine->order[k];
        const CClanData* theirs = clan_Data(a);
        if (!theirs || !theirs->active || a == own) continue;
        for (int i = 0; loc_eco* t = NthLocation(a, i); ++i) {
            const territory_record* under = territory_Get(territory_AtCell(t->mapX, t->mapY));
            if (!under || !under->seenBy[own] || clan_HasSpyAt(list, t)) continue;
            const CKernelPin pinTarget(t);
            if (idle) {
                // An idle spy sets out from where it stands, not from this location. If no path is
                // found it stays idle in the list for a later call, while this call moves on to
                // the next one.
                idle->SendTo(t);
                idle = NextIdle(idle);
            } else {
                CSpy* spy = new CSpy(own, location);
                // The new spy is in no list yet while its route is searched, so the pin is what
                // keeps this pointer good until Append.
                const CKernelPin pinSpy(spy);
                spy->SendTo(t);
                Append(list, spy);
                --location->agentsReady[SPY_AGENT_KIND];
            }
            if (!canSend()) return;
        }
    }
}

void CSpy::RecallFrom(clan_SpyList* list, loc_eco* location) {
    if (!list || !location) return;
    const CKernelPin pinLocation(location);
    CSpy* s = list->head;
    while (s) {
        CSpy* after = s->next;
        const CKernelPin pinSpy(s), pinAfter(after);
        // Goes by placement alone, so spies made idle by StopAt are called back too.
        if (s->placement == location) s->Recall();
        s = after;
    }
}

// Idle spies are no longer rolled for discovery, but they keep their placement, so they still
// count as present and Decide can send them on.
void CSpy::StopAt(clan_SpyList* list, loc_eco* location) {
    if (!list || !location) return;
    for (CSpy* s = list->head; s; s = s->next)
        if (s->placement == location) s->state = SPY_IDLE;
}

void CSpy::RemoveWithHome(clan_SpyList* list, loc_eco* location) {
    if (!list || !location) return;
    CSpy* s = list->head;
    while (s) {
        CSpy* after = s->next;
        if (s->home == location) Remove(list, s);
        s = after;
    }
}

void CSpy::RehomeOrRemove(clan_SpyList* list, loc_eco* location) {
    if (!list || !location) return;
    // Looked up once, so all the spies concerned move to the same new home. Only home changes;
    // where they stand or travel to stays as it is.
    loc_eco* other = list->owner ? loc_FindOtherOfClan(location, list->owner) : nullptr;
    CSpy* s = list->head;
    while (s) {
        CSpy* after = s->next;
        if (s->home == location) {
            if (other) s->home = other;
            else Remove(list, s);
        }
        s = after;
    }
}

void CSpy::DeleteAll(clan_SpyList* list) {
    if (!list) return;
    while (list->head) Remove(list, list->head);
    list->tail = nullptr;
}

CSpy* CSpy::FindIdle(clan_SpyList* list) {
    for (CSpy* s = list ? list->head : nullptr; s; s = s->next)
        if (s->state == SPY_IDLE) return s;
    return nullptr;
}

// Searches only behind the given spy and does not wrap round, so Decide tries each idle spy at
// most once a call.
CSpy* CSpy::NextIdle(CSpy* spy) {
    for (CSpy* s = spy ? spy->next : nullptr; s; s = s->next)
        if (s->state == SPY_IDLE) return s;
    return nullptr;
}

// Overwrites both links, so the spy must not be in a list already.
void CSpy::Append(clan_SpyList* list, CSpy* spy) {
    if (!list || !spy) return;
    spy->next = nullptr;
    spy->prev = list->tail;
    if (list->tail) list->tail->next = spy;
    else list->head = spy;
    list->tail = spy;
}

void CSpy::Unlink(clan_SpyList* list, CSpy* spy) {
    if (!spy) return;
    // A spy that has no predecessor and is not the head is not in this list, so the list stays
    // untouched and only the spy's links are cleared.
    if (list && (spy->prev || list->head == spy)) {
        if (spy->prev) spy->prev->next = spy->next;
        else list->head = spy->next;
        if (spy->next) spy->next->prev = spy->prev;
        else list->tail = spy->prev;
    }
    spy->next = nullptr;
    spy->prev = nullptr;
}

void CSpy::Remove(clan_SpyList* list, CSpy* spy) {
    if (!spy) return;
    Unlink(list, spy);
    delete spy;
}

int clan_HasSpyAt(const clan_SpyList* list, const loc_eco* location) {
    if (!list || !location) return 0;
    for (const CSpy* s = list->head; s; s = s->next)
        if (s->placement == location) return 1;
    return 0;
}

int clan_HasSpyAt(int clan, const loc_eco* location) {
    const CClanData* data = clan_Data(clan);
    return data ? clan_HasSpyAt(&data->spies, location) : 0;
}

// Walks the ring from the location after the current one, which is itself not tested. The count
// ends the walk should the ring not lead back.
int clan_SpiedByCurrentClan(int clan) {
    const loc_eco* current = gStrat.currentLocation;
    if (!current) return 0;
    const int player = gStrat.currentClan;
    const loc_eco* l = current->next;
    for (int n = 0; l && l != current && n < gStrat.locationCount; ++n, l = l->next)
        if (l->clan == clan && clan_HasSpyAt(player, l)) return 1;
    return 0;
}

// ---- the clan's wrappers -------------------------------------------------

void CClanData::AddSpy(CSpy* spy) { CSpy::Append(&spies, spy); }

void CClanData::RecallSpiesFrom(loc_eco* location) {
    // The list lies inside this record, so the record must stay put while Recall searches routes.
    const CKernelPin pin(this);
    CSpy::RecallFrom(&spies, location);
}

void CClanData::StopSpiesAt(loc_eco* location) { CSpy::StopAt(&spies, location); }

void CClanData::RemoveSpiesWithHome(loc_eco* location) { CSpy::RemoveWithHome(&spies, location); }

void CClanData::RehomeSpies(loc_eco* location) { CSpy::RehomeOrRemove(&spies, location); }

void CClanData::DeleteSpies() { CSpy::DeleteAll(&spies); }

void CClanData::DecideSpies(loc_eco* location) {
    const CKernelPin pin(this);
    CSpy::Decide(&spies, location);
}
