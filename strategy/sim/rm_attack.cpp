// rm_attack.cpp -- a computer clan's attack: each of its idle armies that
// has or finds a leader marches on a location of the first clan, in clan
// order, that the dice say it dislikes enough.
#include "kernel/crand.h"
#include "kernel/kernel.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/rm_events.h"
#include "strategy/sim/text_db.h"

namespace {
constexpr int32_t kAttackPageCategory = 2;
constexpr int32_t kAttackPageButtons = 3;
}  // namespace

void CAttack::Fire(CRMEventList* list) {
    rm_CheckClanIndex(clan, "event clans");
    const CArmyReferenceList* armies = clan_ArmyList(clan);
    for (CArmyReference* r = armies ? armies->head : nullptr; r;) {
        // An order finds a route, and a route is an allocation that may
        // move the reference and the army: both stay put meanwhile.
        CKernelPin pinReference(r);
        army* a = r->armyRecord;
        CKernelPin pinArmy(a);
        if (a && !a->moving) {
            if (!a->leader) army_TakeHomeLeader(a);
            if (a->leader) Launch(a);
        }
        r = r->next;
    }
    Reschedule(list);
}

bool CAttack::Launch(army* a) { return rm_SendAgainstAFoe(clan, a, ARMY_ATTACK); }

bool rm_SendAgainstAFoe(int self, army* a, uint8_t order) {
    for (int other = CLAN_FIRST; other <= CLAN_LAST; ++other) {
        if (other == self) continue;
        // Fetched afresh each time: the table is a heap object.
        const clan_record* own = clan_Get(self);
        if (!own) return false;
        const float relation = own->relation[other - 1];
        if (relation == RELATION_UNMET) continue;
        if (double(relation) - 0.5 * crand_Fraction() >= 0.0) continue;
        loc_eco* target = nullptr;
        if (const CClanLocationsList* locations = clan_LocationList(other))
            for (const CLocationReference* r = locations->head; r && !target; r = r->next)
                if (r->location != a->targetLocation) target = r->location;
        if (!target) continue;
        // Routes are found in the heap: the target stays where it is.
        CKernelPin pinTarget(target);
        army_OrderToLocation(a, target, order);
        a->relation = relation;
        gMessage.clan = self;
        gMessage.clan2 = other;
        event_Post(textDb_Format(RM_ATTACK_TEXT, RM_ATTACK_TEXT_FORM), kAttackPageCategory, 0, kAttackPageButtons,
                   nullptr, nullptr, 0);
        return true;
    }
    return false;
}
