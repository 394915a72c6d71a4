// rm_events.cpp -- the campaign's event queue and the first events.
#include "strategy/sim/rm_events.h"

#include <cstdio>

#include "kernel/failure.h"
#include "kernel/kernel.h"
#include "kernel/kernel_states.h"
#include "kernel/numeric.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/raid.h"
#include "strategy/sim/rm_campaign_random.h"
#include "strategy/sim/sim_state.h"

// Holds the campaign's timed clan events in a list sorted by due time and then priority, so only
// the head needs checking. rm_ScheduleInitialEvents fills it at the start; rm_FireDueEvents then
// takes out, fires and deletes what is due, and attacks and raids insert their own successor while
// firing. The list owns an event from Insert on. The heads are registered with the kernel because
// the events are heap objects.
CRMEventList gEventList;

namespace {

constexpr double kSecondsPerDay = 86400.0;
// A clan's first raid comes twice as many days after the start as its
// number.
constexpr double kRaidFirstDelay = 2.0 * kSecondsPerDay;

// Leaves the count alone, so callers lower it themselves.
void Unlink(CRMEvent* e, CRMEvent** head) {
    if (e->prev) e->prev->next = e->next;
    else *head = e->next;
    if (e->next) e->next->prev = e->prev;
    e->next = e->prev = nullptr;
}

}  // namespace

uint32_t rm_Now() { return gCalendar.gameSeconds; }

void rm_CheckClanIndex(int clan, const char* table) {
    if (clan >= 0 && clan <= CLAN_LAST) return;
    char text[128];
    std::snprintf(text, sizeof text, "Clan %d is outside the %s (0-%d)", clan, table, CLAN_LAST);
    err_FatalError(text);
}

// ---- events ----

void CRMEvent::Relocate(const KernelRelocation& relocation) {
    relocation.Move(next);
    relocation.Move(prev);
}

CAttack::CAttack(int clanNumber, float when) {
    // Checked before the number is narrowed to a byte: 300 would quietly become 44.
    rm_CheckClanIndex(clanNumber, "event clans");
    time = when;
    next = prev = nullptr;
    clan = uint8_t(clanNumber);
}

CAttack::CAttack(const CAttack& other) : CRMEvent() {
    time = other.time;
    // The copy belongs to no queue; taking over the links would make it claim neighbours that do
    // not point back.
    next = prev = nullptr;
    clan = other.clan;
}

void CAttack::Relocate(const KernelRelocation& relocation) { CRMEvent::Relocate(relocation); }

CAttack::~CAttack() { clan = RM_EVENT_DESTROYED; }

int CAttack::GetPriority() const { return RM_ATTACK_PRIORITY; }

void CAttack::Destroy() { delete this; }

// Gives the memory back without running the destructor, unlike Destroy.
void CAttack::FreeBlock() { kernel_Free(this); }

void CAttack::Reschedule(CRMEventList* list) {
    // Between 864000 and 8640000 seconds from now.
    const double delay = rm_RandomUniform(10.0 * kSecondsPerDay, 100.0 * kSecondsPerDay);
    list->Insert(new CAttack(clan, float(double(rm_Now()) + delay)));
}

// ---- the queue ----

void CRMEventList::Reset() {
    // Forgets both chains without freeing their events; DeleteAll is the one that deletes them.
    head = nullptr;
    count = 0;
    head2 = nullptr;
    count2 = 0;
}

void CRMEventList::Insert(CRMEvent* event) {
    if (!event) return;
    // Queued, it would never come due; left out, its block would never be
    // given back.
    if (double(event->time) < double(rm_Now())) {
        delete event;
        return;
    }
    const int priority = event->GetPriority();
    CRMEvent* before = nullptr;  // the last event that stays ahead
    for (CRMEvent* e = head; e; e = e->next) {
        // At equal times the lower priority number goes first, and equal ones keep their order of
        // arrival. With priorities 1 and 3 queued for the same second, a new 2 lands between them.
        if (e->time < event->time || (e->time == event->time && e->GetPriority() <= priority)) before = e;
        else break;
    }
    event->prev = before;
    event->next = before ? before->next : head;
    if (event->next) event->next->prev = event;
    if (before) before->next = event;
    else head = event;
    ++count;
}

