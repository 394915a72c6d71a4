// clan_turn.cpp -- the daily clan turn that drives the computer clans, a
// clan's rating of its locations and the review of its view of the others.
#include <cstdint>

#include "kernel/kernel.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_agents.h"
#include "strategy/sim/clan_armies.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/loc_armies.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/rm_events.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"

namespace {

// Static data, saved beside the heap image in the slot file: a loaded game
// goes on with the clan whose turn was next.
int gMinorCursor = 0;
// An index into gClanTurnTable, from 0 to CLAN_TURN_ENTRIES - 1, while gMinorCursor is itself a
// clan number below CLAN_DATA_ENTRIES.
int gTurnCursor = 0;

// a's relation toward b; a clan outside the table has met no one.
float Relation(int a, int b) {
    const clan_record* r = clan_Get(a);
    if (!r || b < CLAN_FIRST || b > CLAN_LAST) return RELATION_UNMET;
    // Clan numbers start at 1 and the row at 0, so the relation toward clan 1 is entry 0.
    return r->relation[b - 1];
}

// The i-th location of the clan's list, or null past its end.  The list is
// walked again each time: what the turn does in between may allocate and
// move the references.
loc_eco* NthLocation(int clan, int i) {
    const CClanLocationsList* list = clan_LocationList(clan);
    if (!list) return nullptr;
    const CLocationReference* ref = list->head;
    // Stops on whichever runs out first, the count or the list, so a caller can raise i until null
    // comes back.
    for (; ref && i > 0; --i) ref = ref->next;
    return ref ? ref->location : nullptr;
}

int LocationCount(int clan) {
    const CClanLocationsList* list = clan_LocationList(clan);
    return list ? list->Count() : 0;
}

int32_t Now() { return int32_t(rm_Now()); }

// Gives the member function the shape of a table entry and takes a null record, so the turn can
// pass the result of clan_Data straight in.
void DecideSpies(CClanData* data, loc_eco* location) {
    if (data) data->DecideSpies(location);
}
const clan_AgentCalls kRealAgentCalls = {CSpy::DailyStep, CScout::DailyStep, DecideSpies, CScout::Decide};
// Never null, because clan_SetAgentCalls puts the real table back when given null; the steps
// therefore call through it without a check.
const clan_AgentCalls* gAgentCalls = &kRealAgentCalls;

void MinorClanStep() {
    const int c = gMinorCursor;
    // Clans in the turn table get their army passes in TurnClanStep instead. A skipped number
    // still uses up the day, as the cursor moves on regardless.
    if (!clan_InTurnTable(c) && c != gStrat.currentClan) {
        // Counted once before the loop, so the number of passes stays fixed even if a pass changes
        // the list.
        const int n = LocationCount(c);
        for (int i = 0; i < n; ++i) {
            // Looked up again for every pass: the record lives on the kernel heap, and an army
            // pass may allocate and move it.
            CClanData* data = clan_Data(c);
            if (data && data->active) clan_ArmyPass(data);
        }
    }
    gMinorCursor = (gMinorCursor + 1) % CLAN_DATA_ENTRIES;
}

void AgentsStep() {
    for (int c = CLAN_FIRST; c <= CLAN_LAST; ++c) {
        CClanData* data = clan_Data(c);
        if (!data || !data->active) continue;
        // The agents' days find routes: the lists' record stays put.
        const CKernelPin pin(data);
        // These calls get addresses inside the record, so the pin has to last until the
        // messengers' step has returned.
        gAgentCalls->spiesDay(&data->spies);
        gAgentCalls->scoutsDay(&data->scouts);
        CMessenger_DailyStep(&data->messengers);
    }
}

void TurnClanStep() {
    // Remembers where the search began, so that a table with only empty entries ends after one lap
    // instead of looping forever.
    const int start = gTurnCursor;
    // Empty entries cost no day: with the cursor at 3, entries 3 and 4 empty and 5 filled, clan
    // 5's entry is played now and the cursor ends at 6.
    while (gClanTurnTable[gTurnCursor] == CLAN_TURN_EMPTY) {
        gTurnCursor = (gTurnCursor + 1) % CLAN_TURN_ENTRIES;
        if (gTurnCursor == start) break;
    }
    const int t = gClanTurnTable[gTurnCursor];
    if (t == CLAN_TURN_EMPTY) return;
    // Everything below runs once per location, so a clan with three locations gets three army
    // passes and three calls of Review in its day.
    for (int i = 0; loc_eco* l = NthLocation(t, i); ++i) {
        // Keeps l in place between the two decisions, since the first may allocate before the
        // second uses the pointer.
        CKernelPin pin(l);
        gAgentCalls->spyDecision(clan_Data(t), l);
        gAgentCalls->scoutDecision(l);
        if (CClanData* data = clan_Data(t)) clan_ArmyPass(data);
        if (CClanData* data = clan_Data(t)) data->Review();
    }
    gTurnCursor = (gTurnCursor + 1) % CLAN_TURN_ENTRIES;
}

}  // namespace

