// clan_territory.cpp -- the changes of ownership between clans: a clan
// losing a location, taking a territory, destroying another clan, learning
// a territory.
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_agents.h"
#include "strategy/sim/clan_armies.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/loc_armies.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/rm_events.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/text_db.h"

#include "kernel/failure.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"

namespace {

constexpr int kLastLocationText = 1275, kLastLocationForm = 16;
constexpr int kMovieDefeatClan3 = 5, kMovieDefeat = 3;
constexpr int kPlayerClanWithOwnMovie = 3;
constexpr int kMostArmies = 1 << 16;

int32_t EndCampaign(int movie) {
    screenLink_QueueMovie(movie);
    if (gKernel) gKernel->SetState(STATE_FRONTEND);
    return 0;
}

bool Seen(int territory, int clan) {
    const territory_record* t = territory_Get(territory);
    return t && clan >= 0 && clan <= CLAN_LAST && t->seenBy[clan] != 0;
}

// The first location of the ring in the territory (by its record or by its
// cell) that another clan than the taker owns; null when none is left.  A
// third clan's location (won in a battle, or founded from one) changes hands
// with the territory as the owner's do: the territory's change of owner
// relabels every location of the territory, so each must move between the
// clans' lists here first.
loc_eco* FirstNotOfClanIn(int taker, int territory) {
    loc_eco* l = gStrat.currentLocation;
    for (int n = 0; l && n < gStrat.locationCount; ++n, l = l->next)
        if (l->clan != taker && (l->territory == territory || territory_AtCell(l->mapX, l->mapY) == territory))
            return l;
    return nullptr;
}

// The location's own armies: to another location of the loser, or over to
// the taker with the location; either way their orders end.
void HandOverArmies(loc_eco* l, int loser, int taker) {
    CKernelPin pinL(l);
    loc_eco* other = loc_FindOtherOfClan(l, loser);
    CKernelPin pinOther(other);
    if (other) {
        while (l->armyCount > 0 && l->armyRing) {
            army* a = l->armyRing;
            CKernelPin pinA(a);
            loc_RemoveArmy(l, a);
            a->home = other;
            loc_AddArmy(other, a);
            army_Recall(a);
        }
        return;
    }
    const int n = l->armyCount;
    army* a = l->armyRing;
    for (int i = 0; a && i < n; ++i) {
        CKernelPin pinA(a);
        clan_RemoveArmy(loser, a);
        clan_AddArmy(taker, a);
        a->clan = num_Narrow<uint8_t>(taker);
        army_Recall(a);
        a = a->next;
    }
}

// The location becomes the taker's, from whichever clan held it: its
// spies stopped, its old clan's scouts of the territory handed over, the
// lists, its armies and visitors, its old clan's agents at home there.
void TakeLocation(CClanData* taker, loc_eco* l, int territory) {
    const int loser = l->clan, clan = taker->clan;
    CKernelPin pinTaker(taker);
    CKernelPin pinL(l);
    taker->StopSpiesAt(l);
    clan_HandOverScouts(clan_Data(loser), taker, territory);
    clan_RemoveLocation(loser, l);
    clan_AddLocation(clan, l);
    if (clan != gStrat.currentClan) clan_LocationArmies(taker, l);
    HandOverArmies(l, loser, clan);
    if (CClanData* lost = clan_Data(loser)) lost->RemoveSpiesWithHome(l);
    CClanData_RemoveMessengersWithHome(clan_Data(loser), l);
    loc_RecallVisitors(l, clan);
    clan_RelabelLocation(l, clan);
    clan_LocationArmies(taker, l);
}

// The first location of the ring the clan owns, or null.
loc_eco* FirstOfClan(int clan) {
    loc_eco* l = gStrat.currentLocation;
    for (int n = 0; l && n < gStrat.locationCount; ++n, l = l->next)
        if (l->clan == clan) return l;
    return nullptr;
}

}  // namespace

