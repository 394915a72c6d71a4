// battle_resolve_finish.cpp -- what every battle leaves behind once it is
// decided, by arithmetic or in 3D: the leaders' fates, the armies' state and
// marches, the capture of a location or a whole clan, and the ratings.
#include "strategy/sim/battle_list.h"

#include <vector>

#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/battle_resolve.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_armies.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/diplomacy.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_armies.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/text_db.h"

namespace {

constexpr int kKilledText = 1165, kKilledForm = 5, kKilledKind = 15;
constexpr int kCaptiveText = 1164, kCaptiveForm = 8, kCaptiveKind = 41;
constexpr int kMovedOutText = 1166, kMovedOutForm = 1;
constexpr int kNowhereText = 1167, kNowhereForm = 23;
constexpr int kEvacuatedKind = 21;
constexpr int kNewsCategory = 1, kNewsButtons = 3;

void PostNews(int text, int form, int kind) {
    event_Post(textDb_Format(text, form), kNewsCategory, kind, kNewsButtons, nullptr, nullptr, 0);
}

loc_eco* FirstLocationOf(int clan) {
    const CClanLocationsList* list = clan_LocationList(clan);
    return list && list->head ? list->head->location : nullptr;
}

// Calls fn for every army of the side.  Whatever fn does may find a route
// (an allocation that can move the records): the reference and its army
// are held, and the next reference is read only after.
template <class Fn>
void EachArmy(CArmyReferenceList* side, Fn fn) {
    for (CArmyReference* r = side->head; r;) {
        CKernelPin pinReference(r);
        army* a = r->armyRecord;
        CKernelPin pinArmy(a);
        fn(a);
        r = r->next;
    }
}

bool KeepsItsEngines(int32_t code) { return code == BATTLE_SIDE_CARAVAN || code == BATTLE_SIDE_CARAVAN - 1; }

}  // namespace

void CBattle::Finish() {
    CKernelPin pin(this);
    ReportPages();
    ApplyLeaderFates();
    TidySide(&attackers);
    TidySide(&defenders);
    ApplySide(&attackers, attackerOutcome);
    ApplySide(&defenders, defenderOutcome);
    GuardHomeAgain();
    RateSide(&attackers, attackerOutcome);
    RateSide(&defenders, defenderOutcome);
}

// Every army that still names a leader loses him, not only the one his link
// points to: a guard keeps the number of a leader it let go, and would lead
// him into a second battle from his prison.
void CBattle::ApplyLeaderFates() {
    const int count = fateCount < BATTLE_FATES ? fateCount : BATTLE_FATES;
    for (int i = 0; i < count; ++i) {
        const battle_LeaderFate f = fates[i];
        leaders_type* l = leader_Get(f.leader);
        if (!l) continue;
        switch (f.fate) {
        case BATTLE_FATE_KILLED:
            gMessage.leader = f.leader + 1;
            PostNews(kKilledText, kKilledForm, kKilledKind);
            army_ForgetLeader(f.leader, nullptr);
            leader_Recycle(f.leader);
            break;
        case BATTLE_FATE_GOES_OVER:
            if (loc_eco* to = FirstLocationOf(f.clan)) {
                army_ForgetLeader(f.leader, nullptr);
                leader_RemoveFromLocation(f.leader);
                leader_AssignToLocation(to, f.leader, l->worth);
            }
            break;
        case BATTLE_FATE_PRISONER:
            if (loc_eco* prison = FirstLocationOf(f.clan)) {
                CKernelPin pinPrison(prison);
                army_ForgetLeader(f.leader, nullptr);
                prison->prisoners.Add(leader_Get(f.leader));
                gMessage.leader = f.leader + 1;
                gMessage.location = prison;
                PostNews(kCaptiveText, kCaptiveForm, kCaptiveKind);
            }
            break;
        default:
            break;
        }
    }
}

void CBattle::TidySide(CArmyReferenceList* side) {
    side->DropDeadLeaders();
    side->DisbandBroken();
    side->ClearOrders();
}

