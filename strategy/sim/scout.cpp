// scout.cpp -- the scouts: their walk, exploring, report and list, and a
// computer clan's sending of them.
#include "strategy/sim/scout.h"

#include <cstdlib>

#include "kernel/crand.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/agent_common.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/rm_events.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/text_db.h"

namespace {

// Moves clans' scouts through travelling, exploring and the walk home, and turns a finished trip
// into a report. Decide creates scouts and routes them; DailyStep hands each one in a list to Day,
// which advances it, starts or ends its exploring, and lets Arrive report and delete it at home.
// OnReport applies the result, after the page's answer for the player's clan and at once for other
// clans. On the way an army may catch a scout, which ties the two through the army's encounter
// pointer. Remove is the usual way out, because it frees the route as well as the scout.
constexpr int32_t kSecondsPerDay = 86400;
constexpr int kReportCategory = 1, kReportKind = 7, kReportButtons = 3;
constexpr int kTerritoryRecords = CLAN_LAST;  // the scan of a scout decision

int Cell(float v) { return num_TruncToInt(v); }

// A territory without a record, or a clan outside 0 to CLAN_LAST, counts as not seen.
bool SeenBy(int territory, int clan) {
    const territory_record* t = territory_Get(territory);
    return t && clan >= 0 && clan <= CLAN_LAST && t->seenBy[clan] != 0;
}

// The home's present clan comes first, so a scout reports to whoever holds its home now; its own
// clan field serves only when it has no home.
int HomeClan(const CScout* s) { return s->home ? s->home->clan : s->clan; }

// Armies whose encounter partner it was forget it: a partner is only ever
// named, never owned.
void ForgetInArmies(const void* gone) {
    // Both walks end by count, not at a null link. The pointer is only compared, so it may belong
    // to an object already being destroyed.
    loc_eco* l = gStrat.currentLocation;
    for (int k = 0; l && k < gStrat.locationCount; ++k, l = l->next) {
        army* a = l->armyRing;
        for (int n = 0; a && n < l->armyCount; ++n, a = a->next)
            if (a->encounter == gone) a->encounter = nullptr;
    }
}

// The list of clans 0 to 68 that holds the scout, or null.
clan_ScoutList* ListHolding(const CScout* scout) {
    // Walks back to the front of the chain and looks for the clan whose list starts there. The
    // guard ends the walk after about a million links, should the links ever form a loop. A lone
    // scout has no links, so only the head comparison can find it.
    const CScout* first = scout;
    for (int guard = 0; first->prev && guard < 1 << 20; ++guard) first = first->prev;
    for (int c = 0; c <= CLAN_LAST; ++c)
        if (CClanData* d = clan_Data(c); d && d->scouts.head == first) return &d->scouts;
    return nullptr;
}

// Whether the page came back as one of the queue's own records (a page the
// filter drops comes back null; a full queue hands back a spare record that
// is never shown, so its answer would never come).
bool Queued(const event_type* page) {
    return page && page >= gEventPages && page < gEventPages + EVENT_PAGE_COUNT;
}

// Ownership of the block passes to OnReport, which frees it. For the player's clan that happens
// when the page is answered; for another clan OnReport is called directly below. The message
// fields are filled before textDb_Format runs, since the call itself is given no values.
void Report(CScout* s) {
    auto* report = static_cast<scout_report*>(std::malloc(sizeof(scout_report)));
    if (!report) return;
    report->clan = HomeClan(s);
    report->territory = s->exploredTerritory;
    if (report->clan == gStrat.currentClan) {
        gMessage.location = s->home;
        gMessage.territory = s->exploredTerritory;
        const char* text = textDb_Format(SCOUT_REPORT_TEXT, SCOUT_REPORT_FORM);
        const event_type* page =
            event_Post(text, kReportCategory, kReportKind, kReportButtons, CScout::OnReport, report, 0);
        // A page never answered would keep the report for good.
        if (!Queued(page)) std::free(report);
        return;
    }
    CScout::OnReport(1, report);
}

// The scout at the end of its route: exploring where it stands, or home.
// Answers true when the scout is gone.
bool Arrive(clan_ScoutList* list, CScout* s) {
    // Snapping to the exact target matters: IsAtHome compares coordinates for equality, and a walk
    // home has the home's own cell as its target.
    s->x = s->targetX;
    s->y = s->targetY;
    s->territoryUnder = territory_AtCell(Cell(s->x), Cell(s->y));
    if (!s->IsAtHome()) {
        // Exploring starts here even if the clan has already seen this territory; the check for an
        // unseen one applies only to the steps before the end.
        s->StartScouting();
        delete s->route;
        s->route = nullptr;
        return false;
    }
    s->state = SCOUT_AT_REST;
    if (loc_eco* home = s->home) agentLevels_CountBack(home, SCOUT_AGENT_KIND);
    // The report reads the scout's home and explored territory, so it must come before Remove
    // deletes the scout.
    Report(s);
    CScout::Remove(list, s);
    return true;
}

void Day(clan_ScoutList* list, CScout* s) {
    switch (s->state) {
    case SCOUT_TRAVELLING: {
        // With speed 16 and a route of 40 points, the scout stands on points 16 and 32 on the
        // first two days; on the third, 48 is past the end and it arrives. A travelling scout
        // without a route also counts as arrived.
        s->step += s->speed;
        if (!s->route || s->step >= s->route->count || s->step < 0) {
            // The scout may be deleted by this call, so nothing may touch it afterwards.
            Arrive(list, s);
            return;
        }
        s->Step();
        s->territoryUnder = territory_AtCell(Cell(s->x), Cell(s->y));
        // Stopping midway leaves the old route in place; the SendTo that ends the exploring
        // deletes it.
        if (s->territoryUnder != 0 && !SeenBy(s->territoryUnder, HomeClan(s))) s->StartScouting();
        return;
    }
    case SCOUT_EXPLORING:
        if (rm_Now() > s->resumeAt) {
            // At rest has to be set first, because SendTo plans a route only for a scout at rest.
            // If no path is found the scout stays at rest, and Day does nothing for that state.
            s->state = SCOUT_AT_REST;
            if (s->home) s->SendTo(float(s->home->mapX), float(s->home->mapY));
        } else if (const int t = territory_AtCell(Cell(s->x), Cell(s->y))) {
            territory_CheckScoutEncounter(t, s);
        }
        return;
    default: return;
    }
}

}  // namespace

