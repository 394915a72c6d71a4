// loc_armies.cpp -- a location's armies: its ring, its garrison counts, the
// armies of a location that goes, leaders settling at home, the start
// garrison and the sieges a completed stronghold brings on.
#include "strategy/sim/loc_armies.h"

#include "kernel/kernel.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_create.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/ring_links.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"

namespace {
constexpr int kSiegeQuestionText = 1161;
constexpr int kSiegeQuestionCategory = 2;
constexpr int kSiegeQuestionKind = 4;
constexpr int kSiegeQuestionButtons = 2;

bool Garrisons(const army* a) { return a->order == ARMY_AT_HOME; }

// The i-th reference of the list, or null.
CArmyReference* NthReference(const CArmyReferenceList& list, int i) {
    CArmyReference* ref = list.head;
    for (; ref && i > 0; --i) ref = ref->next;
    return ref;
}

// Calls f for each army of the location's ring, the next noted first.
template <class F>
void EachOwnArmy(const loc_eco* location, F f) {
    army* a = location->armyRing;
    for (int k = 0; a && k < location->armyCount; ++k, a = a->next) f(a);
}

// The location's first completed stronghold, or null.
const loc_building* CompletedStronghold(const loc_eco* location) {
    if (!location) return nullptr;
    const loc_building* b = location->buildingRing;
    for (int k = 0; b && k < location->buildingCount; ++k, b = b->next)
        if (b->type >= BUILDING_GROUP_FIRST && b->complete) return b;
    return nullptr;
}

void FillSlot(army* a, const loc_GarrisonSlot& s) {
    army_TroopSlot* slot = army_Slot(a, s.slot);
    if (!slot) return;
    slot->troopType = uint8_t(s.troopType);
    slot->men = s.men;
    slot->defenceCode = s.defenceCode;
    slot->armourCode = s.armourCode;
    slot->rank = s.rank;
    slot->loyalty = s.loyalty;
}
}  // namespace

void loc_AddArmy(loc_eco* location, army* a) {
    ++location->armyCount;
    ring_LinkBefore(a, location->armyRing);
    if (!location->armyRing) location->armyRing = a;
}

void loc_RemoveArmy(loc_eco* location, army* a) {
    army* successor = ring_Unlink(a);
    if (location->armyCount > 0) --location->armyCount;
    location->armyRing = location->armyCount ? successor : nullptr;
}

int loc_CountGarrisonArmies(const loc_eco* location) {
    int n = 0;
    EachOwnArmy(location, [&](const army* a) {
        if (army_IsAtHome(a) && Garrisons(a)) ++n;
    });
    for (const CArmyReference* ref = location->armiesPresent.head; ref; ref = ref->next)
        if (Garrisons(ref->armyRecord)) ++n;
    return n;
}

int loc_CountGarrisonTroops(const loc_eco* location) {
    int n = 0;
    EachOwnArmy(location, [&](const army* a) {
        if (army_IsAtHome(a) && Garrisons(a)) n += army_CountTroops(a);
    });
    for (const CArmyReference* ref = location->armiesPresent.head; ref; ref = ref->next)
        if (Garrisons(ref->armyRecord)) n += army_CountTroops(ref->armyRecord);
    return n;
}

int loc_CountTroopsAtHome(const loc_eco* location) {
    int n = 0;
    EachOwnArmy(location, [&](const army* a) {
        if (army_IsAtLocation(a, location)) n += army_CountTroops(a);
    });
    return n;
}

namespace {

bool BoundFor(const army* a, const loc_eco* l) {
    return a->targetLocation == l || a->orderLocation == l || a->siegeLocation == l;
}

void ForgetLocation(army* a, const loc_eco* l) {
    if (a->targetLocation == l) a->targetLocation = nullptr;
    if (a->orderLocation == l) a->orderLocation = nullptr;
    if (a->siegeLocation == l) a->siegeLocation = nullptr;
}

}  // namespace

void loc_RehomeArmies(loc_eco* going) {
    // Sending a raid home finds a route, which may compact the heap.
    CKernelPin pinGoing(going);
    loc_eco* l = gStrat.currentLocation;
    for (int k = 0; l && k < gStrat.locationCount; ++k) {
        CKernelPin pinLocation(l);
        const int count = l->armyCount;
        army* a = l->armyRing;
        for (int n = 0; a && n < count && l->armyCount > 0; ++n) {
            army* following = a->next;
            CKernelPin pinNext(following);
            if (!army_IsAtLocation(a, going)) {
                if (a->home == going) {
                    if (loc_eco* other = loc_NextOfSameClan(going)) {
                        loc_RemoveArmy(going, a);
                        a->home = other;
                        loc_AddArmy(other, a);
                        if (BoundFor(a, going)) {
                            army_OrderToLocation(a, other, ARMY_RETURNING);
                            ForgetLocation(a, going);
                        }
                    } else {
                        delete a;
                    }
                } else if (BoundFor(a, going)) {
                    // A raid goes home; so does an attack, siege or envoy,
                    // which would otherwise arrive at a location that is
                    // gone and ask about a place with no name.  With no way
                    // home it stays where it is, bound for nothing.
                    army_OrderToLocation(a, a->home, ARMY_RETURNING);
                    ForgetLocation(a, going);
                }
            }
            a = following;
        }
        l = l->next;
    }
}

