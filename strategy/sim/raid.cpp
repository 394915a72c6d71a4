// raid.cpp -- a computer clan's raids: its small armies without engines
// that stand idle march on the first clan the dice say it dislikes, and the
// next raid is due the next day.
#include "strategy/sim/raid.h"

#include "kernel/crand.h"
#include "kernel/kernel.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/rm_campaign_random.h"
#include "strategy/sim/text_db.h"

namespace {
constexpr uint8_t kRaidOrder = 1;
// Seconds, not days: the queue fires once a day, so the next raid comes
// with the next day.
constexpr double kRescheduleLow = 10.0;
constexpr double kRescheduleHigh = 100.0;
}  // namespace

CRaid::CRaid(float when, int clanNumber) {
    rm_CheckClanIndex(clanNumber, "event clans");
    time = when;
    next = prev = nullptr;
    clan = uint8_t(clanNumber);
}

CRaid::CRaid(const CRaid& other) : CRMEvent() {
    time = other.time;
    next = prev = nullptr;
    clan = other.clan;
}

void CRaid::Relocate(const KernelRelocation& relocation) { CRMEvent::Relocate(relocation); }

CRaid::~CRaid() { clan = RM_EVENT_DESTROYED; }

int CRaid::GetPriority() const { return RM_RAID_PRIORITY; }

void CRaid::Destroy() { delete this; }

void CRaid::FreeBlock() { kernel_Free(this); }

void CRaid::Fire(CRMEventList* list) {
    rm_CheckClanIndex(clan, "event clans");
    const CArmyReferenceList* armies = clan_ArmyList(clan);
    for (CArmyReference* r = armies ? armies->head : nullptr; r;) {
        // An order finds a route, an allocation that may move the reference
        // and the army: both stay put meanwhile.
        CKernelPin pinReference(r);
        army* a = r->armyRecord;
        CKernelPin pinArmy(a);
        if (a) {
            const int men = army_FightingMen(a);
            if (men >= 1 && men <= RAID_MAX_MEN && army_EngineCount(a) == 0 && a->moving != 1) {
                if (!a->leader) army_TakeHomeLeader(a);
                if (a->leader) PickTarget(a);
            }
        }
        r = r->next;
    }
    Reschedule(list);
}

bool CRaid::PickTarget(army* a) { return rm_SendAgainstAFoe(clan, a, kRaidOrder); }

void CRaid::Reschedule(CRMEventList* list) {
    const double delay = rm_RandomUniform(kRescheduleLow, kRescheduleHigh);
    list->Insert(new CRaid(float(double(rm_Now()) + delay), clan));
}

void raid_RegisterClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    kernel_RegisterClass<CRaid>(0x45560002, "CRaid");
}