CScout::CScout(int owner, loc_eco* from)
    : caughtBy(0), resumeAt(0), clan(owner), state(SCOUT_AT_REST), lastEncounter(0), exploredTerritory(0),
      targetX(0.0f), targetY(0.0f), territoryUnder(0), home(from), speed(0),
      x(from ? float(from->mapX) : 0.0f), y(from ? float(from->mapY) : 0.0f), step(0), route(nullptr),
      next(nullptr), prev(nullptr) {}

// A pointer member added to CScout needs a Move here too, or it would keep its old address when
// the heap is compacted.
void CScout::Relocate(const KernelRelocation& r) {
    r.Move(home);
    r.Move(route);
    r.Move(next);
    r.Move(prev);
}

CScout::~CScout() {
    // After Unlink both links are null and no list starts with this scout, so the block is
    // skipped. It does its work for a scout deleted while still listed.
    if (next || prev || ListHolding(this)) {
        if (clan_ScoutList* list = ListHolding(this)) {
            if (prev) prev->next = next;
            else list->head = next;
            if (next) next->prev = prev;
            else list->tail = prev;
        }
    }
    ForgetInArmies(this);
    screenLink_ForgetRecord(this);
}

// The time stamp also holds off capture: territory_CheckScoutEncounter ignores the scout until
// ENCOUNTER_GATE_SECONDS have passed since it.
void CScout::SendTo(float toX, float toY) {
    delete route;
    route = nullptr;
    lastEncounter = int32_t(rm_Now());
    if (state != SCOUT_AT_REST) return;
    Route(toX, toY);
}