void CBattle::ApplySide(CArmyReferenceList* side, uint32_t outcome) {
    switch (outcome) {
    case BATTLE_LOST: ApplyLost(side); break;
    case BATTLE_SURRENDERED: ApplySurrendered(side); break;
    case BATTLE_RETREATED: ApplyRetreated(side); break;
    case BATTLE_WON: ApplyWon(side); break;
    default: break;
    }
}

void CBattle::ApplyLost(CArmyReferenceList* side) {
    const int32_t c = side->sideCode;
    // An envoy sent packing still carries out his action as refused: what a
    // refusal does is the action's to say.
    if (c == BATTLE_SIDE_ENVOY) {
        ExecuteDiplomacy(BATTLE_LOST);
        EachArmy(side, [](army* a) { army_Recall(a); });
        return;
    }
    EachArmy(side, [&](army* a) {
        if (!KeepsItsEngines(c)) DropUnmannedEngines(a);
        army_Recall(a);
    });
}

void CBattle::ApplySurrendered(CArmyReferenceList* side) {
    const int32_t c = side->sideCode;
    EachArmy(side, [&](army* a) {
        if (!KeepsItsEngines(c)) {
            if (a->home == location) return;
            DropUnmannedEngines(a);
        }
        army_Recall(a);
    });
}

void CBattle::ApplyRetreated(CArmyReferenceList* side) { ApplySurrendered(side); }

void CBattle::ApplyWon(CArmyReferenceList* side) {
    CKernelPin pin(this);
    const int32_t c = side->sideCode;
    if (c == BATTLE_SIDE_ENVOY) {
        ExecuteDiplomacy(BATTLE_WON);
        EachArmy(side, [](army* a) { army_Recall(a); });
        return;
    }
    if (c == BATTLE_SIDE_CARAVAN) {
        // The ambushers take the caravans' loads home.  The references go
        // first: a caravan's end may look for them.
        std::vector<caravan*> taken;
        for (CCaravanReference* r = caravans.head; r; r = r->next)
            if (r->caravanRecord) taken.push_back(r->caravanRecord);
        CCaravanReference::DeleteAll(&caravans);
        loc_eco* home = attackers.FirstHome();
        for (caravan* t : taken) {
            if (home) caravan_UnloadInto(t, home);
            caravan_Delete(t);
        }
        EachArmy(side, [](army* a) { army_Recall(a); });
        return;
    }
    // The guards of ambushed caravans stay where they are and the caravans
    // go on.
    if (c == BATTLE_SIDE_CARAVAN - 1) return;
    CKernelPin pinLocation(location);
    EachArmy(side, [&](army* a) {
        if (c == BATTLE_SIDE_LOCATION && location) {
            // It stands in the location it won, bound for it: an army that
            // marched on another location and met this battle at its point
            // kept that other target, and going or moving on it left its
            // reference here behind, read after the army was freed.
            if (a->targetLocation != location) {
                if (a->targetLocation) a->targetLocation->armiesPresent.Remove(a);
                a->targetLocation = location;
            }
            if (!location->armiesPresent.Contains(a)) location->armiesPresent.Add(a);
            a->order = ARMY_STATIONED;
            DropUnmannedEngines(a);
        } else {
            army_Recall(a);
            DropUnmannedEngines(a);
        }
    });
    if (c != BATTLE_SIDE_LOCATION || !TakesLocation()) return;
    const int owner = location->clan;
    CClanData* winner = clan_Data(attackers.FirstClan());
    if (location->canFound) {
        // A clan's start location is its seat: with other territories left it
        // loses the land around it; with none, the whole clan falls.
        if (clan_TerritoryCount(owner) > 1) winner->TakeTerritory(territory_AtCell(location->mapX, location->mapY));
        else winner->DestroyClan(owner);
        return;
    }
    loc_eco* taken = location;
    EvacuateLocation(taken, owner);
    HandOverLocation(taken, winner->clan);
}