void loc_SendArmiesFromAbandoned(loc_eco* going, loc_eco* next) {
    if (!going || !next) return;
    const CKernelPin pinGoing(going), pinNext(next);
    // Visitors, of any clan: walked by position, as a recalled one leaves
    // the list.
    int i = 0;
    while (CArmyReference* ref = NthReference(going->armiesPresent, i)) {
        army* a = ref->armyRecord;
        const int before = going->armiesPresent.Count();
        if (a) {
            const CKernelPin pinArmy(a);
            army_Recall(a);
            ForgetLocation(a, going);
        }
        if (going->armiesPresent.Count() == before) ++i;
    }
    const int count = going->armyCount;
    army* a = going->armyRing;
    for (int n = 0; a && n < count && going->armyCount > 0; ++n) {
        army* following = a->next;
        const CKernelPin pinNextArmy(following);
        if (army_IsAtLocation(a, going)) {
            const CKernelPin pinArmy(a);
            loc_RemoveArmy(going, a);
            a->home = next;
            loc_AddArmy(next, a);
            army_OrderToLocation(a, next, ARMY_RETURNING);
            ForgetLocation(a, going);
        }
        a = following;
    }
}

void loc_SettleArmiesAtHome(loc_eco* location) {
    EachOwnArmy(location, [](army* a) {
        if (!army_IsAtHome(a)) return;
        if (!a->leader) {
            army_TakeHomeLeader(a);
        } else if (a->order == ARMY_AT_HOME) {
            if (leaders_type* l = leader_Get(a->leader - 1)) l->army = nullptr;
            a->leader = 0;
        }
    });
}

void loc_AddStartGarrison(loc_eco* location) {
    CKernelPin pin(location);
    army* garrison = new army(location);
    for (const loc_GarrisonSlot& s : kLocStartGarrison) FillSlot(garrison, s);
    if (location->clan == gStrat.currentClan) {  // the player's: the clan the campaign starts with
        army* second = new army(location);
        FillSlot(second, kLocPlayerGarrison);
    }
}

void loc_OrderSiegesOnCompletion(loc_building* stronghold) {
    loc_eco* current = gStrat.currentLocation;
    if (!stronghold || !current) return;
    CKernelPin pinStronghold(stronghold), pinCurrent(current);
    const int count = current->armyCount;
    army* a = current->armyRing;
    for (int k = 0; a && k < count; ++k) {
        army* following = a->next;
        CKernelPin pinNext(following);
        if (a->moving == 1 && a->order == ARMY_ATTACK && a->targetLocation == stronghold->location) {
            if (a->clan == gStrat.currentClan) {
                gMessage.location = stronghold->location;
                event_Post(textDb_Text(kSiegeQuestionText), kSiegeQuestionCategory, kSiegeQuestionKind,
                           kSiegeQuestionButtons, loc_SiegeQuestionCallback, a, 0);
            } else {
                army_GiveOrder(a, stronghold->mapX, stronghold->mapY, stronghold->location, ARMY_SIEGE);
            }
        }
        a = following;
    }
}

int32_t loc_SiegeQuestionCallback(int32_t answer, void* armyRecord) {
    auto* a = static_cast<army*>(armyRecord);
    gBattleList.ClearBusy();
    if (!a) return 1;
    if (answer == 0) {
        // The siege is laid at the stronghold's own cell: the army's target
        // point is its location's cell, where no stronghold need stand.
        if (const loc_building* b = CompletedStronghold(a->targetLocation))
            army_GiveOrder(a, b->mapX, b->mapY, a->targetLocation, ARMY_SIEGE);
    } else if (answer == 1) {
        army_Recall(a);
    }
    return 1;
}

void loc_RecallVisitors(loc_eco* location, int keepClan) {
    CKernelPin pinL(location);
    int i = 0;
    while (CArmyReference* ref = NthReference(location->armiesPresent, i)) {
        army* a = ref->armyRecord;
        if (!a || a->clan == keepClan) {
            ++i;
            continue;
        }
        const int before = location->armiesPresent.Count();
        {
            CKernelPin pinA(a);
            army_Recall(a);
        }
        // Its reference goes when it leaves; one that stays is passed over.
        if (location->armiesPresent.Count() == before) ++i;
    }
}