// Overwrites the route pointer without freeing it, so an earlier route must be gone already, as
// SendTo sees to. Without a path only step changes.
void CScout::Route(float toX, float toY) {
    // The search may compact the heap.
    const CKernelPin pin(this);
    route_path* path = route_Find(Cell(x), Cell(y), Cell(toX), Cell(toY), route_ArmyStepCost);
    step = 0;
    if (!path) return;
    route = path;
    state = SCOUT_TRAVELLING;
    speed = SCOUT_SPEED;
    territoryUnder = territory_AtCell(Cell(x), Cell(y));
    targetX = toX;
    targetY = toY;
}

void CScout::GoHome() {
    state = SCOUT_AT_REST;
    if (home && !IsAtHome()) SendTo(float(home->mapX), float(home->mapY));
}

// Exact float comparison works because both sides come from the same whole-number map cell.
int CScout::IsAtHome() const {
    return home && x == float(home->mapX) && y == float(home->mapY) ? 1 : 0;
}

void CScout::Step() {
    if (!route || step < 0 || step >= route->count) return;
    const route_point& p = route->points[step];
    x = float(p.x);
    y = float(p.y);
    if (const int t = territory_AtCell(p.x, p.y)) territory_CheckScoutEncounter(t, this);
}

// Callers set territoryUnder first, as the length of the stay is worked out from it. Whole days
// only: 950 pixels give 950 / 200 = 4 days, or 345600 seconds, and fewer than 200 pixels give
// none.
void CScout::StartScouting() {
    state = SCOUT_EXPLORING;
    const territory_record* t = territory_Get(territoryUnder);
    const int32_t days = t ? t->pixelCount / SCOUT_PIXELS_A_DAY : 0;
    resumeAt = rm_Now() + uint32_t(days) * uint32_t(kSecondsPerDay);
    // A later stop overwrites this, so the report names the last territory explored.
    exploredTerritory = territory_AtCell(Cell(x), Cell(y));
}

void CScout::Reset() {
    state = SCOUT_AT_REST;
    if (home) {
        x = float(home->mapX);
        y = float(home->mapY);
    }
    step = 0;
}

void CScout::DailyStep(clan_ScoutList* list) {
    if (!list) return;
    CScout* s = list->head;
    while (s) {
        // Taken before the day runs, because Day may delete the scout.
        CScout* after = s->next;
        // Its day may find a route: the two records stay where they are.
        const CKernelPin pinScout(s), pinAfter(after);
        Day(list, s);
        s = after;
    }
}

void CScout::Decide(loc_eco* location) {
    if (!location) return;
    const CKernelPin pinLocation(location);
    const int clan = location->clan;
    // Picks a random place b to start from, so that low territory numbers are not favoured. The
    // index r is zero-based and the territory number is r + 1.
    const double u = double(crand_Next()) * (1.0 / 32767.0);
    const int b = num_TruncToInt(u * double(kTerritoryRecords - 1));
    int r = b + 1;
    if (r == kTerritoryRecords) r = 0;
    // Sends one scout to each unseen territory met, until none is ready or the scan has come round
    // to b. With b = 10 it begins at territory 12, wraps from the last record to territory 1, and
    // ends after territory 10.
    while (location->agentsReady[SCOUT_AGENT_KIND] > 0) {
        const territory_record* t = territory_Get(r + 1);
        if (t && !SeenBy(r + 1, clan)) {
            const float toX = float(t->centreX), toY = float(t->centreY);
            CScout* scout = new CScout(clan, location);
            {
                const CKernelPin pinScout(scout);
                scout->SendTo(toX, toY);
            }
            if (CClanData* data = clan_Data(clan)) data->AddScout(scout);
            --location->agentsReady[SCOUT_AGENT_KIND];
        }
        r = r + 1 == kTerritoryRecords ? 0 : r + 1;
        if (r == b) break;
    }
}