const clan_AgentCalls& clan_RealAgentCalls() { return kRealAgentCalls; }
// Only the pointer is kept, so the caller's table must outlive its use here.
void clan_SetAgentCalls(const clan_AgentCalls* calls) { gAgentCalls = calls ? calls : &kRealAgentCalls; }

void clan_ResetTurnCursors() {
    gMinorCursor = 0;
    gTurnCursor = 0;
}
int clan_MinorCursor() { return gMinorCursor; }
bool clan_SetTurnCursors(int turn, int minor) {
    // Both values are checked before either is stored, so a refused pair leaves the old cursors
    // untouched.
    if (turn < 0 || turn >= CLAN_TURN_ENTRIES || minor < 0 || minor >= CLAN_DATA_ENTRIES) return false;
    gTurnCursor = turn;
    gMinorCursor = minor;
    return true;
}
int clan_TurnCursor() { return gTurnCursor; }

void clan_DailyTurn() {
    // Without the data table the day is skipped whole and neither cursor moves.
    if (!gClanDataTable) return;
    MinorClanStep();
    AgentsStep();
    TurnClanStep();
}

// ---- location safety ----

float CClanData::RateLocation(loc_eco* location) {
    // The result lies between -1 and 1: 300 friendly and 100 hostile troops give 200 / 400 = 0.5.
    if (!location) return 0.0f;
    double friendly = 0.0, hostile = 0.0;
    for (const CLocationReference* ref = location->neighbours.head; ref; ref = ref->next) {
        const loc_eco* n = ref->location;
        if (!n || Relation(clan, n->clan) == RELATION_UNMET) continue;
        if (n->clan == clan) {
            friendly += double(loc_CountTroopsAtHome(n));
            continue;
        }
        const double troops = clan_HasSpyAt(clan, n) ? double(loc_CountTroopsAtHome(n)) : CLAN_UNSEEN_TROOPS;
        // A relation of exactly 0 counts as friendly.
        if (Relation(clan, n->clan) < 0.0f) hostile += troops;
        else friendly += troops;
    }
    // Also catches the case with no troops on either side, where the division below would be 0 /
    // 0.
    if (friendly == hostile) return 0.0f;
    return float((friendly - hostile) / (friendly + hostile));
}

void CClanData::RateLocations() {
    CClanLocationsList* list = clan_LocationList(clan);
    if (!list) return;
    const int32_t now = Now();
    for (CLocationReference* ref = list->head; ref; ref = ref->next) {
        ref->score = RateLocation(ref->location);
        ref->time = now;
    }
    list->Sort();
}

int CClanLocationsList::ScoreHigher(const CLocationReference* a, const CLocationReference* b) {
    // Strictly greater, so equal scores never trade places and Sort can come to an end.
    return b->score > a->score;
}

// Bubble sort, highest score first, ending after a pass without a swap. Since contents move and
// links do not, a reference pointer held across a sort may name another location afterwards.
void CClanLocationsList::Sort() {
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (CLocationReference* ref = head; ref && ref->next; ref = ref->next) {
            if (!ScoreHigher(ref, ref->next)) continue;
            // The two references trade their contents; the links stay.
            CLocationReference* after = ref->next;
            loc_eco* location = ref->location;
            const float score = ref->score;
            const int32_t time = ref->time;
            ref->location = after->location;
            ref->score = after->score;
            ref->time = after->time;
            after->location = location;
            after->score = score;
            after->time = time;
            swapped = true;
        }
    }
}

// ---- the review ----

void CClanData::Review() {
    CKernelPin pin(this);
    const int64_t now = Now();
    // Computed in 64 bits so neither side can overflow. The calls for the clan's later locations
    // normally find lastReview just stamped and skip the ratings.
    if (now - int64_t(lastReview) > int64_t(reviewPeriod) * CLAN_REVIEW_SECONDS) {
        EstimateStrengths();
        RateThreats();
        // Must follow RateThreats, whose weights it sorts by.
        SortThreats();
        lastReview = int32_t(now);
    }
    // Outside the time check, so between reviews it works from the order the last one left.
    if (posture == 0) PlanAttack(order[0]);
}