void CRMEventList::FireDue() {
    const double now = double(rm_Now());
    // head is read afresh each round because firing may insert events, and one already due by now
    // fires in this same call.
    while (head && now >= double(head->time)) {
        CRMEvent* e = head;
        // Taken out before it fires, so whatever Fire does to the queue cannot reach or delete the
        // running event.
        Unlink(e, &head);
        --count;
        {
            // The firing allocates (orders, routes, the next event): the
            // event must stay where it is until it is deleted.
            CKernelPin pin(e);
            e->Fire(this);
        }
        delete e;
    }
}

// The event must be in the main chain: with no prev, Unlink moves head, and count drops
// regardless.
void CRMEventList::Remove(CRMEvent* event) {
    if (!event) return;
    Unlink(event, &head);
    --count;
    delete event;
}

void CRMEventList::RemoveClan(int clan) {
    CRMEvent* e = head;
    while (e) {
        // Saved first, since Remove deletes e.
        CRMEvent* following = e->next;
        if (e->clan == clan) Remove(e);
        e = following;
    }
}

void CRMEventList::DeleteAll() {
    for (CRMEvent** chain : {&head, &head2}) {
        CRMEvent* e = *chain;
        while (e) {
            CRMEvent* following = e->next;
            delete e;
            e = following;
        }
        *chain = nullptr;
    }
    count = count2 = 0;
}

double CRMEventList::NextTime() const { return head ? double(head->time) : RM_NO_EVENT_TIME; }

// Chain 0 is the main one and any other number means the second. Blocks are released through
// FreeBlock, so no destructors run.
void CRMEventList::FreeChains(int chain) {
    CRMEvent** first = chain == 0 ? &head : &head2;
    CRMEvent* e = *first;
    while (e) {
        CRMEvent* following = e->next;
        e->FreeBlock();
        e = following;
    }
    *first = nullptr;
    (chain == 0 ? count : count2) = 0;
}

// ---- the campaign's events ----

void rm_ScheduleInitialEvents() {
    const double now = double(rm_Now());
    for (int clan = clan_CampaignFirst(); clan <= clan_CampaignLast(); ++clan) {
        // Clans in the turn table and the player's own clan get no queued events.
        if (clan_InTurnTable(clan) || clan == gStrat.currentClan) continue;
        // A loaded game may hold clans destroyed before it was saved: they
        // act no more.
        const CClanData* data = clan_Data(clan);
        // A clan without data counts as active.
        if (data && !data->active) continue;
        // Starts are spread by clan number: clan 5 first attacks after 5 days and first raids
        // after 10.
        gEventList.Insert(new CAttack(clan, float(now + double(clan) * kSecondsPerDay)));
        gEventList.Insert(new CRaid(float(now + double(clan) * kRaidFirstDelay), clan));
    }
}

void rm_FireDueEvents() { gEventList.FireDue(); }

void rm_FreeCampaignLists() {
    gEventList.DeleteAll();
    gBattleList.Reset();  // the battles: none is made yet
    clan_FreeLocationLists();
    clan_FreeArmyLists();
}

void rmEvents_RegisterClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    kernel_RegisterClass<CAttack>(0x45560001, "CAttack");
    // Raids are registered from here too, so one call covers both event classes.
    raid_RegisterClasses();
}

void rmEvents_RegisterPointers() {
    CKernel& kernel = kernel_Create();
    kernel.RegisterBss(&gEventList.head, STATE_STRATEGIC);
    kernel.RegisterBss(&gEventList.head2, STATE_STRATEGIC);
}