// Only an army that stands in the location takes it.  Siege engines can
// outlive the men who fought beside them and win the day, but the tidying
// sends such armies home broken: with none left there is no clan to take
// the location, and clan 0 (no clan) must never own one.
bool CBattle::TakesLocation() const {
    if (attackerOutcome != BATTLE_WON || attackers.sideCode != BATTLE_SIDE_LOCATION || !location) return false;
    const army* taker = nullptr;
    for (const CArmyReference* r = attackers.head; r && !taker; r = r->next)
        if (r->armyRecord && army_FightingMen(r->armyRecord) > 0) taker = r->armyRecord;
    if (!taker || taker->home == location) return false;
    const int clan = taker->clan;
    return clan >= CLAN_FIRST && clan <= CLAN_LAST && clan != location->clan && clan_Data(clan) != nullptr;
}

// The tidying cleared the guard order the defenders were counted with, and
// a recall leaves an army at home idle.  A computer clan's turn puts its
// idle armies back on guard; nothing does that for the player's, so his
// next attacker would find the place unguarded and take it without a
// question to him.
void CBattle::GuardHomeAgain() {
    const int player = gStrat.currentClan;
    if (!location || location->clan != player) return;
    for (CArmyReference* r = defenders.head; r; r = r->next) {
        army* a = r->armyRecord;
        if (a && a->clan == player && a->home == location && a->order == ARMY_IDLE && army_IsAtHome(a))
            a->order = ARMY_AT_HOME;
    }
}

void CBattle::EvacuateLocation(loc_eco* l, int oldClan) {
    if (!l) return;
    CKernelPin pin(this);
    CKernelPin pinLocation(l);
    if (CClanData* old = clan_Data(oldClan)) {
        old->RehomeSpies(l);
        old->RehomeScouts(l);
    }
    clan_RemoveLocation(oldClan, l);
    loc_eco* other = loc_FindOtherOfClan(l, oldClan);
    CKernelPin pinOther(other);
    if (l->armyRing && army_CountTroops(l->armyRing) > 0) {
        const int count = l->armyCount;
        for (int k = 0; k < count && l->armyRing; ++k) {
            army* a = l->armyRing;
            if (other) {
                loc_RemoveArmy(l, a);
                a->home = other;
                loc_AddArmy(other, a);
            } else {
                // Its armies have nowhere to go: they break up where they
                // stand, and no later battle may count on them.
                ForgetArmy(a);
                gBattleList.ForgetArmy(a);
                army_DisbandIntoLocation(a, l);
            }
        }
    }
    if (oldClan != gStrat.currentClan) return;
    if (other) {
        gMessage.location = other;
        PostNews(kMovedOutText, kMovedOutForm, kEvacuatedKind);
    } else {
        PostNews(kNowhereText, kNowhereForm, kEvacuatedKind);
    }
}

void CBattle::HandOverLocation(loc_eco* l, int newClan) {
    if (!l) return;
    CKernelPin pin(this);
    CKernelPin pinLocation(l);
    loc_RecallVisitors(l, newClan);
    if (CClanData* data = clan_Data(newClan)) data->StopSpiesAt(l);
    // Adding to the list allocates: the clan's record is looked up again.
    clan_AddLocation(newClan, l);
    if (newClan != gStrat.currentClan)
        if (CClanData* data = clan_Data(newClan)) clan_LocationArmies(data, l);
    clan_RelabelLocation(l, newClan);
    if (CClanData* data = clan_Data(newClan)) clan_LocationArmies(data, l);
}

void CBattle::ExecuteDiplomacy(uint32_t outcome) {
    army* envoy = attackers.FirstArmy();
    if (!envoy) return;
    CKernelPin pin(this);
    CKernelPin pinEnvoy(envoy);
    diplo_Apply(clan_Data(envoy->clan), location, envoy->home, envoy, int(diploAction),
                outcome == BATTLE_WON ? 1 : 0, int32_t(diploOffer), proposalPrisoner);
}