void CClanData::EstimateStrengths() {
    for (int i = CLAN_FIRST; i <= CLAN_LAST; ++i) {
        // Cleared first because the location loop below adds to it; an inactive clan keeps this
        // zero.
        strength[i] = 0;
        if (i == clan) {
            if (const CArmyReferenceList* own = clan_ArmyList(clan)) strength[i] = own->CountTroops();
            continue;
        }
        const CClanData* other = clan_Data(i);
        if (!other || !other->active) continue;
        if (Relation(clan, i) == RELATION_UNMET) {
            strength[i] = CLAN_UNMET_STRENGTH;
            continue;
        }
        const CClanLocationsList* list = clan_LocationList(i);
        for (const CLocationReference* ref = list ? list->head : nullptr; ref; ref = ref->next) {
            const loc_eco* n = ref->location;
            const int under = territory_AtCell(n->mapX, n->mapY);
            const territory_record* t = territory_Get(under);
            const bool seen = t && t->seenBy[clan] != 0;
            if (!clan_HasSpyAt(clan, n) || seen) {
                strength[i] += CLAN_UNSEEN_TROOPS;
                continue;
            }
            const army* a = n->armyRing;
            // The armies form a ring, so armyCount ends the walk rather than a null link.
            for (int k = 0; a && k < n->armyCount; ++k, a = a->next) strength[i] += army_CountTroops(a);
        }
    }
}

void CClanData::RateThreats() {
    const int32_t now = Now();
    if (CClanLocationsList* own = clan_LocationList(clan); own && own->head) own->head->time = now;
    for (int i = CLAN_FIRST; i <= CLAN_LAST; ++i) {
        const float r = Relation(clan, i);
        const int32_t dt = now - lastHostileAct[i];
        if (r == RELATION_UNMET) threat[i] = 0.0f;
        else if (dt == 0) threat[i] = 0.1f;
        else threat[i] = float((1.0 - double(r)) / (double(dt) * double(dt)) + 1.0);
    }
}

void CClanData::SortThreats() {
    // The pass limit guarantees an end. With clan 3, order 3, 5, 7 and weights 1.0 for 5 and 1.45
    // for 7, the first pass gives 5, 7, 3 and the second 7, 5, 3.
    for (int pass = 0; pass < CLAN_DATA_ENTRIES; ++pass) {
        bool swapped = false;
        for (int k = 0; k + 1 < CLAN_DATA_ENTRIES; ++k) {
            const int first = order[k], later = order[k + 1];
            // The clan itself sinks to the end and is never lifted back
            // over another clan, whatever its own weight.
            const bool swap = first == clan || (later != clan && threat[later] > threat[first]);
            if (!swap) continue;
            order[k] = later;
            order[k + 1] = first;
            swapped = true;
        }
        if (!swapped) break;
    }
}

int CClanData::MostThreatening() const {
    int best = 0;
    float weight = 0.0f;
    for (int i = CLAN_FIRST; i <= CLAN_LAST; ++i) {
        if (i == clan || i == CLAN_FIRST) continue;
        // Ties go to the lower number, and 0 comes back when no weight is above zero.
        if (threat[i] > weight) {
            weight = threat[i];
            best = i;
        }
    }
    return best;
}

void CClanData::RateThreatsBySpies() {
    int own = 0;
    for (int i = 0; loc_eco* l = NthLocation(clan, i); ++i) own += loc_CountTroopsAtHome(l);
    for (int k = CLAN_FIRST; k <= CLAN_LAST; ++k) {
        // An unmet clan keeps its earlier weight here, whereas RateThreats sets it to zero.
        if (Relation(clan, k) == RELATION_UNMET) continue;
        int theirs = 0;
        for (int i = 0; loc_eco* l = NthLocation(k, i); ++i)
            if (clan_HasSpyAt(clan, l)) theirs += loc_CountTroopsAtHome(l);
        const int d = own - theirs;
        threat[k] = d > 0 ? 1.0f : d < 0 ? -1.0f : 0.0f;
    }
}

void clan_ReinitAllData() {
    for (int c = clan_CampaignFirst(); c <= clan_CampaignLast(); ++c) {
        CClanData* data = clan_Data(c);
        if (!data) continue;
        // Field by field from a fresh record: the agents' lists are kept.
        const CClanData fresh;
        data->posture = fresh.posture;
        // The agents stay in their lists, which now name their clan.
        data->spies.owner = c;
        data->scouts.owner = c;
        data->lastReview = fresh.lastReview;
        // A per-clan array added to the record needs a line here too, or its old values survive
        // the reinit.
        for (int k = 0; k < CLAN_DATA_ENTRIES; ++k) {
            data->threat[k] = fresh.threat[k];
            data->order[k] = fresh.order[k];
            data->trust[k] = fresh.trust[k];
            data->hostileActs[k] = fresh.hostileActs[k];
            data->lastHostileAct[k] = fresh.lastHostileAct[k];
            data->payments[k] = fresh.payments[k];
            data->lastRefusal[k] = fresh.lastRefusal[k];
            data->refusals[k] = fresh.refusals[k];
            data->shortfalls[k] = fresh.shortfalls[k];
            data->strength[k] = fresh.strength[k];
        }
        data->range = fresh.range;
        data->maxArmies = fresh.maxArmies;
        data->maxTroops = fresh.maxTroops;
        data->clan = c;
        data->reviewPeriod = fresh.reviewPeriod;
        data->active = fresh.active;
    }
}