// The answer is ignored: closing the page in any way applies the report. The seen mark is set here
// for the player's clan only; for another clan the report serves to meet the owner.
int32_t CScout::OnReport(int32_t, void* data) {
    auto* report = static_cast<scout_report*>(data);
    if (!report) return 1;
    const int c = report->clan, t = report->territory;
    // A scout that explored nothing brings nothing home.
    if (territory_record* record = territory_Get(t)) {
        if (c == gStrat.currentClan) {
            territory_Reveal(t, TERRITORY_REVEAL_RADIUS);
            gScreenLink.redraw = 1;
            screenLink_ColourTerritories(gStrat.currentClan);
            record->seenBy[c] = 1;
        }
        clan_record* own = clan_Get(c);
        const int owner = record->owner;
        // Relations are indexed by clan number less one. Only the unmet value is replaced by 0, so
        // an existing relation is kept.
        if (own && owner >= CLAN_FIRST && owner <= CLAN_LAST && own->relation[owner - 1] == RELATION_UNMET)
            own->relation[owner - 1] = 0.0f;
    }
    std::free(report);
    return 1;
}

int32_t CScout::OnCaughtAnswer(int32_t answer, void* catcher) {
    // Done before the checks below, so that it happens even when the army is gone.
    gBattleList.ClearBusy();
    // The army may have gone since the page was posted.
    if (!catcher || !gKernel || !gKernel->IsObject(catcher)) return 1;
    army* a = dynamic_cast<army*>(static_cast<CKernelObject*>(catcher));
    if (!a) return 1;
    if (answer == 0)
        if (CScout* scout = dynamic_cast<CScout*>(a->encounter)) ExecuteFromList(scout);
    // Clearing the partner lets the army catch again, as an army with one is passed over. After an
    // execution the scout's destructor has already cleared it.
    a->encounter = nullptr;
    return 1;
}

void CScout::Execute(clan_ScoutList* list, CScout* scout) {
    if (!scout) return;
    const int by = scout->caughtBy;
    clan_record* own = clan_Get(scout->clan);
    // Only a clan it has met can be liked less.
    if (own && by >= CLAN_FIRST && by <= CLAN_LAST) {
        float& v = own->relation[by - 1];
        // Keeps 70% of the relation: 0.5 becomes 0.35, and 0 stays 0.
        if (v >= -1.0f) v = v - v * SCOUT_DEATH_LOSS;
    }
    Remove(list, scout);
}

void CScout::ExecuteFromList(CScout* scout) {
    if (!scout) return;
    CClanData* data = clan_Data(scout->clan);
    Execute(data ? &data->scouts : nullptr, scout);
}

void CScout::InitList(clan_ScoutList* list) {
    list->head = nullptr;
    list->tail = nullptr;
}

// Overwrites both links, so a scout that is in another list must be unlinked from it first.
void CScout::Append(clan_ScoutList* list, CScout* scout) {
    if (!list || !scout) return;
    scout->next = nullptr;
    scout->prev = list->tail;
    if (list->tail) list->tail->next = scout;
    else list->head = scout;
    list->tail = scout;
}

void CScout::Unlink(clan_ScoutList* list, CScout* scout) {
    if (!scout) return;
    delete scout->route;
    scout->route = nullptr;
    // A list that does not hold it is not touched.
    if (list && (scout->prev || list->head == scout)) {
        if (scout->prev) scout->prev->next = scout->next;
        else list->head = scout->next;
        if (scout->next) scout->next->prev = scout->prev;
        else list->tail = scout->prev;
    }
    scout->next = nullptr;
    scout->prev = nullptr;
}

void CScout::Remove(clan_ScoutList* list, CScout* scout) {
    if (!scout) return;
    // Unlinking first matters for the route, which the destructor does not delete.
    Unlink(list, scout);
    delete scout;
}

void CScout::DeleteAll(clan_ScoutList* list) {
    if (!list) return;
    while (list->head) Remove(list, list->head);
    list->tail = nullptr;
}