int32_t rm_DefeatMovie5(int32_t, void*) { return EndCampaign(kMovieDefeatClan3); }
int32_t rm_DefeatMovie3(int32_t, void*) { return EndCampaign(kMovieDefeat); }

void clan_RemoveLocation(int clan, loc_eco* location) {
    CClanLocationsList* list = clan_LocationList(clan);
    if (!list || !list->Remove(location)) err_FatalError("Try to delete unknown location");
    if (list->head) return;
    gMessage.clan = clan;
    const char* text = textDb_Format(kLastLocationText, kLastLocationForm);
    if (clan == gStrat.currentClan) {
        event_Callback end = clan == kPlayerClanWithOwnMovie ? rm_DefeatMovie5 : rm_DefeatMovie3;
        event_Post(text, 1, 0, 1, end, nullptr, 1);
    } else {
        event_Post(text, 1, 0, 1, nullptr, nullptr, 0);
    }
}

void clan_LearnTerritory(int territory, int clan) {
    if (clan == gStrat.currentClan) territory_Reveal(territory, 25);
    else territory_MarkSeen(territory, clan);
}

void CClanData::TakeTerritory(int t) {
    CKernelPin pin(this);
    territory_record* record = territory_Get(t);
    if (!record) return;
    const int taker = clan;
    const int player = gStrat.currentClan;
    if (taker != player && Seen(t, player)) {
        clan_record* p = clan_Get(player);
        if (p && taker >= CLAN_FIRST && p->relation[taker - 1] == RELATION_UNMET) p->relation[taker - 1] = 0.0f;
    }
    // The territory's locations become the taker's one by one, each from its
    // own clan (the owner's, or a third clan's won or founded there); a clan
    // taking its own territory has nothing to take.
    if (record->owner != taker) {
        while (loc_eco* l = FirstNotOfClanIn(taker, t)) TakeLocation(this, l, t);
    }
    territory_ChangeOwner(taker, t);
}

void CClanData::DestroyClan(int d) {
    CKernelPin pin(this);
    const int c = clan;
    for (int j = CLAN_FIRST; j <= CLAN_LAST; ++j) {
        const territory_record* record = territory_Get(j);
        if (!record) continue;
        if (record->owner == d) TakeTerritory(j);
        else if (!Seen(j, c) && Seen(j, d)) clan_LearnTerritory(j, c);
    }
    // Locations it won in other clans' territories fall with it too: a
    // destroyed clan owns nothing.
    if (d != c) {
        while (loc_eco* l = FirstOfClan(d)) TakeLocation(this, l, l->territory);
        // Armies left in its list belong to a home that went to another
        // clan without them (none of their men moved with it): they follow
        // their home's clan, as a location's own armies do, and go home.
        int guard = 0;
        while (CArmyReferenceList* armies = clan_ArmyList(d)) {
            if (!armies->head || ++guard > kMostArmies) break;
            army* a = armies->head->armyRecord;
            if (!a || !a->home || a->clan != d || a->home->clan == d) {
                armies->RemoveNode(armies->head);
                continue;
            }
            CKernelPin pinA(a);
            const int owner = a->home->clan;
            clan_RemoveArmy(d, a);
            clan_AddArmy(owner, a);
            a->clan = num_Narrow<uint8_t>(owner);
            army_Recall(a);
        }
    }
    if (CClanData* gone = clan_Data(d)) gone->DeleteSpies();
    CClanData_DeleteMessengers(clan_Data(d));
    gEventList.RemoveClan(d);
    clan_RemoveFromTurnTable(d);
    for (int k = CLAN_FIRST; k <= CLAN_LAST; ++k) {
        if (k == d) continue;
        if (clan_record* r = clan_Get(k); r && d >= CLAN_FIRST) r->relation[d - 1] = RELATION_DESTROYED;
    }
    --gClanLiveCount;
    if (CClanData* gone = clan_Data(d)) gone->active = 0;
}