void CScout::RehomeOrRemove(clan_ScoutList* list, loc_eco* location) {
    if (!list || !location) return;
    const CKernelPin pinLocation(location);
    loc_eco* other = list->owner ? loc_FindOtherOfClan(location, list->owner) : nullptr;
    const CKernelPin pinOther(other);
    CScout* s = list->head;
    while (s) {
        CScout* after = s->next;
        const CKernelPin pinScout(s), pinAfter(after);
        if (s->home == location) {
            if (!other) {
                Remove(list, s);
            } else {
                // Tested against the old home before home is replaced. A scout bound elsewhere
                // keeps its course and will use the new home when its exploring ends.
                const bool bound = Cell(s->targetX) == location->mapX && Cell(s->targetY) == location->mapY;
                s->home = other;
                // One bound for the old home walks to the new one instead.
                if (bound) s->GoHome();
            }
        }
        s = after;
    }
}

void CClanData::AddScout(CScout* scout) { CScout::Append(&scouts, scout); }

void CClanData::RehomeScouts(loc_eco* location) {
    const CKernelPin pin(this);
    CScout::RehomeOrRemove(&scouts, location);
}

void clan_HandOverScouts(CClanData* loser, CClanData* taker, int territory) {
    // The same clan on both sides must be refused: each scout moved would rejoin the tail of the
    // list being walked, and with two or more of them the walk would not end.
    if (!loser || !taker || loser == taker) return;
    const CKernelPin pinLoser(loser), pinTaker(taker);
    CScout* s = loser->scouts.head;
    while (s) {
        CScout* after = s->next;
        const CKernelPin pinScout(s), pinAfter(after);
        if (s->home && territory_AtCell(s->home->mapX, s->home->mapY) == territory) {
            // Unlink deletes the route, so it has to precede GoHome, which plans a new one. It
            // also clears next, which is why the following scout was saved above.
            CScout::Unlink(&loser->scouts, s);
            s->GoHome();
            // Must agree with the list the scout joins, because ExecuteFromList finds the list
            // through this field.
            s->clan = taker->clan;
            taker->AddScout(s);
        }
        s = after;
    }
}

// ---- the encounter -------------------------------------------------------

int territory_CheckScoutEncounter(int territory, CScout* scout) {
    territory_record* t = territory_Get(territory);
    if (!t || !scout) return 0;
    if (SeenBy(territory, scout->clan)) return 0;
    const int64_t now = int64_t(rm_Now());
    // Signed 64-bit arithmetic makes a stamp later than now a negative gap, which fails the gate,
    // where unsigned arithmetic would give a huge one.
    if (now - int64_t(scout->lastEncounter) < int64_t(ENCOUNTER_GATE_SECONDS)) return 0;
    const int sx = Cell(scout->x), sy = Cell(scout->y);
    for (CArmyReference* ref = t->armies.head; ref; ref = ref->next) {
        army* a = ref->armyRecord;
        // An army that already has a partner is skipped, so it holds one scout at a time.
        if (!a || a->clan == scout->clan || a->encounter) continue;
        const int dx = Cell(a->x) - sx, dy = Cell(a->y) - sy;
        // Squared distance in cells, which spares a square root: offsets of 3 and 4 give 25.
        const double d2 = double(dx * dx + dy * dy);
        if (!(d2 < SCOUT_CATCH_DISTANCE2)) continue;
        // Every army in range gets its own draw, in list order, and the first to succeed ends the
        // search.
        if (!(encounter_Draw() > SCOUT_CATCH_CHANCE)) continue;
        scout->lastEncounter = int32_t(now);
        scout->caughtBy = a->clan;
        a->encounter = scout;
        // Only the player is asked what to do. For another clan's army the catch is just recorded
        // in the two records.
        if (a->clan == gStrat.currentClan) {
            const CKernelPin pinArmy(a);
            gMessage.location = a->home;
            const char* text;
            if (scout->clan == CLAN_FIRST) {
                text = textDb_Format(SCOUT_CAUGHT_TEXT_CLAN1, SCOUT_CAUGHT_FORM_CLAN1);
            } else {
                gMessage.clan = scout->clan;
                text = textDb_Format(SCOUT_CAUGHT_TEXT, SCOUT_CAUGHT_FORM);
            }
            event_Post(text, 1, SCOUT_CAUGHT_KIND, 2, CScout::OnCaughtAnswer, a, 0);
        }
        return 1;
    }
    return 0;
}
